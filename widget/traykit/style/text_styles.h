// The named text styles of every screen, in points (a point is a device-independent pixel), and
// the family whose digits all have one width.
#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace traykit {

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2,
};

// The style's size in points: 26, 22, 17, 15, 13, 11, 13, 12, 10, 10, 10.
double textStylePoints(TextStyle style);
// The style's font at a weight (the headline is bold unless a weight is given).
QFont textStyleFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
// The system font at a size in points and a weight.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);
// A family whose figures are tabular, for numbers that change in place.
QString tabularDigitsFamily();
// The font with that family (size and weight kept).
QFont withTabularDigits(QFont font);

}  // namespace traykit
