/*
 * Derives ids from paths by hashing, and checks the form of an id without looking it up.
 */
#include "platform/photolibrary/index/photo_ids.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/text.h"

// Normalized first, so composed and decomposed spellings of a name give one id.
QString photoLibraryId(const QString& canonicalPath) { return sha256Hex(nfc(canonicalPath)).left(32); }

bool isPhotoLibraryId(const QString& text) {
    if (text.size() != 32) return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) return false;
    return true;
}
