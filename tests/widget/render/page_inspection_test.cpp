// The page inspection on pages built in the real engine: selectors, kinds and labels of a
// foreign page's elements, what is skipped or hidden, the 250 limit, layer frames with their
// masks by picture type, list frames and readings.
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/draw_records.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QPainter>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace page_inspection_test {

using Renderer = HTMLWidgetRenderer;

// Encodes the image in memory and returns it as a data URL, so the test pages need no files or
// network. The format is the name Qt's image writer takes, such as PNG, while the type is the part
// after image/ in the URL, such as png. The base64 text is appended after arg has run, so it is
// not scanned for place markers.
QString dataURL(const QImage& image, const char* format, const char* type) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QStringLiteral("data:image/%1;base64,").arg(QLatin1String(type)) + QString::fromLatin1(bytes.toBase64());
}

// 40 × 20 pixels: the left half opaque red, the right half clear.
QImage halfClearPicture() {
    // A new QImage holds uninitialised pixels, so the fill is what makes the right half clear.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is returned.
    QPainter(&image).fillRect(0, 0, 20, 20, Qt::red);
    return image;
}

// Fixture with a fresh renderer for each test. A test puts its markup in with showBody, sets page
// variables if it needs them, and then calls inspect.
class PageInspection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runTask(renderer.loadBlank()));
        resizeView(344, 164);
    }
    // Resizes the view and waits until the page's layout viewport has the new size: the page
    // hears of it a while later, later still on a busy machine.
    void resizeView(int width, int height) {
        // The resize takes effect in the page asynchronously, so measuring straight after it could
        // still give the old layout.
        renderer.webView()->resize(width, height);
        const QString sized = QStringLiteral("document.documentElement.clientWidth === %1 &&"
                                             " document.documentElement.clientHeight === %2")
                                  .arg(width)
                                  .arg(height);
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluateInPage(renderer, sized) == Result<QString>(QStringLiteral("true")); },
                                    kEventWaitMs));
    }
    // Replaces the body and waits until its pictures have decoded.
    void showBody(const QString& html) {
        // The markup travels as a script argument, so its quotes and line breaks need no escaping.
        // A picture that fails to decode counts as null instead of rejecting the whole wait. Only
        // the body is replaced; variables on window stay.
        const Result<QString> shown = callInPage(
            renderer, {QStringLiteral("html")},
            QStringLiteral("document.body.innerHTML = html;"
                           "await Promise.all(Array.from(document.images).map((i) => i.decode().catch(() => null)));"
                           "return true;"),
            QJsonArray{html});
        ASSERT_TRUE(shown) << shown.error().message.toStdString();
    }
    // A failed inspection is recorded as a test failure and gives an empty Found, so the test runs
    // on to its own checks.
    Renderer::Found inspect() {
        Result<Renderer::Found> found = runTask(renderer.inspectPage());
        EXPECT_TRUE(found) << (found ? "" : found.error().message.toStdString());
        return found ? *found : Renderer::Found{};
    }
    // Returns the first element with exactly this selector, or null after recording a failure;
    // callers assert the pointer before reading through it. It points into found.elements, so
    // found must outlive it unchanged.
    const Renderer::EditableElement* element(const Renderer::Found& found, const QString& selector) {
        for (const Renderer::EditableElement& candidate : found.elements)
            if (candidate.selector == selector)
                return &candidate;
        ADD_FAILURE() << "no element " << selector.toStdString();
        return nullptr;
    }

    // Declared before the renderer, so it is constructed first and destroyed last.
    TemporaryContainer container;
    Renderer renderer;
};

