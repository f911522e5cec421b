/*
 * Gives the payload records their JSON coding and flattens a payload into one photo list.
 */
#include "WidgetDataPhotos/payload/photos_data.h"

#include "WidgetDataKit/payload_coding.h"
#include "platform/foundation/text.h"

#include <algorithm>

PAYLOAD_RECORD_CODING(Photo)
PAYLOAD_RECORD_CODING(PhotoList)
PAYLOAD_RECORD_CODING(PhotosData)

QList<Photo> PhotosData::allPhotos() const {
    QList<Photo> photos;
    for (const std::optional<QList<Photo>>* list : {&recent, &random, &favorites, &onThisDay}) {
        if (*list) photos += **list;
    }
    // QMap orders its keys by UTF-16 unit, so this sort is what puts U+1F600 after U+FB01.
    QStringList names = lists.keys();
    std::sort(names.begin(), names.end(), codePointLess);
    for (const QString& name : names) photos += lists.value(name).photos;
    return photos;
}
