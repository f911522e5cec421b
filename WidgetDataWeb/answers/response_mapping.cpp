// Judging statuses and explaining error messages, and the mapping's coding.
#include "WidgetDataWeb/answers/response_mapping.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/web_coding.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace web {

namespace {

// ASCII digits only, because toInt below does not read the digits of other scripts.
bool isDigit(QChar character) { return character >= u'0' && character <= u'9'; }

// "$" and digits: the longest run of the digits that names a group stands for that group's
// text (empty when it took no part); "$" before anything else stays. "\" makes the next
// character literal and is dropped, also at the very end.
QString filledSay(const QString& say, const QRegularExpressionMatch& match, int groupCount) {
    QString filled;
    filled.reserve(say.size());
    for (qsizetype at = 0; at < say.size(); ++at) {
        const QChar character = say.at(at);
        if (character == u'\\') {
            // Stepping over the escaped character here keeps it from being examined again, so
            // "\$1" comes out as a plain "$1".
            if (at + 1 < say.size()) filled.append(say.at(++at));
            continue;
        }
        if (character == u'$') {
            qsizetype end = at + 1;
            while (end < say.size() && isDigit(say.at(end))) ++end;
            qsizetype taken = 0;
            int group = -1;
            // Longer runs are tried first. With one group, "$12" fails as 12, succeeds as 1, and
            // the "2" is then copied as ordinary text. "$0" gives the whole match, and a run too
            // large for an int fails the conversion and is shortened likewise.
            for (qsizetype length = end - at - 1; length > 0; --length) {
                bool ok = false;
                const int number = say.mid(at + 1, length).toInt(&ok);
                if (ok && number <= groupCount) {
                    taken = length;
                    group = number;
                    break;
                }
            }
            if (group >= 0) {
                filled.append(match.captured(group));
                // This lands on the last digit used, and the loop's own step moves past it.
                at += taken;
                continue;
            }
        }
        filled.append(character);
    }
    return filled;
}

}  // namespace

bool ResponseMapping::isSuccess(qint64 status) const {
    // A set that is present replaces the usual range entirely, so an empty set makes no status a
    // success.
    if (successStatusCodes) return successStatusCodes->contains(status);
    return status >= 200 && status <= 299;
}

bool ResponseMapping::shouldRetry(qint64 status) const {
    return status == 429 || (retryStatusCodes && retryStatusCodes->contains(status));
}

QString ResponseMapping::explain(const QString& message) const {
    for (const Explanation& explanation : explanations) {
        const QRegularExpression pattern(explanation.pattern, QRegularExpression::CaseInsensitiveOption |
                                                                  QRegularExpression::UseUnicodePropertiesOption);
        // A pattern that does not compile is passed over, so the explanations after it still get
        // their turn. List order decides between several that match, so a narrow pattern belongs
        // before a broad one.
        if (!pattern.isValid()) continue;
        const QRegularExpressionMatch match = pattern.match(message);
        if (match.hasMatch()) return filledSay(explanation.say, match, pattern.captureCount());
    }
    return message;
}

const ResponseMapping& ResponseMapping::standard() {
    // The values follow the declaration order of the members: success statuses, message paths,
    // explanations, retry statuses. With both sets absent, 200 to 299 succeed and only 429 is
    // asked again.
    static const ResponseMapping shared{std::nullopt,
                                        {QStringLiteral("error.message"), QStringLiteral("message"), QStringLiteral("error")},
                                        {},
                                        std::nullopt};
    return shared;
}

PAYLOAD_RECORD_CODING(ResponseMapping::Explanation)
PAYLOAD_RECORD_CODING(ResponseMapping)

}  // namespace web
