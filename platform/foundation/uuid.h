// Fresh identifiers in the form the documents store: 36 upper-case characters, no braces.
#pragma once

#include <QString>

QString freshUUIDString();
// Whether the text is a UUID in that 36-character form (either case).
bool isUUIDString(const QString& text);
