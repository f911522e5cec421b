// The stub page: only a manifest with the bindings' sources, Health series and places.
#include "widget/pages/data_stub_page.h"

#include "widget/catalog/field_page_entries.h"
#include "widget/document/model/binding.h"

#include <gtest/gtest.h>

namespace data_stub_page_test {

using document::DataBinding;
using document::DataRange;
using document::Place;

DataBinding bound(const char* field, std::optional<DataRange> range = std::nullopt,
                  std::optional<Place> place = std::nullopt) {
    DataBinding binding;
    binding.field = QString::fromUtf8(field);
    binding.range = range;
    binding.place = std::move(place);
    return binding;
}

// The whole page is compared as text, and the manifest goes in as given, so callers must pass it
// already escaped and with its keys in the expected order.
QString stub(const QString& manifest) {
    return QStringLiteral("<!doctype html><html><head><script type=\"application/json\" id=\"widget-manifest\">") +
           manifest +
           QStringLiteral("</script></head><body><script>window.renderWidget = function () {};</script></body></html>");
}

// Place-bound fields until the weather and location families join the catalog: "weather.*" and
// "location.*" need their source.
class PlaceBoundFields final : public catalog::FieldPageEntries {
public:
    std::optional<QString> pageEntry(const QString&) const override { return std::nullopt; }
    std::optional<VisualDataNeeds> fieldNeeds(const QString& id, std::optional<DataRange>) const override {
        VisualDataNeeds needs;
        // Takes the part before the first dot, so "weather.temperature" needs "weather". Every id
        // gets a source here, "device.battery" included.
        needs.sources.insert(id.section(QLatin1Char('.'), 0, 0));
        return needs;
    }
};

// The two Berlin places differ by 0.0004 and 0.0001 degrees and end up as one entry that carries
// the later binding's name and coordinates and the sources of both. The first binding has no
// place, so "weather" also stays in the top-level sources, while "location" appears only under its
// place. "device" stays at the top level although its binding names Oslo, so Oslo lists just
// "weather".
TEST(DataStubPage, PlacesOfPlaceBoundBindings) {
    const Place berlin{QStringLiteral("Berlin"), std::nullopt, 52.52, 13.405};
    const Place berlinAgain{QStringLiteral("</script>"), std::nullopt, 52.5204, 13.4049};
    const Place oslo{QStringLiteral("Oslo"), std::nullopt, 59.9139, 10.7522};
    const QList<DataBinding> bindings{bound("weather.temperature"), bound("weather.temperature", std::nullopt, berlin),
                                      bound("location.city", std::nullopt, berlinAgain),
                                      bound("weather.humidity", std::nullopt, oslo), bound("device.battery", std::nullopt, oslo)};
    EXPECT_EQ(pages::dataStubPage(bindings, PlaceBoundFields()),
              stub(QStringLiteral(
                  R"({"sources":["device","weather"],"weather":{"places":[)"
                  R"({"latitude":52.5204,"longitude":13.4049,"name":"\u003c/script>","sources":["location","weather"]},)"
                  R"({"latitude":59.9139,"longitude":10.7522,"name":"Oslo","sources":["weather"]}]}})")));
}

TEST(DataStubPage, ManifestOfTheBindings) {
    const Place berlin{QStringLiteral("Berlin"), std::nullopt, 52.52, 13.405};
    struct Case {
        const char* what;
        QList<DataBinding> bindings;
        const char* manifest;
    };
    // The same field shows both outcomes: stepCount for today needs just the source, while
    // yesterday adds a one-day series with offset -1. An unknown field adds nothing and is no
    // error, and the profile field adds no key of its own beside the "health" source.
    const Case cases[] = {
        {"nothing needed", {bound("time.greeting"), bound("unknown.field")}, R"({"sources":[]})"},
        {"a payload reading", {bound("health.stepCount", DataRange::today)}, R"({"sources":["health"]})"},
        {"series and the profile (left out of the stub)",
         {bound("health.stepCount", DataRange::yesterday), bound("health.profile.age"), bound("web")},
         R"({"health":{"series":{"ve_stepCount_yesterday":{"bucket":"all","metric":"stepCount","offset":-1,)"
         R"("period":"day"}}},"sources":["health","web"]})"},
        // Weather fields are not in the catalog yet; a place only moves sources that are needed.
        {"no place-bound source", {bound("health.moveRing", std::nullopt, berlin)}, R"({"sources":["health"]})"},
    };
    // No catalog is passed here, unlike in the test above, so these cases run against the default
    // one; c.what names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(pages::dataStubPage(c.bindings), stub(QString::fromUtf8(c.manifest))) << c.what;
}

}  // namespace data_stub_page_test
