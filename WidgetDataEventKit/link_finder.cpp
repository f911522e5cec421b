#include "WidgetDataEventKit/link_finder.h"

#include <QStringView>
#include <algorithm>

namespace {

// Characters that end a link wherever they stand.
bool endsLink(QChar c) {
    if (c.isSpace() || c.category() == QChar::Other_Control) return true;
    switch (c.unicode()) {
    case '<': case '>': case '"': case '`': case '{': case '}': case '|': case '\\': case '^':
    case 0x201C: case 0x201D: case 0x2018: case 0x2019: case 0x00AB: case 0x00BB:
        return true;
    default:
        return false;
    }
}

bool isSchemeChar(QChar c) {
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'+' || c == u'-' || c == u'.';
}

bool isHostChar(QChar c) { return c.isLetterOrNumber() || c == u'-'; }

// A link may not begin inside a word, an address or another link.
bool canStartAfter(QChar previous) {
    return !(previous.isLetterOrNumber() || previous == u'@' || previous == u'.' || previous == u'/' ||
             previous == u'-' || previous == u'_' || previous == u'+');
}

// Sentence punctuation at the end is not part of a link; a closing bracket is, when the link
// opened it.
qsizetype trimmedEnd(QStringView text, qsizetype begin, qsizetype end) {
    while (end > begin) {
        const QChar last = text[end - 1];
        if (QStringView(u".,;:!?'*").contains(last)) {
            --end;
            continue;
        }
        const QChar opening = last == u')' ? u'(' : last == u']' ? u'[' : QChar();
        if (!opening.isNull()) {
            const QStringView body = text.mid(begin, end - begin);
            if (body.count(opening) < body.count(last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

qsizetype linkEnd(QStringView text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && !endsLink(text[end])) ++end;
    return end;
}

// The length of a host name of two or more labels whose last label is letters only (at least
// two), from `at`; 0 when none stands there.
qsizetype hostNameLength(QStringView text, qsizetype at) {
    qsizetype position = at;
    int labels = 0;
    qsizetype lastLabelStart = at;
    while (true) {
        const qsizetype labelStart = position;
        while (position < text.size() && isHostChar(text[position])) ++position;
        if (position == labelStart || text[labelStart] == u'-' || text[position - 1] == u'-') {
            position = labelStart;
            break;
        }
        ++labels;
        lastLabelStart = labelStart;
        if (position + 1 < text.size() && text[position] == u'.' && isHostChar(text[position + 1])) {
            ++position;
            continue;
        }
        break;
    }
    if (labels < 2) return 0;
    // The position may have stepped back to just after a dot; drop it.
    qsizetype end = position;
    if (end > at && text[end - 1] == u'.') --end;
    const QStringView topLevel = text.mid(lastLabelStart, end - lastLabelStart);
    if (topLevel.size() < 2) return 0;
    for (QChar c : topLevel)
        if (!c.isLetter()) return 0;
    return end - at;
}

// The host of an absolute URL text after "scheme://": after any user information, up to the
// port, path, query or fragment.
QString hostOf(QStringView afterSlashes) {
    qsizetype authorityEnd = 0;
    while (authorityEnd < afterSlashes.size() && !QStringView(u"/?#").contains(afterSlashes[authorityEnd]))
        ++authorityEnd;
    QStringView authority = afterSlashes.left(authorityEnd);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) authority = authority.mid(at + 1);
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? QString() : authority.mid(1, close - 1).toString();
    }
    if (const qsizetype colon = authority.indexOf(u':'); colon >= 0) authority = authority.left(colon);
    return authority.toString();
}

}  // namespace

QList<FoundLink> findLinks(const QString& text) {
    QList<FoundLink> links;
    const QStringView view(text);
    qsizetype position = 0;
    while (position < view.size()) {
        if (position > 0 && !canStartAfter(view[position - 1])) {
            ++position;
            continue;
        }
        const QChar first = view[position];
        if (!(first.unicode() < 128 && first.isLetterOrNumber())) {
            ++position;
            continue;
        }

        // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
        qsizetype schemeEnd = position;
        bool dotted = false;
        while (schemeEnd < view.size() && isSchemeChar(view[schemeEnd])) {
            dotted = dotted || view[schemeEnd] == u'.';
            ++schemeEnd;
        }
        if (first.isLetter() && schemeEnd < view.size() && view[schemeEnd] == u':') {
            const QStringView scheme = view.mid(position, schemeEnd - position);
            const bool hierarchical = view.mid(schemeEnd + 1).startsWith(u"//");
            const bool opaque = scheme.compare(u"mailto", Qt::CaseInsensitive) == 0 ||
                                scheme.compare(u"tel", Qt::CaseInsensitive) == 0;
            if (hierarchical || opaque) {
                const qsizetype bodyStart = schemeEnd + 1 + (hierarchical ? 2 : 0);
                const qsizetype end = trimmedEnd(view, position, linkEnd(view, bodyStart));
                if (end > bodyStart) {
                    links.append(FoundLink{view.mid(position, end - position).toString(), scheme.toString(),
                                           hierarchical ? hostOf(view.mid(bodyStart, end - bodyStart)) : QString()});
                    position = end;
                    continue;
                }
            }
        }

        // A host name without a scheme: "www." hosts, or any host name followed by a path. It
        // needs a dot, in the run just read or after it.
        const bool mayBeHost = dotted || (schemeEnd < view.size() && isHostChar(view[schemeEnd]));
        if (const qsizetype hostLength = mayBeHost ? hostNameLength(view, position) : 0; hostLength > 0) {
            const qsizetype hostEnd = position + hostLength;
            const QStringView host = view.mid(position, hostLength);
            const bool www = host.startsWith(u"www.", Qt::CaseInsensitive);
            const bool withPath = hostEnd < view.size() && view[hostEnd] == u'/';
            if (www || withPath) {
                const qsizetype end = std::max(hostEnd, trimmedEnd(view, position, linkEnd(view, hostEnd)));
                links.append(FoundLink{QStringLiteral("http://") + view.mid(position, end - position).toString(),
                                       QStringLiteral("http"), host.toString()});
                position = end;
                continue;
            }
        }
        // No link starts inside the run just read: each of its characters follows a letter,
        // digit, ".", "-" or "+".
        position = schemeEnd;
    }
    return links;
}
