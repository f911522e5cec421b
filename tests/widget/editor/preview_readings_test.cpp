// Readings of the last preview: a binding's live text and title, the group around a page
// element, the element tree's collapsed state and the colours sampled under the selection.
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/catalog/field_title_source.h"
#include "widget/catalog/reading_catalogs.h"
#include "widget/document/looks/reading_kinds.h"
#include "widget/editor/preview/web_pick_title.h"

#include <QPainter>
#include <QSignalSpy>

using editor::Selection;
using namespace preview_fixtures;
using document::DataBinding;
using document::Layer;
using document::LayerKind;

namespace {

DataBinding bindingTo(const QString& field) {
    DataBinding binding;
    binding.field = field;
    return binding;
}

// Knows no field at all.
class NoTitles final : public catalog::FieldTitleSource {
public:
    std::optional<QString> title(const QString&) const override { return std::nullopt; }
    std::optional<QString> titleWithRange(const QString&, const std::optional<document::DataRange>&) const override {
        return std::nullopt;
    }
};

// E inside wrapper W (its only child) inside card C with three children; C at the top.
QList<HTMLWidgetRenderer::EditableElement> cardElements() {
    HTMLWidgetRenderer::EditableElement card = pageElement("#C", 1, 0, 0, 100, 100);
    card.isContainer = true;
    HTMLWidgetRenderer::EditableElement wrapper = pageElement("#W", 2, 0, 0, 50, 50, "#C");
    wrapper.isContainer = true;
    HTMLWidgetRenderer::EditableElement lonely = pageElement("#L", 2, 0, 0, 50, 50, "#C");
    lonely.isContainer = true;
    return {card, wrapper, pageElement("#E", 3, 0, 0, 10, 10, "#W"), lonely, pageElement("#S", 2, 0, 0, 5, 5, "#C")};
}

HTMLWidgetRenderer::Preview previewOf(QList<HTMLWidgetRenderer::EditableElement> elements) {
    HTMLWidgetRenderer::Preview preview;
    preview.elements = std::move(elements);
    return preview;
}

// A loop: #a and #b name each other as parent, each the other's only child.
QList<HTMLWidgetRenderer::EditableElement> loopingElements() {
    return {pageElement("#a", 1, 0, 0, 1, 1, "#b"), pageElement("#b", 2, 0, 0, 1, 1, "#a")};
}

}  // namespace

class PreviewReadings : public EditingModel {};

TEST_F(PreviewReadings, BoundValuesFallBackToTheCatalogExample) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
    const std::optional<document::DataFieldFacts> steps = catalog::readingCatalogs()->dataField("health.stepCount");
    ASSERT_TRUE(steps && !steps->example.isEmpty());
    DataBinding web = bindingTo("web");
    web.web = document::WebPick{};

    struct Case {
        DataBinding binding;
        std::optional<QString> value;
    };
    const Case before[] = {
        {bindingTo("health.stepCount"), steps->example},
        {web, std::nullopt},
        {bindingTo("no.such.field"), std::nullopt},
    };
    for (const Case& c : before)
        EXPECT_EQ(model->boundValue(c.binding), c.value) << c.binding.field.toStdString();

    model->setBoundValues({{bindingTo("health.stepCount"), "1 234"}, {web, "21°"}});
    EXPECT_EQ(model->boundValue(bindingTo("health.stepCount")), QStringLiteral("1 234"));
    EXPECT_EQ(model->boundValue(web), QStringLiteral("21°"));
}

TEST_F(PreviewReadings, BindingTitles) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
    DataBinding steps = bindingTo("health.stepCount");
    steps.range = document::DataRange::yesterday;
    const std::optional<QString> catalogTitle = catalog::fieldTitles()->titleWithRange(steps.field, steps.range);
    ASSERT_TRUE(catalogTitle);
    DataBinding web = bindingTo("web");
    web.web = document::WebPick{};

    EXPECT_EQ(model->bindingTitle(steps), *catalogTitle);
    EXPECT_EQ(model->bindingTitle(bindingTo("no.such.field")), QStringLiteral("Live data"));
    // Without a title maker a web binding takes the catalog's title of "web".
    EXPECT_EQ(model->bindingTitle(web), catalog::fieldTitles()->titleWithRange("web", std::nullopt).value());

    editor::installMakeTitle([](const document::WebPick&, const VisualWidgetDocument&) { return QStringLiteral("Rain"); });
    EXPECT_EQ(model->bindingTitle(web), QStringLiteral("Rain"));
    // A web pick on a binding to another field is not a web title.
    DataBinding stepsWithPick = steps;
    stepsWithPick.web = document::WebPick{};
    EXPECT_EQ(model->bindingTitle(stepsWithPick), *catalogTitle);
    editor::installMakeTitle({});

    catalog::setFieldTitles(std::make_shared<NoTitles>());
    EXPECT_EQ(model->bindingTitle(steps), QStringLiteral("Live data"));
    catalog::setFieldTitles(nullptr);
    EXPECT_EQ(model->bindingTitle(steps), *catalogTitle);
}

