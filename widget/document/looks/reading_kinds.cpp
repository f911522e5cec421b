/*
 * Works out whether a bound value acts as a number, a text, a time of day or a weekday, reads
 * numbers out of written text, and combines both into a starting condition. The kind picks the
 * test; for numbers, the threshold comes from the current reading or else a catalog example,
 * raised to the next round step. Facts about fields come from the catalogs the caller passes in,
 * and a field they do not know counts as text. A separate helper lowers the first letter of a
 * text.
 */
#include "widget/document/looks/reading_kinds.h"

#include "platform/foundation/numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace document {

namespace {

// Dates and times in a web answer count as plain numbers, so such a binding gets a number
// condition and not one for times or weekdays.
bool isAnswerNumberKind(const QString& kind) {
    static const QStringList kinds{QStringLiteral("number"), QStringLiteral("rate"),  QStringLiteral("money"),
                                   QStringLiteral("percent"), QStringLiteral("year"), QStringLiteral("date"),
                                   QStringLiteral("time")};
    return kinds.contains(kind);
}

ReadingKind webReadingKind(const DataBinding& binding, const ReadingCatalogs& catalogs) {
    if (!binding.web)
        return ReadingKind::text;
    const WebPick& pick = *binding.web;
    if (pick.summary) {
        switch (*pick.summary) {
        case WebSummary::count:
        case WebSummary::average:
        case WebSummary::total:
        case WebSummary::change:
        case WebSummary::changePercent:
        case WebSummary::updated:
            return ReadingKind::number;
        case WebSummary::status:
            return ReadingKind::text;
        // These four do not settle the kind themselves, so the decision moves on to the field
        // below.
        case WebSummary::first:
        case WebSummary::last:
        case WebSummary::highest:
        case WebSummary::lowest:
            break;
        }
    }
    // A pick without a field is a number, whether it has no summary or one of the four that left
    // the switch.
    if (!pick.field)
        return ReadingKind::number;
    const std::optional<QString> kind = catalogs.answerFieldKind(pick);
    if (!kind)
        return ReadingKind::text;
    return isAnswerNumberKind(*kind) ? ReadingKind::number : ReadingKind::text;
}

// A character outside the 16-bit range takes two units, which are joined before the test because
// half a pair has no case of its own. A position past the end gives false.
bool isUpperCodePoint(const QString& text, qsizetype at) {
    if (at >= text.size())
        return false;
    char32_t codePoint = text.at(at).unicode();
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        codePoint = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    return QChar::isUpper(codePoint);
}

qsizetype codePointLength(const QString& text, qsizetype at) {
    if (at < text.size() && text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return 2;
    return 1;
}

}  // namespace

bool itemFieldReadsNumber(const ItemFieldFacts& field) {
    static const QStringList wordy{QStringLiteral("event.duration"), QStringLiteral("workout.duration"),
                                   QStringLiteral("workout.pace")};
    static const QStringList numberGroups{QStringLiteral("Numbers"), QStringLiteral("Move"),
                                          QStringLiteral("Exercise"), QStringLiteral("Stand")};
    static const QStringList numberIDs{QStringLiteral("reading.value"), QStringLiteral("reading.number"),
                                       QStringLiteral("hour.temperature"), QStringLiteral("wday.high"),
                                       QStringLiteral("wday.low")};
    // Tested first, so these ids stay text whatever their group or kind would say.
    if (wordy.contains(field.id))
        return false;
    if (field.kind == QLatin1String("progress"))
        return true;
    if (numberGroups.contains(field.group))
        return true;
    return numberIDs.contains(field.id);
}

ReadingKind readingKind(const DataBinding& binding, const ReadingCatalogs& catalogs) {
    // Scope is tested before the field name, so an item field is looked up among the item fields
    // even if its id is "web". Time of day and weekday can come from the data catalog alone.
    if (binding.scope == Scope::item) {
        const std::optional<ItemFieldFacts> field = catalogs.itemField(binding.field);
        return field && itemFieldReadsNumber(*field) ? ReadingKind::number : ReadingKind::text;
    }
    if (binding.field == QLatin1String("web"))
        return webReadingKind(binding, catalogs);
    const std::optional<DataFieldFacts> field = catalogs.dataField(binding.field);
    return field ? field->conditionKind : ReadingKind::text;
}

std::optional<double> readNumber(const QString& text, const QLocale& locale) {
    // The match starts at the first digit, with a sign directly before it if there is one. An
    // ordinary space ends it, so "1 234" reads as 1, while the same text with a no-break space
    // reads as 1234.
    static const QRegularExpression pattern(QStringLiteral("[-+\u2212]?\\d[\\d.,\u00A0\u202F']*"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString grouping = locale.groupSeparator();
    if (grouping.isEmpty())
        grouping = QStringLiteral(",");
    QString decimal = locale.decimalPoint();
    if (decimal.isEmpty())
        decimal = QStringLiteral(".");

    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(0);
    number.replace(QChar(0x2212), QLatin1Char('-'));
    number.remove(QChar(0x00A0));
    number.remove(QChar(0x202F));
    number.remove(QLatin1Char('\''));
    const bool groupingIsVisible =
        std::any_of(grouping.cbegin(), grouping.cend(), [](QChar c) { return !c.isSpace(); });
    // Grouping has to go before the decimal mark becomes a point. In German "1.234,5" turns into
    // "1234,5" and then "1234.5"; in the opposite order both points would be removed, leaving
    // 12345.
    if (groupingIsVisible)
        number.remove(grouping);
    if (decimal != QLatin1String("."))
        number.replace(decimal, QStringLiteral("."));
    // The pattern also takes in punctuation that follows the number: in en-US "8,412." has become
    // "8412." by now and loses its point here.
    while (number.endsWith(QLatin1Char('.')) || number.endsWith(QLatin1Char(',')))
        number.chop(1);
    // What is left holds only a sign, digits, points and commas; the strict reader takes it
    // whole or not at all.
    return readCNumber(number);
}

// Catalog examples are read as en_US whatever locale the caller uses, so the same binding gives
// the same sample for each user. A Health sample is already a number and goes before the example
// text.
std::optional<double> sampleNumber(const DataBinding& binding, const ReadingCatalogs& catalogs) {
    const QLocale english(QStringLiteral("en_US"));
    if (binding.scope == Scope::item) {
        const std::optional<ItemFieldFacts> field = catalogs.itemField(binding.field);
        return field ? readNumber(field->example, english) : std::nullopt;
    }
    const std::optional<DataFieldFacts> field = catalogs.dataField(binding.field);
    if (!field)
        return std::nullopt;
    if (field->healthSample)
        return field->healthSample;
    return readNumber(field->example, english);
}

// Finds the power of ten at or below the value, then takes the first of its multiples 2, 5 and 10
// that is larger. For 1500 the power is 1000 and the result 2000. The comparisons are strict, so
// 200, already a step, moves on to 500. Writing the guard as !(value > 0) also catches NaN.
double nextStepAbove(double value) {
    if (!(value > 0) || !std::isfinite(value))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    if (value < 2 * power)
        return 2 * power;
    if (value < 5 * power)
        return 5 * power;
    return 10 * power;
}

Condition suggestedCondition(const DataBinding& binding, const std::optional<Reading>& reading,
                             const ReadingCatalogs& catalogs, const QLocale& locale) {
    Condition condition;
    condition.binding = binding;
    switch (readingKind(binding, catalogs)) {
    case ReadingKind::text:
        if (!reading || reading->none || reading->text.isEmpty()) {
            condition.test = ConditionTest::hasValue;
        } else {
            condition.test = ConditionTest::is;
            condition.text = reading->text;
        }
        return condition;
    // The current reading plays no part in the conditions for times and weekdays.
    case ReadingKind::timeOfDay:
        condition.test = ConditionTest::after;
        condition.number = 1080;
        return condition;
    case ReadingKind::weekday:
        condition.test = ConditionTest::onDays;
        condition.days = QList<int>{0, 6};
        return condition;
    case ReadingKind::number:
        break;
    }
    // Tries the reading's number, then a number in its text, then the sample, and finally 0, which
    // gives the threshold 1. A reading of 8412 proposes "above 10000", so for a finite value the
    // condition does not hold yet when it is proposed.
    std::optional<double> current;
    if (reading)
        current = reading->number ? reading->number : readNumber(reading->text, locale);
    if (!current)
        current = sampleNumber(binding, catalogs);
    condition.test = ConditionTest::above;
    condition.number = nextStepAbove(current.value_or(0));
    return condition;
}

QString leadingLowercased(const QString& text) {
    if (text.isEmpty())
        return text;
    // Measured in units, so that the cut below does not split a surrogate pair. "A day" becomes "a
    // day", because the second character is a space and not a capital.
    const qsizetype firstLength = codePointLength(text, 0);
    const bool firstUpper = isUpperCodePoint(text, 0);
    if (firstUpper && firstLength == text.size())
        return text;
    if (firstUpper && isUpperCodePoint(text, firstLength))
        return text;
    return text.left(firstLength).toLower() + text.mid(firstLength);
}

}  // namespace document
