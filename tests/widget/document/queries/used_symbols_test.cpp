/*
 * Checks which symbols, as pairs of name and weight, a document needs across its layers, their
 * looks and size looks, and its stored edits. Symbols that depend on outside data come through a
 * SymbolSources object, here answered from a small table and fixed lists. Each test builds a
 * document, asks usedSymbols and compares the whole set, so an extra symbol fails as surely as a
 * missing one.
 */
#include "../tree/walk_orders_fixture.h"

#include "widget/document/looks/look_application.h"
#include "widget/document/queries/used_symbols.h"

#include <QHash>

#include <gtest/gtest.h>

namespace used_symbols_test {

namespace {

using namespace fixture;
using Weight = Doc::FontWeight;

Doc::Symbol symbol(const char* name, Weight weight) {
    return Doc::Symbol{QString::fromLatin1(name), weight};
}

// Tables as the list and calendar libraries would answer; the calendar variants are the own
// settings, then each size look applied.
class TableSources : public document::SymbolSources {
public:
    // Symbol names by field id. An id that is not in the table gives no value, which differs from
    // a known field with an empty list.
    QHash<QString, QStringList> items;

    std::optional<QStringList> itemFieldSymbols(const QString& id) const override {
        if (!items.contains(id)) return std::nullopt;
        return items.value(id);
    }
    QList<Doc::CalendarSpec> calendarSpecsForSizes(const Doc::Layer& layer) const override {
        if (!layer.calendar) return {};
        QList<Doc::CalendarSpec> specs{*layer.calendar};
        // Each look is applied to the layer's own settings, not on top of the previous look. The
        // own settings come first in the list.
        for (const Doc::SizeLook& sizeLook : layer.sizeLooks)
            specs << *document::applyChange(layer, sizeLook.change, true).calendar;
        return specs;
    }
    QList<Doc::Symbol> calendarWeatherSymbols() const override {
        return {symbol("sun.max.fill", Weight::medium), symbol("cloud.sun.fill#2", Weight::medium)};
    }
    QList<Doc::Symbol> countdownSymbols(const std::optional<Doc::CalendarSpec>& spec) const override {
        // Only a countdown that follows the calendar source has a symbol here; no spec gives none.
        if (!spec || spec->countdownSource != Doc::CountdownSource::calendar) return {};
        return {symbol("calendar", Weight::semibold)};
    }
};

TEST(UsedSymbols, NamedSymbolsOfLayersLooksAndEdits) {
    const TableSources sources;
    Doc doc = Doc::makeEmpty();
    EXPECT_TRUE(document::usedSymbols(doc, sources).isEmpty());

    Doc::Layer icon = layer(Kind::icon, "icon");
    icon.symbol = symbol("star.fill", Weight::regular);
    icon.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}}};
    // The same name in another weight counts as a separate symbol, while the equal pair on the
    // next layer merges into one.
    icon.looks[0].change.symbol = symbol("star.fill", Weight::bold);
    Doc::Layer same = layer(Kind::icon, "same");
    same.symbol = symbol("star.fill", Weight::regular);
    Doc::Layer hidden = withChildren(layer(Kind::group, "hidden"), {layer(Kind::icon, "inside")});
    // Hiding a group drops its own symbol and those of its children, so neither eye.slash nor
    // inside is expected.
    hidden.hidden = true;
    hidden.symbol = symbol("eye.slash", Weight::regular);
    hidden.children[0].symbol = symbol("inside", Weight::regular);
    Doc::Layer emptyName = layer(Kind::text, "text");
    emptyName.symbol = symbol("", Weight::light);
    Doc::Layer list = withEmpty(layer(Kind::list, "list"), {});
    doc.layers = {icon, same, hidden, emptyName, list};
    Doc::ElementEdit edit;
    edit.symbol = symbol("bolt", Weight::heavy);
    edit.sizeLooks = {Doc::SizeLook{QStringLiteral("s"), {QStringLiteral("small")}, {}}};
    edit.sizeLooks[0].change.symbol = symbol("bolt", Weight::thin);
    // Edits in overrides contribute both their own symbol and those of their size looks.
    doc.overrides.insert(QStringLiteral("#e"), edit);

    EXPECT_EQ(document::usedSymbols(doc, sources),
              (QSet<Doc::Symbol>{symbol("star.fill", Weight::regular), symbol("star.fill", Weight::bold),
                                 symbol("", Weight::light), symbol("bolt", Weight::heavy),
                                 symbol("bolt", Weight::thin)}));
}

