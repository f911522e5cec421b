/*
 * Builds a complete photos payload without a photo library. A theme's colours become a small SVG
 * landscape, the SVG becomes a data URL, and the URL goes into a photo record; samplePhotosData
 * drives these steps for each list it fills. Pictures, names and counts are fixed, and only the
 * dates follow the context, so even the list called random holds the same photos in the same
 * order.
 */
#include "WidgetDataPhotos/payload/photos_sample.h"

#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/query/date_predicates.h"

#include <QUrl>
#include <cmath>

// Built once, on the first call, and kept for the life of the process, so references to its themes
// stay valid. The first entry is also the fallback of named().
const QList<SampleTheme>& SampleTheme::all() {
    static const QList<SampleTheme> themes = {
        {QStringLiteral("sunset"), QStringLiteral("#2B1B4A"), QStringLiteral("#F28C5A"), QStringLiteral("#3A2438"), QStringLiteral("#FFD27A"), false},
        {QStringLiteral("coffee"), QStringLiteral("#6B4A36"), QStringLiteral("#C89B72"), QStringLiteral("#3B2A20"), std::nullopt, true},
        {QStringLiteral("beach"), QStringLiteral("#59B7E8"), QStringLiteral("#CDEBF7"), QStringLiteral("#E9D3A6"), QStringLiteral("#FFF4C2"), false},
        {QStringLiteral("forest"), QStringLiteral("#9CC7B4"), QStringLiteral("#E4EFE3"), QStringLiteral("#2F5B3F"), std::nullopt, true},
        {QStringLiteral("mountains"), QStringLiteral("#3E6FA8"), QStringLiteral("#BFD6EE"), QStringLiteral("#56606E"), QStringLiteral("#FFFFFF"), false},
        {QStringLiteral("city"), QStringLiteral("#0E1630"), QStringLiteral("#3A3F7A"), QStringLiteral("#15182A"), QStringLiteral("#F4F1D0"), false},
        {QStringLiteral("flowers"), QStringLiteral("#F6C7D6"), QStringLiteral("#FDEBEF"), QStringLiteral("#6C9A4A"), std::nullopt, true},
        {QStringLiteral("snow"), QStringLiteral("#AFC4DA"), QStringLiteral("#F2F6FA"), QStringLiteral("#FFFFFF"), std::nullopt, false},
        {QStringLiteral("lake"), QStringLiteral("#E9A46C"), QStringLiteral("#F6DDB3"), QStringLiteral("#3F6E86"), QStringLiteral("#FFE3A3"), false},
    };
    return themes;
}

// A misspelt name gives the sunset instead of an error, so check new calls against the table.
const SampleTheme& SampleTheme::named(const QString& name) {
    for (const SampleTheme& theme : all())
        if (theme.name == name) return theme;
    return all().first();
}

QString sampleSVG(const SampleTheme& theme) {
    const int w = theme.portrait ? 300 : 400;
    const int h = theme.portrait ? 400 : 300;
    // The horizon lies 68 % down: y is 204 in a landscape picture (h = 300) and 272 in a portrait
    // one (h = 400).
    const double horizon = h * 0.68;
    const int y = int(horizon);
    const auto n = [](qint64 value) { return QString::number(value); };
    QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 ") + n(w) + QLatin1Char(' ') + n(h) +
                  QStringLiteral("'>");
    // SVG paints in document order, so sky, sun and ground must be appended in this sequence.
    svg += QStringLiteral("<defs><linearGradient id='s' x2='0' y2='1'><stop offset='0' stop-color='") + theme.top +
           QStringLiteral("'/><stop offset='1' stop-color='") + theme.bottom +
           QStringLiteral("'/></linearGradient></defs>");
    svg += QStringLiteral("<rect width='") + n(w) + QStringLiteral("' height='") + n(h) + QStringLiteral("' fill='url(#s)'/>");
    if (theme.sun) {
        // In a 400 by 300 picture the centre is (266, 112) and the radius 33, all cut to whole
        // numbers.
        svg += QStringLiteral("<circle cx='") + n(qint64(std::trunc(2.0 * w / 3))) + QStringLiteral("' cy='") +
               n(qint64(std::trunc(0.55 * horizon))) + QStringLiteral("' r='") + n(qint64(std::trunc(w / 12.0))) +
               QStringLiteral("' fill='") + *theme.sun + QStringLiteral("'/>");
    }
    // Two joined curves form the hills. For 400 by 300 the path starts at (0, 204), bends through
    // control point (100, 167) to (200, 204), and T mirrors that control point on the way to (400,
    // 186). V and H then close the shape along the bottom edge.
    svg += QStringLiteral("<path d='M0 ") + n(y) + QStringLiteral(" Q") + n(w / 4) + QLatin1Char(' ') + n(y - h / 8) +
           QLatin1Char(' ') + n(w / 2) + QLatin1Char(' ') + n(y) + QStringLiteral(" T") + n(w) + QLatin1Char(' ') +
           n(y - h / 16) + QStringLiteral(" V") + n(h) + QStringLiteral(" H0Z' fill='") + theme.ground +
           QStringLiteral("'/></svg>");
    return svg;
}

