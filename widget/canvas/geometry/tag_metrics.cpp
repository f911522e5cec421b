/*
 * Estimates how large a name tag will be by measuring its text in the tag font and adding fixed
 * allowances. tagPillSize treats a single title, parts on one line and parts stacked one per line
 * as separate cases.
 */
#include "widget/canvas/geometry/tag_metrics.h"

#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace canvas {

QFont tagFont() { return traykit::systemFont(9, QFont::ExtraBold); }

double tagTextWidth(const QString& text, const QFont& font) {
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 1;
}

double tagLineHeight(const QFont& font) {
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
}

QSizeF tagPillSize(const QList<TagPart>& parts, bool stacked) {
    const QFont font = tagFont();
    const double line = tagLineHeight(font);
    const qsizetype n = parts.size();
    // An empty path is measured as an empty title, since first() must not be called on an empty
    // list.
    if (n < 2) return {tagTextWidth(n == 0 ? QString() : parts.first().title, font) + 14, line + 5};
    const double separator = tagTextWidth(QStringLiteral("›"), font);
    QList<double> widths;
    widths.reserve(n);
    for (const TagPart& part : parts) widths.append(tagTextWidth(part.title, font));
    // The last part never counts as a chip, even when it has an id.
    qsizetype chips = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        if (parts[i].id) ++chips;
    if (stacked) {
        double widest = widths[0] + 8;
        for (qsizetype i = 1; i < n; ++i) widest = std::max(widest, widths[i] + 8 + separator + 6);
        return {10 + widest, double(n) * line + 2.0 * double(chips) + 6};
    }
    double sum = 8.0 * double(chips);
    for (const double width : widths) sum += width;
    // Titles 20, 30 and 40 wide with a separator of 6 and two chips give 20 + 106 + 10 = 136.
    return {(separator + 4) * double(n - 1) + sum + 10, line + 6};
}

}  // namespace canvas