TEST_F(PageInspection, SelectorsKindsAndLabels) {
    // Taller than the size from SetUp, to make room for the stacked elements, because an element
    // outside the view is not listed.
    resizeView(344, 800);
    showBody(QStringLiteral(
        R"(<div id="title">Hello   <b>bold</b>  world</div>
           <div><p>Some <b>bold</b> text</p><div>Inner text<div>child</div></div></div>
           <section data-ve-layer="x" data-title="card" style="display:flex">a<span>b</span><div>c</div></section>
           <div style="background: rgba(0, 0, 0, 0); width: 10px; height: 10px"></div>
           <div style="background: red; width: 10px; height: 10px" data-action="open"></div>
           <div style="visibility: hidden">Gone</div>
           <div style="display: none">None</div>
           <div style="visibility: hidden !important">Editor hid me</div>
           <svg aria-label="Star" width="10" height="10"><circle cx="5" cy="5" r="5"/></svg>
           <img alt="" src="%1" width="10" height="10">
           <div style="position: absolute; left: -50px; width: 20px; height: 20px; background: red"></div>
           <div style="width: 0.5px; height: 20px; background: red"></div>
           <script>var x = 1;</script>
           <div style="display: contents"><p>In contents</p></div>
           <div data-ve="1"><p>In a made wrapper</p></div>
           <div id="ve-layers"><p>Layer text</p></div>)")
                 .arg(dataURL(halfClearPicture(), "PNG", "png")));
    const Renderer::Found found = inspect();

    const auto* title = element(found, "#title");
    ASSERT_TRUE(title);
    // The bold part inside does not turn the title into a group, and the runs of spaces in the
    // markup collapse to single ones in the label.
    EXPECT_EQ(title->kind, Renderer::EditableElement::Kind::text);
    EXPECT_EQ(title->label, "Hello bold world");
    EXPECT_EQ(title->depth, 0);
    // An element directly under the body has depth 0 and no parent selector; the body itself does
    // not count as one.
    EXPECT_FALSE(title->parentSelector);

    // The position counts siblings with the same tag, including those the inspection leaves out.
    // The title is the first div, so this is the second; the section, svg and img do not shift the
    // div numbers.
    const auto* group = element(found, "body > div:nth-of-type(2)");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->kind, Renderer::EditableElement::Kind::group);
    EXPECT_TRUE(group->isContainer);
    EXPECT_EQ(group->arrangement, Renderer::EditableElement::Layout::flow);
    const auto* paragraph = element(found, "body > div:nth-of-type(2) > p:nth-of-type(1)");
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->kind, Renderer::EditableElement::Kind::text);
    EXPECT_EQ(paragraph->parentSelector, "body > div:nth-of-type(2)");
    EXPECT_EQ(paragraph->depth, 1);
    const auto* inner = element(found, "body > div:nth-of-type(2) > div:nth-of-type(1)");
    ASSERT_TRUE(inner);
    // It has text of its own but also a child div, which makes it a group, unlike the paragraph
    // with only a bold part.
    EXPECT_EQ(inner->kind, Renderer::EditableElement::Kind::group);

    // data-ve-layer is never a selector; data-title is.
    const auto* card = element(found, "section[data-title=\"card\"]");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->arrangement, Renderer::EditableElement::Layout::sideBySide);

    const auto* shape = element(found, "div[data-action=\"open\"]");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->kind, Renderer::EditableElement::Kind::shape);
    // With no text to show, the label falls back to a general word; the action comes from
    // data-action.
    EXPECT_EQ(shape->label, "Shape");
    EXPECT_EQ(shape->action, "open");

    const auto* hidden = element(found, "body > div:nth-of-type(7)");
    ASSERT_TRUE(hidden);
    // Hiding with !important in the inline style is listed and marked hidden, with its text still
    // read. The fifth div, hidden without !important, is left out.
    EXPECT_TRUE(hidden->hidden);
    EXPECT_EQ(hidden->label, "Editor hid me");

    const auto* icon = element(found, "body > svg:nth-of-type(1)");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->kind, Renderer::EditableElement::Kind::icon);
    EXPECT_EQ(icon->label, "Star");
    const auto* image = element(found, "body > img:nth-of-type(1)");
    ASSERT_TRUE(image);
    // The alt text is empty, so the label falls back to a general word.
    EXPECT_EQ(image->label, "Image");
    EXPECT_EQ(image->width, 10);

    // The display: contents div and the data-ve div are not listed themselves, but their
    // paragraphs are, and the selectors still pass through the wrappers.
    EXPECT_TRUE(element(found, "body > div:nth-of-type(10) > p:nth-of-type(1)"));
    EXPECT_TRUE(element(found, "body > div:nth-of-type(11) > p:nth-of-type(1)"));

    QStringList selectors;
    for (const auto& listed : found.elements)
        selectors.append(listed.selector);
    // Transparent, page-hidden, undisplayed, outside, too thin, made and layer elements stay out.
    for (const char* absent : {"body > div:nth-of-type(3)", "body > div:nth-of-type(5)", "body > div:nth-of-type(6)",
                               "body > div:nth-of-type(8)", "body > div:nth-of-type(9)", "body > div:nth-of-type(10)",
                               "body > div:nth-of-type(11)", "#ve-layers"})
        EXPECT_FALSE(selectors.contains(QString::fromLatin1(absent))) << absent;
    // Eleven selectors are looked up above, which leaves three more. The total catches an element
    // added or dropped that no check names.
    EXPECT_EQ(selectors.size(), 14) << selectors.join(" | ").toStdString();
    // The section carries data-ve-layer but stands outside #ve-layers, and that element holds only
    // a paragraph, so there is no layer frame.
    EXPECT_TRUE(found.layers.isEmpty());
    EXPECT_FALSE(found.readings);
}

