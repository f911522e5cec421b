// The country of a position, from the border table compiled into the module
// (":/WidgetDataPhotos/countries.bin", made at build time from the pinned borders package):
// the country whose rings hold the position or, failing that, the one whose border is nearest
// and at most 25 km away. Coordinates are whole hundredths of a degree.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>

class QByteArray;

struct PhotoCountries {
    struct Country {
        // Two bytes read as UTF-8 ("AR"); bad bytes become U+FFFD.
        QString code;
        // Least longitude, least latitude, greatest longitude, greatest latitude.
        std::array<qint32, 4> box{};
        // Each ring's points as x0, y0, x1, y1, … (longitude and latitude).
        QList<QList<qint32>> rings;

        // Whether the rings hold the point (hundredths of a degree) by the even-odd rule over all
        // rings together, each closed from its last point to its first; rings of fewer than
        // three points hold nothing.
        bool contains(double x, double y) const;
        friend bool operator==(const Country&, const Country&) = default;
    };

    // In resource order.
    QList<Country> countries;

    // How far outside every border a position may lie and still get the nearest country.
    static constexpr double nearKm = 25;

    // The process's table, loaded on first use (safely from several threads) and read-only
    // afterwards; empty when the resource is missing or unreadable.
    static const PhotoCountries& shared();
    // The table of the resource file at `path`; empty, with one log line, when it cannot be read.
    static PhotoCountries load(const QString& path);
    // Never fails: a file that ends early gives the complete records (and the complete rings and
    // points of the last one); a bad header or no records give none.
    static QList<Country> parse(const QByteArray& bytes);

    // The code of the country at the position (degrees, north and east positive); none when no
    // country holds it or lies within 25 km, and for NaN. Longitudes are not wrapped.
    std::optional<QString> code(double latitude, double longitude) const;
    // Every record's code, in resource order.
    QStringList codes() const;

    friend bool operator==(const PhotoCountries&, const PhotoCountries&) = default;
};
