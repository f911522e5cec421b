// Layer titles: names as stored, kind words, and the one-line text of text layers: their own,
// their binding's live value, or in a list row the first row value or the item field's title.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/catalog/reading_catalogs.h"
#include "widget/document/looks/reading_kinds.h"
#include "widget/editor/edits/list_seams.h"

using editor::EditingLook;
using editor::Selection;

namespace {

// One item field, "event.title".
class OneItemField final : public document::ReadingCatalogs {
public:
    // Only the id "event.title" is found. Every other id gives nullopt, and that is how
    // "event.unknown" in the list test ends up with the plain kind word "Text".
    std::optional<document::ItemFieldFacts> itemField(const QString& id) const override {
        if (id != QLatin1String("event.title"))
            return std::nullopt;
        // The title "Lunch" is never an expected result: the field title function installed by the
        // fixture builds its answer from the id alone.
        return document::ItemFieldFacts{id, QStringLiteral("event"), QStringLiteral("text"), QStringLiteral("Lunch")};
    }
    std::optional<document::DataFieldFacts> dataField(const QString&) const override { return std::nullopt; }
    std::optional<QString> answerFieldKind(const document::WebPick&) const override { return std::nullopt; }
};

document::Layer textLayer(const QString& id, const QString& text) {
    document::Layer layer = layerOf(document::LayerKind::text, id);
    layer.text = text;
    return layer;
}

// The binding is given item scope after it is made. The layer's own text is "own", which no test
// expects, so a title that fell back to it would show up as a failure.
document::Layer itemText(const QString& id, const QString& field) {
    document::Layer layer = textLayer(id, QStringLiteral("own"));
    layer.binding = document::DataBinding::make(field);
    layer.binding->scope = document::Scope::item;
    return layer;
}

}  // namespace

// Installs the catalogs and the two list functions that layerTitle draws on, and takes them out
// again after each test. They are set through free functions and not on a model, so they would
// otherwise outlast the test that set them.
class LayerTitles : public EditingModel {
protected:
    LayerTitles() {
        catalog::setReadingCatalogs(std::make_shared<OneItemField>());
        // Captures the fixture and reads rowValues at the time of the call, so a test can change
        // the rows after opening the model. A key that is not in the map gives an empty list,
        // meaning no row values.
        editor::installListItemValues([this](const VisualEditorModel&, const QString& list, const QString& field) {
            return rowValues.value(list + '/' + field);
        });
        // Puts the field id and the list id into the title, so a test can see which list the model
        // passed: "event.title in list" inside one, "event.title in no list" when it passed
        // nullopt.
        editor::installListFieldTitle(
            [](const VisualEditorModel&, const document::ItemFieldFacts& field, const std::optional<QString>& list) {
                return field.id + QStringLiteral(" in ") + list.value_or(QStringLiteral("no list"));
            });
    }
    // The row values function holds a pointer to this fixture, so it has to be uninstalled before
    // the fixture is gone.
    ~LayerTitles() override {
        catalog::setReadingCatalogs(nullptr);
        editor::installListItemValues({});
        editor::installListFieldTitle({});
    }

    // Row values by list id, a slash and field id, for example "list/event.title", in row order.
    QMap<QString, QStringList> rowValues;
};

TEST_F(LayerTitles, NamesKindsAndTexts) {
    const auto named = [](document::LayerKind kind, const QString& name) {
        document::Layer layer = layerOf(kind, QStringLiteral("named"));
        layer.name = name;
        return layer;
    };
    struct Case {
        document::Layer layer;
        QString title;
    };
    // A stored name comes back untouched, even when it is empty. Without one, text is cut to one
    // line: ends are trimmed and a run of line breaks becomes one space, so "First\n\nThird" gives
    // "First Third", while the two spaces in "one  two" stay. Text with nothing but white space
    // gives the kind word. The literal is split after \x0B and \x0C because the letters c and d
    // would otherwise be read as further hex digits.
    const Case cases[] = {
        {named(document::LayerKind::text, QStringLiteral("  spaced  ")), QStringLiteral("  spaced  ")},
        {named(document::LayerKind::image, QString()), QString()},
        {layerOf(document::LayerKind::image, "i"), QStringLiteral("Photo")},
        {layerOf(document::LayerKind::progressBar, "p"), QStringLiteral("Progress Bar")},
        {layerOf(document::LayerKind::container, "c"), QStringLiteral("Container")},
        {textLayer("t", QStringLiteral("First\n\nThird")), QStringLiteral("First Third")},
        {textLayer("t", QStringLiteral(" \t\r\n  \u2028 ")), QStringLiteral("Text")},
        {textLayer("t", QStringLiteral("\u00A0a\u2029b\x0B" "c\x0C" "d\r\ne\u0085f\t")), QStringLiteral("a b c d e f")},
        {textLayer("t", QStringLiteral("one  two")), QStringLiteral("one  two")},
        {textLayer("t", QString()), QStringLiteral("Text")},
    };
    // The document is empty and the layers are handed straight to layerTitle, so these titles
    // depend on the argument alone.
    const QSharedPointer<VisualEditorModel> model = opened(VisualWidgetDocument::makeEmpty());
    for (const Case& c : cases)
        EXPECT_EQ(model->layerTitle(c.layer), c.title) << c.layer.text.toStdString();
}

