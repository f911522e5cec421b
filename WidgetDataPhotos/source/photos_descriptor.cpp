// The photos source's description for the catalog and the guide, built once.
#include "WidgetDataPhotos/source/photos_source.h"

// The text is the same for every PhotosSource, because no member is read: neither the lists, the
// folder nor the cache changes it, and a source without a folder can still be described. The two
// schemas come from PhotosData and PhotoQuery, but the sentences around them are written here by
// hand, so a change of behaviour elsewhere has to be carried over. Two examples: "looked up once"
// rests on cached places with a coordinate having no age limit, and "about a kilometre" on townAt
// rounding to two decimals, 0.01 degree of latitude being about 1.1 km.
WidgetDataDescriptor PhotosSource::descriptor() const {
    // Built on the first call, which is also when the two schema functions run; C++ makes
    // simultaneous first callers wait until the object is complete. Later calls see the same
    // object until the process ends, so nothing that varies by user, locale or time may go in.
    // Adjacent literals are joined with nothing between them, so a piece that continues a sentence
    // ends with its own space. The quotes in the JSON samples are escaped for C++ only: the reader
    // sees `"order": "random"`. Filter names in the samples have to stay in step with the options
    // schema.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Photos"),
        QStringLiteral(
            "From the pictures folders the user shares with the app: the lists of photos the page asks for in its "
            "manifest, by album, date, place, favourite, rating, keyword, caption, shape or edit, in the order it asks "
            "(newest, random, spread over time\u2026). A page that asks for none gets the newest photos, a random pick, "
            "random favourites and photos taken on this day in earlier years. Every photo comes as local JPEGs ready "
            "for `<img>`."),
        PhotosData::schema(), PhotoQuery::optionsSchema(), {},
        {QStringLiteral("Photos access: the user grants it on the app's data-access page, to all pictures or to chosen "
                        "folders. The widget extension uses the app's permission."),
         QStringLiteral("An image directory that the app, the widget extension and the web view can all read: the "
                        "\"Photos\" folder of the app's container, which the page loads through the container's file "
                        "scheme."),
         QStringLiteral("To refresh while the app runs: `observeChanges` called at launch.")},
        {QStringLiteral(
             "Ask for the photos you show in the manifest, one list per thing you show, e.g. `\"photos\": { \"lists\": "
             "{ \"trip\": { \"album\": \"Tbilisi\", \"order\": \"random\", \"count\": 5 }, \"december\": { \"month\": "
             "12, \"order\": \"random\" } } }`, then read `W.data.photos.lists.trip.photos`. Every filter in a list "
             "must match. The app finds the photos on this computer; nothing about them leaves it (a `place` name is "
             "looked up once with OpenStreetMap's place search, and only the name is sent; town names are asked for "
             "positions rounded to about a kilometre). (The sample below has both a list and the standard lists, to "
             "show both.)"),
         QStringLiteral(
             "Match the request with the fewest filters: \"from my Italy album\" is `album`, \"from December\" is "
             "`month: 12` (every December) or `month: 12, mostRecent: true` (the last one), \"last 3 weeks\" is "
             "`lastDays: 21`, \"my best photos\" is `minRating: 4` or `favorite: true`, \"selfies\" or \"my "
             "screenshots album\" is `smartAlbum: \"selfies\"` / `\"screenshots\"`, \"photos taken in Tbilisi\" is "
             "`near` with Tbilisi's coordinates (or `place: \"Tbilisi\"` when you aren't sure of them). There is no "
             "filter for people or what's in a photo: say so rather than guess, and suggest an album, keyword or "
             "caption instead."),
         QStringLiteral("You don't know the user's album names. Use the name they said; if `problem` says there's no "
                        "such album, it lists the albums there are."),
         QStringLiteral("Show a photo with `<img src=\"${photo.url}\">` and `object-fit: contain`, preserving its "
                        "aspect ratio and complete frame without cropping. Arrange the tile around the photo. These "
                        "local files are the only external image files a page may load; inline data URLs and SVG are "
                        "also allowed. Use `thumbnail` for tiles smaller than about 120 pt, and `url` for anything "
                        "bigger."),
         QStringLiteral("Use `<img>` elements, not CSS `background-image`: the app waits for every `<img>` to load "
                        "before it takes the picture."),
         QStringLiteral("\"Random\" photos come from the data, never from `Math.random()`: every image on the timeline "
                        "and every tap preview must show the same photos. Random lists are picked again every hour; "
                        "the widget shows the new pick when it next reloads."),
         QStringLiteral("Lists can be shorter than asked, or empty: a new library, no favourites, nothing on this day, "
                        "or `access: \"limited\"` with few photos shared. Draw a quiet empty state (and a list's "
                        "`problem`, if it has one)."),
         QStringLiteral("`near`, `place`, `minRating`, `keyword`, `caption`, `orientation`, `edited` and `favorite: "
                        "false` look at up to the newest 20,000 photos that match the other filters. `near` and "
                        "`place` only find photos with a GPS position (not screenshots, saved images, or photos taken "
                        "with the camera's location turned off)."),
         QStringLiteral("For `onThisDay`, say how long ago: \"3 years ago\" from `takenAt` and `W.renderedAt`."),
         QStringLiteral("A tap opens neither the photo library nor one particular photo: links open only web pages "
                        "and files inside the pictures folders."),
         QStringLiteral("Photos are private: they're only ever in the user's own widget.")});
    // Hands out a copy, so a caller that edits its descriptor leaves the shared const one as it
    // was. The copy is made on each call, so a caller that needs several parts should keep one
    // result.
    return descriptor;
}
