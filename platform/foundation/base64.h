// Strict Base64: the standard alphabet only, padded
// to a multiple of four, "=" only as the last one or two characters. Line breaks, blanks and
// the URL-safe alphabet are refused.
#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

bool isStrictBase64(QStringView text);
// The decoded bytes, or none when the text is not strict Base64. The empty text is empty bytes.
std::optional<QByteArray> strictBase64Decode(QStringView text);