// Before a live value arrives the title is the kind word and not "own text", so the stored text
// can't be mistaken for the bound value.
TEST_F(LayerTitles, ABoundTextShowsOnlyItsLiveValue) {
    document::Layer layer = textLayer("t", QStringLiteral("own text"));
    layer.binding = document::DataBinding{};
    layer.binding->field = QStringLiteral("health.stepCount");
    const QSharedPointer<VisualEditorModel> model = opened({layer});
    EXPECT_EQ(model->layerTitle(layer), QStringLiteral("Text"));
    // Values are keyed by the whole binding, and a live value is made one line just like stored
    // text.
    model->setBoundValues({{*layer.binding, QStringLiteral("8,412\nsteps")}});
    EXPECT_EQ(model->layerTitle(layer), QStringLiteral("8,412 steps"));
}

TEST_F(LayerTitles, AnItemTextInAListRow) {
    document::Layer list = layerOf(document::LayerKind::list, "list");
    list.list.emplace();
    list.rows = {itemText("title", "event.title"), itemText("other", "event.unknown")};
    document::Layer outside = itemText("outside", "event.title");
    const QSharedPointer<VisualEditorModel> model = opened({list, outside});
    const document::Layer& title = list.rows[0];

    EXPECT_EQ(model->layerTitle(title), QStringLiteral("event.title in list"));
    EXPECT_EQ(model->layerTitle(list.rows[1]), QStringLiteral("Text"));
    EXPECT_EQ(model->layerTitle(outside), QStringLiteral("event.title in no list"));
    // Rows whose values are all empty count as no value, so the field title is still used.
    rowValues.insert("list/event.title", {QString(), QString()});
    EXPECT_EQ(model->layerTitle(title), QStringLiteral("event.title in list"));
    // The empty first row is passed over, the second supplies the title with its line break turned
    // into a space, and "Gym" is not reached.
    rowValues.insert("list/event.title", {QString(), QStringLiteral("Dentist\n3 pm"), QStringLiteral("Gym")});
    EXPECT_EQ(model->layerTitle(title), QStringLiteral("Dentist 3 pm"));

    // Nothing installed: neither the values nor a field title.
    editor::installListItemValues({});
    // The row values are still in the map, but with both functions removed even a field the
    // catalog knows falls back to the kind word.
    editor::installListFieldTitle({});
    EXPECT_EQ(model->layerTitle(title), QStringLiteral("Text"));
}

TEST_F(LayerTitles, ACalendarIsTitledAsShown) {
    document::Layer calendar = layerOf(document::LayerKind::calendar, "cal");
    calendar.calendar.emplace();
    document::LookChange countdown;
    countdown.calendar = document::CalendarChange{};
    countdown.calendar->show = document::CalendarShow::countdown;
    // Only the look for the size "large" shows a countdown; the layer's own calendar settings are
    // left as they were.
    calendar.sizeLooks = {document::SizeLook{QStringLiteral("look"), {QStringLiteral("large")}, countdown}};
    document::Layer bare = layerOf(document::LayerKind::calendar, "bare");
    bare.calendar.reset();
    const QSharedPointer<VisualEditorModel> model = opened({calendar, bare});

    EXPECT_EQ(model->layerTitle(calendar), QStringLiteral("Calendar"));
    EXPECT_EQ(model->layerTitle(bare), QStringLiteral("Calendar"));
    // The same layer argument now gets another title, because the look being edited is applied
    // before the title is chosen. selectionName has to agree with it.
    model->setEditingLook(EditingLook{Selection::layer("cal"), QStringLiteral("look")});
    EXPECT_EQ(model->layerTitle(calendar), QStringLiteral("Countdown"));
    EXPECT_EQ(model->selectionName(Selection::layer("cal")), QStringLiteral("Countdown"));
}