// The `#` of the colours is not among the kept characters and becomes %23; left bare it would
// start a URL fragment and cut the picture off.
QString samplePicture(const SampleTheme& theme) {
    // Letters, digits and - . _ ~ stay as the encoder's unreserved set; these join them.
    const QByteArray encoded = QUrl::toPercentEncoding(sampleSVG(theme), QByteArrayLiteral("'=/:,;()"));
    return QStringLiteral("data:image/svg+xml,") + QString::fromLatin1(encoded);
}

// The id depends on the theme alone, so the city photo is "sample-city" in each list that holds
// it.
Photo samplePhoto(const SampleTheme& theme, Instant date, bool favorite, const std::optional<QString>& caption) {
    Photo photo;
    photo.id = QStringLiteral("sample-") + theme.name;
    photo.url = samplePicture(theme);
    // One vector picture serves both renditions because it scales to either size.
    photo.thumbnail = photo.url;
    // Keeps the 4:3 or 3:4 ratio of the SVG's viewBox, so a layout computed from these numbers
    // fits the picture.
    photo.width = theme.portrait ? 3024 : 4032;
    photo.height = theme.portrait ? 4032 : 3024;
    photo.takenAt = date.millisecondsSince1970();
    photo.favorite = favorite;
    // Five stars agree with the payload's definition of a favourite; other samples stay unrated.
    if (favorite) photo.rating = 5;
    photo.caption = caption;
    return photo;
}

Instant sampleDate(int yearsBack, int hour, const WidgetDataContext& context) {
    const Instant today = context.startOfToday();
    // Steps in calendar years, not in 365-day blocks, so leap years don't shift the date away from
    // today's.
    const Instant day = addingYears(context.calendar, today, -yearsBack).value_or(today);
    // Adds elapsed hours (10 gives 36 000 s), so on a day when the clocks change the wall-clock
    // hour can differ.
    return day.addingSeconds(hour * 3600.0);
}

PhotosData samplePhotosData(const WidgetDataContext& context) {
    // Lets the calls below count days backwards: at(1, 19, 42) passes -1 for yesterday at 19:42.
    const auto at = [&](int daysAgo, int hour, int minute) { return sampleTime(context, -daysAgo, hour, minute); };
    const auto theme = [](const char* name) { return SampleTheme::named(QString::fromLatin1(name)); };
    PhotosData data;
    data.count = 4812;
    data.access = QStringLiteral("full");
    // Rounds down to a full hour since 1970: 10 000 s becomes 2 * 3600 = 7200 s, stored as 7 200
    // 000 ms.
    data.shuffledAt = Instant{std::floor(context.now.secondsSince1970 / 3600) * 3600}.millisecondsSince1970();
    data.recent = QList<Photo>{
        samplePhoto(theme("sunset"), at(0, 12, 58), false),
        samplePhoto(theme("coffee"), at(0, 9, 14), false),
        samplePhoto(theme("beach"), at(1, 19, 42), true),
        samplePhoto(theme("forest"), at(2, 16, 5), false),
    };
    data.random = QList<Photo>{
        samplePhoto(theme("mountains"), at(412, 11, 20), false),
        samplePhoto(theme("city"), at(87, 18, 3), true),
        samplePhoto(theme("flowers"), at(1320, 8, 45), false),
        samplePhoto(theme("snow"), at(29, 15, 30), false),
    };
    // City and beach repeat the dates they have in the lists above, so each is the same photo seen
    // twice.
    data.favorites = QList<Photo>{
        samplePhoto(theme("city"), at(87, 18, 3), true),
        samplePhoto(theme("beach"), at(1, 19, 42), true),
        samplePhoto(theme("lake"), at(730, 10, 12), true),
    };
    // One, three and six years back: the most recent year comes first, as the field's description
    // promises.
    data.onThisDay = QList<Photo>{
        samplePhoto(theme("lake"), sampleDate(1, 10, context), true),
        samplePhoto(theme("flowers"), sampleDate(3, 14, context), false),
        samplePhoto(theme("mountains"), sampleDate(6, 17, context), false),
    };
    PhotoList trip;
    trip.photos = {
        samplePhoto(theme("mountains"), at(128, 11, 20), false, QStringLiteral("Old town from Narikala")),
        samplePhoto(theme("city"), at(129, 18, 3), true),
        samplePhoto(theme("lake"), at(131, 10, 12), false),
    };
    trip.matched = 64;
    data.lists.insert(QStringLiteral("trip"), trip);
    return data;
}
