// The border table: reading hand-made resources, lookups in hand-made tables, and lookups of
// well-known places in the table built from the pinned borders.
#include "WidgetDataPhotos/picking/photo_countries.h"

#include "tests/support/log_lines.h"

#include <QByteArray>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace photo_countries_test {

namespace {

using Country = PhotoCountries::Country;
using Ring = QList<qint32>;

// A resource written field by field.
class Bytes {
public:
    // Appends up to the terminating zero and leaves the zero out, so a country code takes exactly
    // two bytes in the resource.
    Bytes& text(const char* value) {
        bytes_.append(value);
        return *this;
    }
    Bytes& raw(QByteArray value) {
        bytes_.append(value);
        return *this;
    }
    // Writes the value little-endian in exactly the width of T. Callers that pass a plain literal
    // name the type, because a deduced int would take four bytes and shift every field after it.
    template <typename T>
    Bytes& number(T value) {
        char little[sizeof(T)];
        qToLittleEndian(value, little);
        bytes_.append(little, sizeof(T));
        return *this;
    }
    Bytes& header(quint16 count) { return text("PHC1").number<quint16>(count); }
    // A record is 12 bytes before its rings: two for the code, eight for the box as left, bottom,
    // right and top, and two for the ring count. The count is written as given and not compared
    // with the rings that follow, which lets a case announce more rings than it supplies.
    Bytes& record(const char* code, std::array<qint16, 4> box, quint16 rings) {
        text(code);
        for (qint16 bound : box) number(bound);
        return number(rings);
    }
    // A ring from its points, written as the first point and steps.
    Bytes& ring(const Ring& points) {
        // The point count and the first point take 32 bits per number, each later step 16 bits per
        // coordinate. The triangle 0,0 100,0 50,80 becomes count 3, start 0,0, then steps 100,0
        // and -50,80. The ring needs at least one point, and its steps must fit 16 bits or the
        // cast changes them.
        number<quint32>(quint32(points.size() / 2)).number<qint32>(points[0]).number<qint32>(points[1]);
        for (qsizetype k = 2; k + 1 < points.size(); k += 2)
            number<qint16>(qint16(points[k] - points[k - 2])).number<qint16>(qint16(points[k + 1] - points[k - 1]));
        return *this;
    }
    QByteArray take() const { return bytes_; }
    QByteArray cut(qsizetype less) const { return bytes_.left(bytes_.size() - less); }

private:
    QByteArray bytes_;
};

Country country(const char* code, std::array<qint32, 4> box, QList<Ring> rings) {
    return Country{QString::fromLatin1(code), box, std::move(rings)};
}

// A closed square ring, hundredths of a degree.
Ring square(qint32 left, qint32 bottom, qint32 right, qint32 top) {
    return {left, bottom, right, bottom, right, top, left, top, left, bottom};
}

Country squareCountry(const char* code, qint32 left, qint32 bottom, qint32 right, qint32 top) {
    return country(code, {left, bottom, right, top}, {square(left, bottom, right, top)});
}

// Degrees of longitude that are `km` at the latitude, as the lookup measures.
double longitudeForKm(double km, double latitude) {
    // A degree is 111.32 km on the equator and shrinks with the cosine of the latitude. At
    // latitude 5, 20 km comes to about 0.180 degrees and 30 km to about 0.271.
    return km / (std::cos(latitude * 3.14159265358979323846 / 180) * 111.32);
}

}  // namespace