TEST_F(PreviewReadings, TheGroupAroundAnElement) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
    EXPECT_EQ(model->elementGroupAround("#E"), std::nullopt);  // no preview
    model->setPreview(previewOf(cardElements()));
    struct Case {
        const char* selector;
        std::optional<QString> around;
    };
    const Case cases[] = {{"#E", "#C"}, {"#W", "#C"}, {"#C", std::nullopt}, {"#unknown", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(model->elementGroupAround(c.selector), c.around) << c.selector;

    // C at the top with one child still is the group.
    model->setPreview(previewOf({pageElement("#C", 1, 0, 0, 9, 9), pageElement("#W", 2, 0, 0, 9, 9, "#C"),
                                 pageElement("#E", 3, 0, 0, 9, 9, "#W")}));
    EXPECT_EQ(model->elementGroupAround("#E"), QStringLiteral("#C"));
    // A page whose parents loop still ends.
    model->setPreview(previewOf(loopingElements()));
    EXPECT_EQ(model->elementGroupAround("#a"), std::nullopt);
}

TEST_F(PreviewReadings, RevealingAndCollapsingTheElementTree) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
    model->collapseElementsOnce();  // no preview
    model->setPreview(previewOf({}));
    model->collapseElementsOnce();  // no elements
    EXPECT_FALSE(model->collapseReady());

    model->setPreview(previewOf(cardElements()));
    model->collapseElementsOnce();
    EXPECT_TRUE(model->collapseReady());
    // Containers deeper than 1 with children: W; not C (depth 1) nor L (no children).
    EXPECT_EQ(model->collapsed(), (QSet<QString>{"#W"}));
    model->setPreview(previewOf({pageElement("#P", 2, 0, 0, 1, 1), pageElement("#Q", 3, 0, 0, 1, 1, "#P")}));
    model->collapseElementsOnce();
    EXPECT_EQ(model->collapsed(), (QSet<QString>{"#W"}));

    model->setPreview(previewOf(cardElements()));
    model->setCollapsed({"#C", "#W", "#E"});
    QSignalSpy announced(model.get(), &VisualEditorModel::collapsedChanged);
    model->revealElement("#E");
    EXPECT_EQ(model->collapsed(), (QSet<QString>{"#E"}));
    EXPECT_EQ(announced.count(), 2);  // one per ancestor
    model->revealElement("#C");
    EXPECT_EQ(announced.count(), 2);

    model->setPreview(previewOf(loopingElements()));
    model->revealElement("#a");
    EXPECT_EQ(announced.count(), 2 + 12);
}

namespace {

// A 100 × 50 point picture at 2 pixels a point.
QImage picture(const QColor& ground) {
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    image.setDevicePixelRatio(2);
    return image;
}

}  // namespace

TEST_F(PreviewReadings, SelectionColoursFromThePicture) {
    Layer label = layerOf(LayerKind::text, "T");
    label.style.color = std::nullopt;
    label.style.lightColor = std::nullopt;
    Layer coloured = layerOf(LayerKind::text, "K");
    coloured.style.color = document::Paint::solid("#FF0000");
    coloured.style.lightColor = std::nullopt;
    const QSharedPointer<VisualEditorModel> model =
        opened({label, coloured, layerOf(LayerKind::text, "N"), layerOf(LayerKind::text, "G")});
    model->setAppearance("dark");
    const QColor white = QColor::fromRgbF(1, 1, 1);
    const QColor darkPaper = QColor::fromRgbF(0.12f, 0.12f, 0.12f);

    // No preview: the defaults.
    EXPECT_EQ(model->selectionColors(Selection::layer("T")), std::make_pair(white, darkPaper));

    // White text on a black card; a grey layer with one pixel barely lighter.
    QImage image = picture(Qt::black);
    {
        QPainter painter(&image);
        painter.fillRect(QRectF(20, 15, 20, 10), Qt::white);
        painter.fillRect(QRectF(60, 10, 30, 30), QColor::fromRgbF(0.5, 0.5, 0.5));
        painter.fillRect(QRectF(70, 20, 1, 1), QColor::fromRgbF(0.55f, 0.55f, 0.55f));
    }
    HTMLWidgetRenderer::Preview preview;
    preview.image = image;
    preview.points = QSizeF(100, 50);
    preview.layerFrames = {layerFrame("T", 10, 10, 40, 20), layerFrame("K", 10, 10, 40, 20),
                           layerFrame("N", 5, 5, 1.5, 20), layerFrame("G", 60, 10, 30, 30)};
    model->setPreview(preview);

    const auto [ink, paper] = model->selectionColors(Selection::layer("T"));
    EXPECT_EQ(paper, QColor::fromRgbF(0, 0, 0));
    EXPECT_EQ(ink, white);
    ASSERT_TRUE(model->colorSample());
    EXPECT_EQ(model->colorSample()->key, QString::number(model->previewRevision()) + "|" +
                                             QString::number(image.cacheKey()) + "|" +
                                             editor::selectionText(Selection::layer("T")));

    // The style colour is the ink; the sampled one is still cached.
    const auto [styleInk, styledPaper] = model->selectionColors(Selection::layer("K"));
    EXPECT_EQ(styleInk, QColor::fromRgbF(1, 0, 0));
    EXPECT_EQ(styledPaper, QColor::fromRgbF(0, 0, 0));
    EXPECT_EQ(model->colorSample()->ink, white);

    // Near the paper everywhere: the default ink.
    const auto [greyInk, greyPaper] = model->selectionColors(Selection::layer("G"));
    EXPECT_EQ(greyInk, white);
    EXPECT_NEAR(greyPaper.redF(), 0.5, 0.01);

    // Under 2 points wide: the defaults, and the cache stays.
    const std::optional<VisualEditorModel::ColorSample> kept = model->colorSample();
    EXPECT_EQ(model->selectionColors(Selection::layer("N")), std::make_pair(white, darkPaper));
    EXPECT_EQ(model->colorSample()->key, kept->key);

    model->setAppearance("light");
    EXPECT_EQ(model->selectionColors(Selection::layer("N")),
              std::make_pair(QColor::fromRgbF(0.1f, 0.1f, 0.1f), QColor::fromRgbF(1, 1, 1)));
}