TEST(UsedSymbols, ListDataSymbols) {
    TableSources sources;
    sources.items.insert(QStringLiteral("workout.symbol"), {QStringLiteral("figure.run"), QStringLiteral("bicycle")});
    Doc doc = Doc::makeEmpty();
    Doc::Layer part = layer(Kind::icon, "part");
    // With no symbol of its own the layer has no weight to pass on, and the names from the field
    // are expected as regular.
    part.symbol.reset();
    part.symbolFrom = QStringLiteral("workout.symbol");
    Doc::Layer unknown = layer(Kind::icon, "unknown");
    unknown.symbol.reset();
    // The table does not know this field, so the layer adds nothing.
    unknown.symbolFrom = QStringLiteral("nope");
    doc.layers = {withRows(layer(Kind::list, "list"), {part, unknown})};
    doc.layers[0].list->emptyStorage.clear();
    EXPECT_EQ(document::usedSymbols(doc, sources),
              (QSet<Doc::Symbol>{symbol("figure.run", Weight::regular), symbol("bicycle", Weight::regular)}));
}

TEST(UsedSymbols, CalendarSymbolsOverEveryVariant) {
    const TableSources sources;
    const auto calendar = [](const char* id, void (*set)(Doc::CalendarSpec&)) {
        Doc::Layer made = layer(Kind::calendar, id);
        set(*made.calendar);
        return made;
    };
    Doc doc = Doc::makeEmpty();
    // Weather only under a year view: nothing; a streak note: the flame.
    doc.layers = {calendar("year", [](Doc::CalendarSpec& c) {
                      c.show = Doc::CalendarShow::year;
                      c.under = Doc::CalendarUnder::weather;
                      c.note = Doc::CalendarNote::streak;
                  })};
    // The flame does not come from TableSources, whose lists lack it, so usedSymbols must add it
    // itself.
    EXPECT_EQ(document::usedSymbols(doc, sources), QSet<Doc::Symbol>{symbol("flame.fill", Weight::semibold)});

    // A size look that shows the weather under a month grid, twice: the weather symbols once.
    Doc::Layer sized = calendar("sized", [](Doc::CalendarSpec& c) { c.show = Doc::CalendarShow::year; });
    sized.sizeLooks = {Doc::SizeLook{QStringLiteral("s"), {QStringLiteral("small")}, {}}};
    // The change sets two fields only; the rest comes from the layer's own calendar, which as a
    // year view would need no weather symbols.
    sized.sizeLooks[0].change.calendar = Doc::CalendarChange{};
    sized.sizeLooks[0].change.calendar->show = Doc::CalendarShow::month;
    sized.sizeLooks[0].change.calendar->under = Doc::CalendarUnder::weather;
    Doc::Layer following = calendar("following", [](Doc::CalendarSpec& c) {
        c.show = Doc::CalendarShow::countdown;
        c.countdownSource = Doc::CountdownSource::calendar;
    });
    doc.layers = {sized, sized, following};
    EXPECT_EQ(document::usedSymbols(doc, sources),
              (QSet<Doc::Symbol>{symbol("sun.max.fill", Weight::medium), symbol("cloud.sun.fill#2", Weight::medium),
                                 symbol("calendar", Weight::semibold)}));
}

}  // namespace

}  // namespace used_symbols_test
