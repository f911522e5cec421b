// Drawing again after an edit of some layers: the runtime redraws only those layers (and the
// groups holding them), and the page equals a full draw of the edited document, pixel for
// pixel and element for element.
#include "platform/foundation/json_writer.h"
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/editor_page_probes.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

namespace editor_redraw_test {

using namespace editor_page_probes;

// The first place takes the draw time and the second a tick inside the data, so a test can change
// either one and leave the other as it was. The list holds four rows, which leaves something to
// cut when a case limits it to two.
const QString drawnW = QStringLiteral(
    "{family: 'medium', width: 360, height: 240, appearance: 'dark', renderedAt: %1,"
    " data: {tick: %2, items: {list: [{title: 'Standup'}, {title: 'Lunch'}, {title: 'Review'}, {title: 'Gym'}]}}}");

// The top-level elements drawn anew, the layers' tree and the readings.
const QString drawnState = QStringLiteral(
    "const host = document.getElementById('ve-layers');"
    " return {fresh: Array.from(host.children).filter(e => !e.veBefore).map(e => e.getAttribute('data-ve-layer')),"
    "         tree: host.outerHTML, readings: window.__veReadings};");

// The calls fill the lowest numbered place first, so the draw time has to come before the data.
QString drawW(int at, int data) {
    return drawnW.arg(at).arg(data);
}

struct EditCase {
    const char* name;
    // Statements that change the document `data`, with `L(id)` and `at(id)` at hand.
    const char* edit;
    // The ids of the top-level elements expected to be new, in page order. A change inside a group
    // shows up as the id of that group, since only the children of the host are looked at.
    QJsonArray fresh;
    // The draw time and the data of the second draw.
    int secondAt = 1;
    // Both values default to those of the first draw, so in a case that leaves them out the edit
    // is the sole difference between the two draws.
    int secondData = 1;
};

std::string compact(const QJsonValue& value) {
    return QString::fromUtf8(JsonWriter::compact(value).value_or(QByteArray())).toStdString();
}

// The two helpers search the top-level layers only, so a layer inside a group cannot be reached by
// its id. The first gives the layer itself, to be changed in place, and the second its index, for
// splicing.
QString editing(const char* statements) {
    return updated(QStringLiteral("const L = id => data.layers.find(x => x.id === id);"
                                  " const at = id => data.layers.findIndex(x => x.id === id); ") +
                   QString::fromUtf8(statements));
}

TEST_F(WebPageTest, RedrawingChangedLayersGivesTheFullDrawsPage) {
    // Moving the badge makes only the group new: the badge leaves the top level and is drawn again
    // inside it. Removing a layer makes nothing new, as the rest stay as they are. The trailing
    // numbers are the draw time and the data of the second draw: a lone 2 moves the time, while 1,
    // 2 keeps the time and changes the data, which is expected to redraw all layers.
    const EditCase cases[] = {
        {"colour", "L('title').style.color = {color: '#FF375F'};", {"title"}},
        {"text", "L('note').text = 'A shorter note';", {"note"}},
        {"text size", "L('title').style.size = 20;", {"title"}},
        {"size", "L('badge').placement.width = 30; L('badge').placement.height = 14;", {"badge"}},
        {"placement", "L('ring').placement.x = 60; L('ring').placement.y = 10;", {"ring"}},
        {"a look's condition", "L('value').looks[0].when[0].test = 'noValue';", {"value"}},
        {"a list's row count", "L('list').list.limit = 2;", {"list"}},
        {"a picture's framing (the other keeps its pooled picture)", "L('pic2').zoom = 150;", {"pic2"}},
        {"moving a layer into a group", "L('stack').children.push(data.layers.splice(at('badge'), 1)[0]);", {"stack"}},
        {"removing a layer", "data.layers.splice(at('ring'), 1);", {}},
        {"adding a layer",
         "data.layers.splice(2, 0, {id: 'added', kind: 'text', text: 'New', style: {size: 22},"
         " placement: {x: 50, y: 20, width: 20, height: 12}});",
         {"added"}},
        {"nothing", "", {}},
        {"a new draw time (only the list's rows read it)", "", {"list"}, 2},
        {"new data", "", {"title", "value", "ring", "badge", "stack", "note", "pic1", "pic2", "list"}, 1, 2},
    };
    // The pictures' images load and decode after the draw: both sides wait for them, as the
    // renderer does before its picture, so that neither shows a picture layer still empty.
    const auto settledPicture = [this](const QString& name) {
        // A picture that cannot be decoded is caught on its own, so it neither fails the probe nor
        // cuts short the wait for the others.
        const Result<QJsonValue> decoded = page.probe(QStringLiteral(
            "(async () => { await document.fonts.ready;"
            " await Promise.all(Array.from(document.images, (image) => image.decode().catch(() => null)));"
            " return true; })()"));
        // A failed wait or grab gives a null image, which the assertions after each call turn into
        // a failure of the case.
        if (!decoded) return QImage();
        const Result<QString> path = page.grab(QStringLiteral("editor-redraw-") + name);
        return path ? QImage(*path) : QImage();
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the case name fit for a file name: each run of other characters becomes one dash,
        // so "a look's condition" turns into "a-look-s-condition". Names that differ only in such
        // characters would overwrite each other's pictures.
        const QString name = QString::fromUtf8(c.name).replace(QRegularExpression(QStringLiteral("[^a-z]+")), "-");
        ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("redraw.json"))));
        // Marks the elements of the first draw. The mark is a property of the object, not an
        // attribute, so it does not appear in the serialized tree. An element that is kept still
        // has it, while one that was replaced does not.
        const Result<QJsonValue> first = page.probe(
            QStringLiteral("(async () => { await window.renderWidget(%1);"
                           " for (const e of document.getElementById('ve-layers').children) e.veBefore = true;"
                           " return true; })()")
                .arg(drawW(1, 1)));
        ASSERT_TRUE(first) << first.error().message.toStdString();
        // The edit goes to the page that has already been drawn, without loading it again, so this
        // draw can keep what the edit did not touch.
        const Result<QJsonValue> redrawn = page.probe(editing(c.edit) + afterDraw(drawW(c.secondAt, c.secondData), drawnState));
        ASSERT_TRUE(redrawn) << redrawn.error().message.toStdString();
        const QImage again = settledPicture(name + QStringLiteral("-again"));
        ASSERT_FALSE(again.isNull());

        // Loading again drops the drawn elements and what the runtime remembered of them. The same
        // edit is now made before the first draw, which gives the full draw to compare with.
        ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("redraw.json"))));
        const Result<QJsonValue> full = page.probe(editing(c.edit) + afterDraw(drawW(c.secondAt, c.secondData), drawnState));
        ASSERT_TRUE(full) << full.error().message.toStdString();
        const QImage whole = settledPicture(name + QStringLiteral("-full"));

        // Only the redraw's list is checked: after the reload no element carries the mark, so the
        // full draw would name all of them.
        EXPECT_EQ(compact(redrawn->toObject().value("fresh")), compact(c.fresh));
        EXPECT_EQ(redrawn->toObject().value("tree").toString().toStdString(),
                  full->toObject().value("tree").toString().toStdString());
        EXPECT_EQ(compact(redrawn->toObject().value("readings")), compact(full->toObject().value("readings")));
        ASSERT_FALSE(whole.isNull());
        // The pictures have to be equal without a tolerance. This catches differences that the
        // markup cannot show, such as the content of a canvas.
        EXPECT_TRUE(again == whole) << "the pictures differ";
    }
    EXPECT_TRUE(page.unexpectedConsoleErrors().isEmpty()) << page.unexpectedConsoleErrors().join('\n').toStdString();
}

}  // namespace editor_redraw_test
