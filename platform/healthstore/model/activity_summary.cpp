/*
 * Turns day components into zero-padded text and back, refusing what is no calendar date, and
 * tells which characteristic identifiers count as coded.
 */
#include "platform/healthstore/model/activity_summary.h"
#include "platform/healthstore/model/characteristics.h"

#include <QDate>
#include <QRegularExpression>

namespace healthstore {

// Within 1 to 9999 text() has exactly four year digits, so sorting texts sorts days.
bool DayComponents::isValid() const { return QDate(year, month, day).isValid() && year >= 1 && year <= 9999; }

QString DayComponents::text() const {
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

std::optional<DayComponents> DayComponents::fromText(const QString& text) {
    // Checks the shape only: "2024-2-3" fails here, while "2023-02-29" matches and is refused by
    // isValid().
    static const QRegularExpression form(QStringLiteral(R"(^(\d{4})-(\d\d)-(\d\d)$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const DayComponents day{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    if (!day.isValid()) return std::nullopt;
    return day;
}

bool characteristic::isCoded(const QString& identifier) {
    for (const char* coded : {biologicalSex, bloodType, fitzpatrickSkinType, wheelchairUse, activityMoveMode})
        if (identifier == QLatin1String(coded)) return true;
    return false;
}

}  // namespace healthstore
