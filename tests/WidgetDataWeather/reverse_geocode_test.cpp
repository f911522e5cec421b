// The place fields made from one structured address.
#include "WidgetDataWeather/reverse_geocode.h"

#include "platform/location/placemark.h"

#include <gtest/gtest.h>

namespace reverse_geocode_test {

// Runs geocoderPlace on hand-made Placemark values and compares the LocationPlace it returns with
// literal results. One test walks a table of ever emptier addresses and checks the derived texts;
// the other fills every part and follows those that are passed on as they are. text() builds the
// optionals for both inputs and expectations and turns a null pointer into an absent value, so
// absent and empty text stay distinct.
std::optional<QString> text(const char* value) { return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt; }

TEST(GeocoderPlace, CityContextAndAddressFollowTheAddressParts) {
    struct Case {
        const char* what;
        Placemark placemark;
        std::optional<QString> city;
        std::optional<QString> cityWithContext;
        std::optional<QString> address;
    };
    // In the rows without a locality the county decides the city: Bavaria with Landkreis Rosenheim
    // gives no city and the context Germany, while Bavaria without a county becomes the city
    // itself and the context reads Bavaria, Germany. The address is the same in both rows. With no
    // parts at all cityWithContext is still present, as an empty string, but the address is
    // absent.
    const Case cases[] = {
        {"town in a state",
         {text("Main Street"), text("Springfield"), text("Old Town"), text("Illinois"), text("Sangamon County"),
          text("Main Street"), text("12"), text("62701"), text("United States"), text("US"), std::nullopt},
         text("Springfield"), text("Springfield, Illinois, United States"),
         text("12, Main Street, Springfield, Illinois, 62701, United States")},
        {"no locality, a county", {.administrativeArea = text("Bavaria"), .subAdministrativeArea = text("Landkreis Rosenheim"), .country = text("Germany")},
         std::nullopt, text("Germany"), text("Bavaria, Germany")},
        {"no locality, no county", {.administrativeArea = text("Bavaria"), .country = text("Germany")},
         text("Bavaria"), text("Bavaria, Germany"), text("Bavaria, Germany")},
        {"country alone", {.country = text("Monaco")}, std::nullopt, text("Monaco"), text("Monaco")},
        {"nothing", {}, std::nullopt, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        const LocationPlace place = geocoderPlace(c.placemark);
        EXPECT_EQ(place.city, c.city) << c.what;
        EXPECT_EQ(place.cityWithContext, c.cityWithContext) << c.what;
        EXPECT_EQ(place.address, c.address) << c.what;
    }
}

TEST(GeocoderPlace, ComponentsAreTakenOneToOne) {
    // The braces fill Placemark by position, so reordering its fields would change what each text
    // means here. The fourth part is read back as region and the fifth as subregion.
    const Placemark placemark{text("Rustaveli Avenue"), text("Tbilisi"), text("Mtatsminda"), text("Tbilisi"),
                              text("Tbilisi County"), text("Rustaveli Avenue"), text("12"), text("0108"),
                              text("Georgia"), text("GE"), text("Asia/Tbilisi")};
    const LocationPlace place = geocoderPlace(placemark);
    EXPECT_EQ(place.name, text("Rustaveli Avenue"));
    EXPECT_EQ(place.country, text("Georgia"));
    EXPECT_EQ(place.countryCode, text("GE"));
    EXPECT_EQ(place.timeZone, text("Asia/Tbilisi"));
    EXPECT_EQ(place.region, text("Tbilisi"));
    EXPECT_EQ(place.subregion, text("Tbilisi County"));
    EXPECT_EQ(place.district, text("Mtatsminda"));
    EXPECT_EQ(place.street, text("Rustaveli Avenue"));
    EXPECT_EQ(place.streetNumber, text("12"));
    EXPECT_EQ(place.postalCode, text("0108"));
}

}  // namespace reverse_geocode_test