TEST_F(PageInspection, AtMost250Elements) {
    // Forty columns of 8 pixels take 320 of the 344 in width, and 300 items fill eight rows of 10
    // pixels, 80 of the 164 in height. The items fit in the view, so it is the limit that cuts the
    // list.
    showBody(QStringLiteral("<div style=\"display: grid; font-size: 8px; line-height: 10px; grid-template-columns: repeat(40, 8px)\">") +
             QStringLiteral("<i>x</i>").repeated(300) + QStringLiteral("</div>"));
    const Renderer::Found found = inspect();
    // The grid itself takes one of the 250 places and comes first, which leaves 249 for the 300
    // items.
    EXPECT_EQ(found.elements.size(), 250);
    EXPECT_EQ(found.elements.at(0).arrangement, Renderer::EditableElement::Layout::grid);
}

TEST_F(PageInspection, LayerFramesMasksListsAndReadings) {
    const QString png = dataURL(halfClearPicture(), "PNG", "png");
    // This picture has no alpha, so clear cells in a mask made from it can only come from how it
    // is fitted.
    QImage opaque(40, 20, QImage::Format_RGB32);
    opaque.fill(Qt::blue);
    const QString jpeg = dataURL(opaque, "JPEG", "jpeg");
    // The markers are filled in order of number, not of place: id, left, picture, extra style,
    // object-fit. The extra style, %4, stands before the picture, %3, in the markup.
    const QString photo = QStringLiteral(
        R"(<div data-ve-layer="%1" style="position: absolute; left: %2px; top: 10px; width: 41px; height: 20px; %4">
             <div class="ve-photo" style="width: 100%; height: 100%"><img src="%3" style="width: 100%; height: 100%; object-fit: %5"></div></div>)");
    showBody(QStringLiteral(R"(<div id="ve-layers">)") +
             photo.arg("png").arg(10).arg(png).arg("").arg("fill") +
             photo.arg("jpeg").arg(60).arg(jpeg).arg("").arg("cover") +
             photo.arg("turned").arg(110).arg(png).arg("transform: rotate(10deg)").arg("fill") +
             QStringLiteral(
                 R"(<div data-ve-layer="text" class="ve-text-layer" style="position: absolute; left: 10px; top: 50px; width: 200px; font-size: 17px"><span>Hi</span></div>
                    <div data-ve-layer="empty" style="position: absolute; left: 10px; top: 80px; width: 20px; height: 20px"></div>
                    <div data-ve-layer="contained" style="position: absolute; left: 60px; top: 80px; width: 41px; height: 20px">
                      <div class="ve-photo" style="width: 100%; height: 100%"><img src="JPEG" style="width: 100%; height: 100%; object-fit: contain"></div></div>
                    <div data-ve-list="L" data-ve-count="5" data-ve-wanted="3" data-ve-shown="2" data-ve-natural="24.5" data-ve-scale="0"
                         style="position: absolute; left: 200px; top: 10px; width: 100px">
                      <div class="ve-row" style="height: 20px"><span data-ve-part="title">A</span><span data-ve-part="value">1</span></div>
                      <div class="ve-row" style="height: 20px"><span data-ve-part="title">B</span></div>
                      <div class="ve-row ve-cut" style="height: 20px"><span data-ve-part="title">C</span></div>
                    </div>
                    <div data-ve-list="E" data-ve-count="x" style="position: absolute; left: 200px; top: 100px; width: 100px">
                      <div data-ve-empty="1" data-ve-part="message">Nothing</div></div></div>)").replace("JPEG", jpeg));
    // The trailing true becomes the value of the expression, which confirms that the assignment
    // ran. The outer key is the empty string, and the last check looks the reading up under it.
    ASSERT_EQ(evaluateInPage(renderer, QStringLiteral(
        "window.__veReadings = {'': {'battery.level': {number: 80, text: '80%', none: false}}}, true")).value_or(""), "true");
    const Renderer::Found found = inspect();
    // Frames come in document order, so the indexes below follow the markup: png, jpeg, turned,
    // text, empty, contained. The two lists are reported separately.
    ASSERT_EQ(found.layers.size(), 6);

    const Renderer::LayerFrame& pngLayer = found.layers[0];
    EXPECT_EQ(pngLayer.id, "png");
    EXPECT_EQ(pngLayer.width, 41);
    ASSERT_TRUE(pngLayer.mask);
    // The mask has about one cell for every two points: 41 across rounds up to 21 columns, and 20
    // down gives 10 rows.
    EXPECT_EQ(pngLayer.mask->columns, 21);
    EXPECT_EQ(pngLayer.mask->rows, 10);
    // The left half paints, the right half is clear.
    EXPECT_TRUE(pngLayer.contains({15, 15}, 0));
    EXPECT_FALSE(pngLayer.contains({45, 15}, 0));
    // The layer spans x from 10 to 51 and its picture paints up to about 30.5. The point at 48 is
    // on the clear half, but a tolerance of 20 reaches back to 28, which is painted.
    EXPECT_TRUE(pngLayer.contains({48, 15}, 20));
    EXPECT_FALSE(found.layers[1].mask) << "a photo fitted to cover";
    EXPECT_FALSE(found.layers[2].mask) << "a turned layer";
    EXPECT_FALSE(found.layers[0].font);
    EXPECT_EQ(found.layers[3].font, 17);
    ASSERT_TRUE(found.layers[3].content);
    // The content is measured from the text, so it is narrower than the 200-pixel box.
    EXPECT_GT(found.layers[3].content->width, 0);
    EXPECT_LT(found.layers[3].content->width, 200);
    EXPECT_FALSE(found.layers[4].content);
    // A photo fitted whole gets a mask: 40 × 20 in a 41-point box leaves the edge columns clear.
    const Renderer::LayerFrame& contained = found.layers[5];
    ASSERT_TRUE(contained.mask);
    // The box starts at 60, 80, so this point is its centre. The scale is the smaller of 41/40 and
    // 20/20, so the picture stays 40 wide with half a point clear on either side.
    EXPECT_TRUE(contained.contains({80, 90}, 0));
    // The mask is kept for the picture.
    EXPECT_EQ(evaluateInPage(renderer, QStringLiteral(
        "window.__veMasks.get(document.querySelector('[data-ve-layer=png] img')).mask.columns")).value_or(""), "21");

    ASSERT_TRUE(found.lists);
    ASSERT_EQ(found.lists->size(), 2);
    const Renderer::ListFrame& list = found.lists->at(0);
    EXPECT_EQ(list.id, "L");
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(list.wanted, 3);
    EXPECT_EQ(list.shown, 2);
    // The markup has three rows, but the one marked ve-cut is not reported, nor is its title. The
    // three parts are A and 1 in row 0 and B in row 1.
    EXPECT_EQ(list.rows.size(), 2);
    ASSERT_EQ(list.parts.size(), 3);
    EXPECT_EQ(list.parts[2].id, "title");
    EXPECT_EQ(list.parts[2].row, 1);
    EXPECT_EQ(list.natural, 24.5);
    // A scale of 0 in the markup is reported as no scale.
    EXPECT_FALSE(list.scale);
    EXPECT_FALSE(list.empty);
    const Renderer::ListFrame& empty = found.lists->at(1);
    // The count attribute is x, which is not a number, and reads as 0.
    EXPECT_EQ(empty.count, 0);
    ASSERT_TRUE(empty.empty);
    EXPECT_EQ(empty.empty->id, "message");
    EXPECT_EQ(empty.empty->row, 0);

    ASSERT_TRUE(found.readings);
    EXPECT_EQ(found.readings->value("").value("battery.level").text, "80%");
}

TEST_F(PageInspection, AnAnswerThatDoesNotDecodeIsEmpty) {
    showBody(QStringLiteral("<p>Text</p>"));
    // A number stands where an object is expected. The paragraph would be listed by itself, but
    // one part that does not decode empties the whole answer. The call still succeeds, since
    // inspect records a failure for an error.
    ASSERT_EQ(evaluateInPage(renderer, QStringLiteral("window.__veReadings = 5, true")).value_or(""), "true");
    const Renderer::Found found = inspect();
    EXPECT_TRUE(found.elements.isEmpty());
    EXPECT_FALSE(found.lists);
    EXPECT_FALSE(found.readings);
}

}  // namespace page_inspection_test
