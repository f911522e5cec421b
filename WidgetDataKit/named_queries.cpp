#include "WidgetDataKit/named_queries.h"

#include "WidgetDataKit/schema.h"
#include "platform/foundation/text.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

bool isUsableQueryName(const QString& name) {
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]{0,39}")));
    return rule.match(name).hasMatch();
}

QStringList wholeOptionsProblems(const QJsonValue& options, const NamedQuerySection& section) {
    QStringList problems;
    if (!section.optionsSchema) return problems;
    for (const QString& sentence : section.optionsSchema->validate(options)) {
        if (sentence.startsWith(QLatin1String("$.lists.")) || sentence.startsWith(QLatin1String("$.days."))) continue;
        QString replaced = sentence;
        problems.append(replaced.replace(QLatin1Char('$'), section.sourceKey));
    }
    return problems;
}

std::optional<QJsonObject> namedQueryEntries(const QJsonValue& options, const NamedQuerySection& section) {
    if (!options.isObject()) return std::nullopt;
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

QString undecodableListProblem() { return QStringLiteral("not a valid list."); }

QJsonObject codedNamedQuery(QJsonObject json, const QStringList& problems) {
    if (!problems.isEmpty()) json.insert(QStringLiteral("problems"), QJsonArray::fromStringList(problems));
    return json;
}
