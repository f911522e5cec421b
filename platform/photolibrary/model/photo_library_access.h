// The photo library's authorisation states, worked out at every call from the grant and the
// folders (library/photo_library.cpp).
#pragma once

#include <QString>
#include <optional>

enum class PhotoLibraryAccess { notDetermined, restricted, denied, authorized, limited };

// "notDetermined", "restricted", "denied", "authorized", "limited".
QString rawText(PhotoLibraryAccess access);
std::optional<PhotoLibraryAccess> photoLibraryAccessFromRawText(const QString& text);

// Whether the state lets the library read pictures.
inline bool canRead(PhotoLibraryAccess access) {
    return access == PhotoLibraryAccess::authorized || access == PhotoLibraryAccess::limited;
}
