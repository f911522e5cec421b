#include "widget/traykit/style/text_styles.h"

#include <QStringList>

#include <cmath>

namespace traykit {

double textStylePoints(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle: return 26;
    case TextStyle::title: return 22;
    case TextStyle::title2: return 17;
    case TextStyle::title3: return 15;
    case TextStyle::headline: return 13;
    case TextStyle::subheadline: return 11;
    case TextStyle::body: return 13;
    case TextStyle::callout: return 12;
    case TextStyle::footnote: return 10;
    case TextStyle::caption: return 10;
    case TextStyle::caption2: return 10;
    }
    return 13;
}

QFont systemFont(double points, QFont::Weight weight) {
    QFont font;
    // Whole sizes as pixel sizes; fractional ones (9.5) through the point size at 96 dots per inch.
    if (points == std::floor(points))
        font.setPixelSize(int(points));
    else
        font.setPointSizeF(points * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

QFont textStyleFont(TextStyle style, std::optional<QFont::Weight> weight) {
    const QFont::Weight standard = style == TextStyle::headline ? QFont::Bold : QFont::Normal;
    return systemFont(textStylePoints(style), weight.value_or(standard));
}

// DejaVu Sans, the pinned sans family, draws every figure one width.
QString tabularDigitsFamily() { return QStringLiteral("DejaVu Sans"); }

QFont withTabularDigits(QFont font) {
    font.setFamilies(QStringList{tabularDigitsFamily()});
    return font;
}

}  // namespace traykit