TEST(PhotoCountries, ParsingKeepsWhatIsComplete) {
    const Ring triangle{0, 0, 100, 0, 50, 80};
    // The bytes are 6 of header, 32 for AR with its triangle and 12 for BO. Cutting 10 therefore
    // leaves just BO's code, and cutting 9 leaves the code and one byte of its box; in both cases
    // AR must survive. Copying into a named value matters, since the chain returns a reference to
    // a temporary.
    const Bytes two = Bytes().header(2).record("AR", {0, 0, 100, 80}, 1).ring(triangle).record("BO", {-5, -6, 7, 8}, 0);
    const Country ar = country("AR", {0, 0, 100, 80}, {triangle});
    const Country bo = country("BO", {-5, -6, 7, 8}, {});
    const struct {
        const char* name;
        QByteArray bytes;
        QList<Country> countries;
    } cases[] = {
        {"two records", two.take(), {ar, bo}},
        {"bytes after the last record are ignored", Bytes(two).text("trailing").take(), {ar, bo}},
        {"exactly six bytes", Bytes().header(1).take(), {}},
        {"shorter than seven bytes", QByteArray("PHC1"), {}},
        {"another magic", Bytes().text("PHC2").number<quint16>(1).record("AR", {0, 0, 1, 1}, 0).take(), {}},
        {"no records", Bytes().header(0).record("AR", {0, 0, 1, 1}, 0).take(), {}},
        {"a count larger than the records", Bytes().header(5).record("BO", {-5, -6, 7, 8}, 0).take(), {bo}},
        {"a record cut in its box is dropped", two.cut(9), {ar}},
        {"a record cut after its code is dropped", two.cut(10), {ar}},
        {"a ring count of 3 with one ring present",
         Bytes().header(1).record("AR", {0, 0, 100, 80}, 3).ring(triangle).take(), {ar}},
        {"a ring cut at its last complete point",
         Bytes().header(1).record("AR", {0, 0, 100, 80}, 1).ring(triangle).take().chopped(2),
         {country("AR", {0, 0, 100, 80}, {{0, 0, 100, 0}})}},
        {"a ring cut in its first point is left out",
         Bytes().header(1).record("AR", {0, 0, 100, 80}, 1).number<quint32>(3).number<qint32>(7).take(),
         {country("AR", {0, 0, 100, 80}, {})}},
        {"rings of 0, 1 and 2 points",
         Bytes().header(1).record("AR", {0, 0, 9, 9}, 3)
             .number<quint32>(0).number<qint32>(1).number<qint32>(2)
             .number<quint32>(1).number<qint32>(3).number<qint32>(4)
             .ring({5, 6, 7, 9}).take(),
         {country("AR", {0, 0, 9, 9}, {{1, 2}, {3, 4}, {5, 6, 7, 9}})}},
        {"box values widen with their sign", Bytes().header(1).record("NZ", {-32768, -1, 32767, 0}, 0).take(),
         {country("NZ", {-32768, -1, 32767, 0}, {})}},
        {"bad code bytes become replacement characters", Bytes().header(1).raw("\xff" "A").number<qint16>(0)
             .number<qint16>(0).number<qint16>(0).number<qint16>(0).number<quint16>(0).take(),
         {Country{QStringLiteral("\uFFFDA"), {0, 0, 0, 0}, {}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotoCountries::parse(c.bytes), c.countries) << c.name;
}

TEST(PhotoCountries, AStepBeyond32BitsEndsItsRingOnly) {
    // The first step reaches 5 below the 32-bit maximum and is kept; the step of 20 would pass it
    // and ends the ring. The step of -100 must not revive the ring, yet its bytes still have to be
    // skipped, or the second ring would be read from the wrong place.
    const qint32 edge = std::numeric_limits<qint32>::max() - 10;
    const QByteArray bytes = Bytes()
                                 .header(1)
                                 .record("AR", {0, 0, 0, 0}, 2)
                                 .number<quint32>(4).number<qint32>(edge).number<qint32>(0)
                                 .number<qint16>(5).number<qint16>(1)
                                 .number<qint16>(20).number<qint16>(1)
                                 .number<qint16>(-100).number<qint16>(1)
                                 .ring({1, 2, 3, 4})
                                 .take();
    EXPECT_EQ(PhotoCountries::parse(bytes),
              (QList<Country>{country("AR", {0, 0, 0, 0}, {{edge, 0, edge + 5, 1}, {1, 2, 3, 4}})}));
}

TEST(PhotoCountries, LookupsInHandMadeTables) {
    const Country big = squareCountry("BB", 0, 0, 1000, 1000);
    // A hole in BB that is its own country, and a small hole that is no country's.
    const Country withHoles = country("BB", {0, 0, 1000, 1000},
                                      {square(0, 0, 1000, 1000), square(400, 400, 600, 600), square(795, 795, 805, 805)});
    // Fills the hole of withHoles exactly. The point 5, 5 lies inside two of BB's rings, an even
    // count and so outside, which is why EN is found in either table order.
    const Country enclave = squareCountry("EN", 400, 400, 600, 600);
    // The hole's edge is three degrees from the point 5, 5, far beyond the coastal limit. The
    // small hole in withHoles leaves its centre only about 5 km from an edge, so there BB still
    // answers.
    const Country wideHole = country("WH", {0, 0, 1000, 1000}, {square(0, 0, 1000, 1000), square(200, 200, 800, 800)});
    const Country left = squareCountry("LL", -100, 0, -10, 100);
    // Longitude 0 is 0.1 degrees, about 11 km, from both squares, so only the order of the table
    // can decide between them.
    const Country right = squareCountry("RR", 10, 0, 100, 100);
    const Country twoPoints = country("TW", {0, 0, 0, 100}, {{0, 0, 0, 100}});
    // A single point has no edge to measure to, so even a lookup about 110 metres away finds
    // nothing. The two-point ring encloses nothing either, but its one edge gives a distance.
    const Country onePoint = country("ON", {0, 50, 0, 50}, {{0, 50}});
    // The left side is the missing edge. From longitude -0.1 it would be about 11 km away, but the
    // nearest corners are over 50 km off, so nothing is found. The inside test still treats the
    // ring as closed.
    const Country open = country("OP", {0, 0, 100, 100}, {{0, 0, 100, 0, 100, 100, 0, 100}});
    // At latitude 89.99 a degree of longitude is only about 19 metres, so distance alone would
    // admit longitudes all round the pole. The widened box sets the limit: 100 plus 450 gives 550,
    // which takes in 5.5 and leaves out 5.52.
    const Country polar = squareCountry("PO", 0, 8900, 100, 8999);
    const double at20km = longitudeForKm(20, 5);
    const double at30km = longitudeForKm(30, 5);
    // Lookups take degrees with latitude first, while boxes and rings hold hundredths with
    // longitude first. Latitude 5 and longitude 5 is thus the point 500, 500 in a ring.
    const struct {
        const char* name;
        QList<Country> countries;
        double latitude, longitude;
        std::optional<QString> code;
    } cases[] = {
        {"inside", {big}, 5, 5, "BB"},
        {"on the box edge, inside the ring's even-odd count", {big}, 0, 5, "BB"},
        {"the first of two overlapping countries", {squareCountry("AA", 0, 0, 500, 500), big}, 2, 2, "AA"},
        {"an enclave after its surrounding country", {withHoles, enclave}, 5, 5, "EN"},
        {"an enclave before its surrounding country", {enclave, withHoles}, 5, 5, "EN"},
        {"a hole of no country near the border", {withHoles}, 8, 8, "BB"},
        {"a hole of no country far from the border", {wideHole}, 5, 5, std::nullopt},
        {"at sea 20 km from the coast", {big}, 5, -at20km, "BB"},
        {"at sea 30 km from the coast", {big}, 5, -at30km, std::nullopt},
        {"equally near: the first", {left, right}, 0.5, 0, "LL"},
        {"equally near, the other order", {right, left}, 0.5, 0, "RR"},
        {"a ring of two points counts for the distance", {twoPoints}, 0.5, 0.1, "TW"},
        {"a ring of one point counts for nothing", {onePoint}, 0.5, 0.001, std::nullopt},
        {"an open ring has no closing edge", {open}, 0.5, -0.1, std::nullopt},
        {"but holds what it encloses", {open}, 0.5, 0.5, "OP"},
        {"near the pole the box widens by 450 hundredths", {polar}, 89.99, 5.5, "PO"},
        {"and no further", {polar}, 89.99, 5.52, std::nullopt},
        {"longitudes are not wrapped", {squareCountry("FJ", 17900, -1700, 18000, -1600)}, -16.5, -180.5, std::nullopt},
        {"NaN latitude", {big}, std::nan(""), 5, std::nullopt},
        {"NaN longitude", {big}, 5, std::nan(""), std::nullopt},
        {"an empty table", {}, 5, 5, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotoCountries{c.countries}.code(c.latitude, c.longitude), c.code) << c.name;
}

TEST(PhotoCountries, AnUnreadableResourceGivesAnEmptyTableAndOneLine) {
    // Must exist before load() runs so that the warning is captured. The count is read after the
    // lookup as well, so a lookup in the empty table must not add a line.
    LogLines warnings("com.pellavin.widget.photos", QtWarningMsg);
    const PhotoCountries table = PhotoCountries::load(QStringLiteral(":/WidgetDataPhotos/missing.bin"));
    EXPECT_TRUE(table.countries.isEmpty());
    EXPECT_EQ(table.code(52.52, 13.405), std::nullopt);
    EXPECT_EQ(LogLines::lines().size(), 1);
}

TEST(PhotoCountries, WellKnownPlacesInTheBuiltTable) {
    const PhotoCountries& table = PhotoCountries::shared();
    EXPECT_EQ(&table, &PhotoCountries::shared());
    ASSERT_EQ(table.countries.size(), 236);
    QStringList sorted = table.codes();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(table.codes(), sorted);
    EXPECT_TRUE(table.codes().contains(QStringLiteral("XK")));
    // Because a lookup does not wrap longitudes, countries that cross the 180th meridian need
    // outlines on both sides of it. Chukotka is therefore tried at 172 and -172, and Fiji and
    // Wrangel Island at their negative longitudes.
    const struct {
        const char* name;
        double latitude, longitude;
        std::optional<QString> code;
    } cases[] = {
        {"Tbilisi", 41.7151, 44.8271, "GE"},
        {"Berlin", 52.52, 13.405, "DE"},
        {"Sydney", -33.8688, 151.2093, "AU"},
        {"Kampala", 0.3476, 32.5825, "UG"},
        {"northern Alaska", 66.0, -160.0, "US"},
        {"eastern Chukotka", 66.0, -172.0, "RU"},
        {"western Chukotka", 66.0, 172.0, "RU"},
        {"Lakeba, Fiji east of the meridian", -18.2, -178.8, "FJ"},
        {"Wrangel Island east of the meridian", 71.2, -179.5, "RU"},
        {"Pristina", 42.6629, 21.1655, "XK"},
        {"Hargeisa", 9.56, 44.065, "SO"},
        {"northern Nicosia", 35.2, 33.36, "CY"},
        {"the open Atlantic", 0, -30, std::nullopt},
        {"the South Pole", -89.9, 0, "AQ"},
    };
    for (const auto& c : cases) EXPECT_EQ(table.code(c.latitude, c.longitude), c.code) << c.name;
}

}  // namespace photo_countries_test
