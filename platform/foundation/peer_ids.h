// The one check for page ids and variant ids that come from peers and files before they
// become paths or keys: letters, digits, "_" and "-"; a page id of 1 to 64 characters, a
// variant of 0 to 40. Anything else is treated as not found.
#pragma once

#include <QStringView>

#include <optional>

class QString;

bool isValidPageID(QStringView pageID);
bool isValidVariantID(QStringView variant);
// A page id with its optional variant.
bool isValidTarget(QStringView pageID, const std::optional<QString>& variant);
