// The photos payload for previews, the gallery's sample mode and the guide: four default lists
// and a list "trip" of small SVG landscapes, dated around the context's now.
#pragma once

#include "WidgetDataPhotos/payload/photos_data.h"
#include "platform/foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

struct WidgetDataContext;

struct SampleTheme {
    QString name;
    QString top;     // "#RRGGBB"
    QString bottom;
    QString ground;
    std::optional<QString> sun;
    bool portrait = false;

    // The nine themes in table order; a name outside them gives the first.
    static const QList<SampleTheme>& all();
    static const SampleTheme& named(const QString& name);
};

// The landscape as SVG text.
QString sampleSVG(const SampleTheme& theme);
// "data:image/svg+xml," and the percent-encoded SVG text.
QString samplePicture(const SampleTheme& theme);
Photo samplePhoto(const SampleTheme& theme, Instant date, bool favorite,
                  const std::optional<QString>& caption = std::nullopt);
// The start of today moved back `yearsBack` years in the context's calendar (today's start when
// it cannot), plus `hour` hours.
Instant sampleDate(int yearsBack, int hour, const WidgetDataContext& context);

// The sample payload; the same for the type-level and the configured sample.
PhotosData samplePhotosData(const WidgetDataContext& context);
