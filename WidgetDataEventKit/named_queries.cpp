/*
 * Shared steps for options that hold queries under names the page's author chose, such as
 * `reminders.lists`. They take the object of entries out of the options, check and order the
 * names, and word each problem with the path where it stands. The optional-field readers at the
 * end serve the fromJson functions of the queries: an absent key is fine, a value of the wrong
 * type is a failure.
 */
#include "WidgetDataEventKit/named_queries.h"

#include "WidgetDataKit/schema.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"

#include <QJsonArray>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

// The pattern is anchored at both ends, so the whole name must fit: 1 to 40 characters. "1st" and
// the empty name fail.
bool isUsableQueryName(const QString& name) {
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]{0,39}")));
    return rule.match(name).hasMatch();
}

QStringList wholeOptionsProblems(const QJsonValue& options, const NamedQuerySection& section) {
    QStringList problems;
    if (!section.optionsSchema) return problems;
    for (const QString& sentence : section.optionsSchema->validate(options)) {
        // Problems inside a single entry are left out here; one about the member itself, "$.lists"
        // with no dot after it, stays.
        if (sentence.startsWith(QLatin1String("$.lists.")) || sentence.startsWith(QLatin1String("$.days."))) continue;
        QString replaced = sentence;
        problems.append(replaced.replace(QLatin1Char('$'), section.sourceKey));
    }
    return problems;
}

std::optional<QJsonObject> namedQueryEntries(const QJsonValue& options, const NamedQuerySection& section) {
    if (!options.isObject()) return std::nullopt;
    // A missing key gives an undefined value, which the next test turns into "no entries"; an
    // empty object still comes back as an empty object.
    const QJsonValue member = options.toObject().value(section.optionKey);
    if (!member.isObject()) return std::nullopt;
    return member.toObject();
}

QStringList sortedQueryNames(const QJsonObject& entries) {
    QStringList names = entries.keys();
    std::sort(names.begin(), names.end(), codePointLess);
    return names;
}

QString unusableNameProblem(const NamedQuerySection& section, const QString& name) {
    const bool days = section.optionKey == QLatin1String("days");
    return section.sourceKey + QLatin1Char('.') + section.optionKey + QStringLiteral(": \u201C") + name +
           QStringLiteral("\u201D isn't a usable ") + (days ? QStringLiteral("name") : QStringLiteral("list name")) +
           QStringLiteral(": use letters, digits and _, starting with a letter.");
}

// `name` is the first one past the limit. With `mostNames` 3 and a fourth name "d":
// reminders.lists: at most 3 lists; “d” and later ones are left out.
QString tooManyNamesProblem(const NamedQuerySection& section, const QString& name) {
    const bool days = section.optionKey == QLatin1String("days");
    return section.sourceKey + QLatin1Char('.') + section.optionKey + QStringLiteral(": at most ") +
           QString::number(section.mostNames) + QLatin1Char(' ') +
           (days ? QStringLiteral("summaries") : QStringLiteral("lists")) + QStringLiteral("; \u201C") + name +
           QStringLiteral("\u201D and later ones are left out.");
}

QString entryProblem(const NamedQuerySection& section, const QString& name, const QString& problem) {
    return section.sourceKey + QLatin1Char('.') + section.optionKey + QLatin1Char('.') + name +
           QStringLiteral(": ") + problem;
}

QStringList entrySchemaProblems(const QJsonValue& value, const Schema& schema) {
    QStringList problems = schema.validate(value);
    for (QString& sentence : problems) {
        // Without "$." the sentence begins with the field's name and reads on after the prefix
        // that entryProblem puts in front. A sentence about the whole value has no such start and
        // stays as it is.
        if (sentence.startsWith(QLatin1String("$."))) sentence.remove(0, 2);
    }
    return problems;
}

QString undecodableEntryProblem() { return QStringLiteral("not a valid list."); }

// The "problems" key is present only when there is something to report.
QJsonObject codedNamedQuery(QJsonObject json, const QStringList& problems) {
    if (!problems.isEmpty()) json.insert(QStringLiteral("problems"), QJsonArray::fromStringList(problems));
    return json;
}

// False means the key is there but isn't a whole number that fits; null counts as that too. `into`
// changes only on success with a key present.
bool readOptionalInteger(const QJsonObject& object, const QString& key, std::optional<qint64>& into) {
    const QJsonValue member = object.value(key);
    if (member.isUndefined()) return true;
    if (!member.isDouble()) return false;
    const double number = member.toDouble();
    // JSON numbers arrive as doubles: 3.0 passes as 3, while 3.5 is refused rather than rounded.
    if (std::trunc(number) != number) return false;
    const std::optional<qint64> whole = int64FromDouble(number);
    if (!whole) return false;
    into = *whole;
    return true;
}

bool readOptionalBool(const QJsonObject& object, const QString& key, std::optional<bool>& into) {
    const QJsonValue member = object.value(key);
    if (member.isUndefined()) return true;
    if (!member.isBool()) return false;
    into = member.toBool();
    return true;
}

bool readOptionalTexts(const QJsonObject& object, const QString& key, std::optional<QStringList>& into) {
    const QJsonValue member = object.value(key);
    if (member.isUndefined()) return true;
    if (!member.isArray()) return false;
    // Gathered apart, so that a wrong element halfway leaves `into` as it was. An empty array
    // gives an empty list, not an absent one.
    QStringList texts;
    for (const QJsonValue& element : member.toArray()) {
        if (!element.isString()) return false;
        texts.append(element.toString());
    }
    into = std::move(texts);
    return true;
}
