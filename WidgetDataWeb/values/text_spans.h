// Two small text scans the web rules share: replacing delimited spans (placeholders, comments)
// and trimming blanks without touching line breaks.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace web {

// Every span from `open` to the first `close` after it replaced by `fill` of the text between,
// in one scan from the left: inserted text is never scanned again, and the scan stops at the
// first opener without a closer after it, leaving the rest as written. Linear in the length.
QString replacingSpans(QStringView text, QStringView open, QStringView close,
                       const std::function<QString(QStringView inside)>& fill);
// Spaces and tabs trimmed from both ends; line breaks stay.
QString trimmedOfBlanks(QStringView text);

}  // namespace web
