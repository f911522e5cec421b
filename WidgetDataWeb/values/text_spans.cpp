/*
 * Copies a text in one left-to-right pass with its delimited spans swapped for computed text, and
 * separately cuts blanks off both ends.
 */
#include "WidgetDataWeb/values/text_spans.h"

namespace web {

namespace {

// Category Separator_Space also covers the no-break space; the line and paragraph separators
// belong to other categories and stay.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}  // namespace

QString replacingSpans(QStringView text, QStringView open, QStringView close,
                       const std::function<QString(QStringView inside)>& fill) {
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0) break;
        // The closer is sought past the whole opener, so the two cannot overlap: "<!-->" holds no
        // complete "<!--" to "-->" span.
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0) break;
        out += text.sliced(from, start - from);
        out += fill(text.sliced(start + open.size(), end - start - open.size()));
        from = end + close.size();
    }
    out += text.sliced(from);
    return out;
}

QString trimmedOfBlanks(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start))) ++start;
    while (end > start && isBlank(text.at(end - 1))) --end;
    return text.sliced(start, end - start).toString();
}

}  // namespace web
