/*
 * Turns access states into texts and back through one shared table.
 */
#include "platform/photolibrary/model/photo_library_access.h"

#include <array>

namespace {
// Order must match the enum, because a state's number is its index here.
constexpr std::array texts = {"notDetermined", "restricted", "denied", "authorized", "limited"};
}

QString rawText(PhotoLibraryAccess access) { return QString::fromLatin1(texts[size_t(access)]); }

std::optional<PhotoLibraryAccess> photoLibraryAccessFromRawText(const QString& text) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (text == QLatin1String(texts[i])) return PhotoLibraryAccess(i);
    return std::nullopt;
}
