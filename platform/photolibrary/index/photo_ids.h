// Photo and album ids: the first 32 hexadecimal digits of SHA-256 of the canonical absolute path
// in NFC. Stable across restarts and the same whichever grant reaches the file; an id is only
// ever looked up in the index, never turned back into a path.
#pragma once

#include <QString>

QString photoLibraryId(const QString& canonicalPath);
// Whether a text has the form of an id (32 lower-case hexadecimal digits).
bool isPhotoLibraryId(const QString& text);
