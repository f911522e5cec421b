/*
 * Supplies the steps that readNamedQueries runs in turn: the check of the whole options, finding
 * the entries, sorting their names, and wording the problems of each name and entry. The functions
 * keep no records between calls; problems travel as sentences in the results. The last two form a
 * pair: codedNamedQuery writes the "problems" member that carriedProblems reads back, so both must
 * use the same key.
 */
#include "WidgetDataKit/named_queries.h"

#include "WidgetDataKit/schema.h"
#include "platform/foundation/text.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

bool isUsableQueryName(const QString& name) {
    // Without the anchoring, "my list" would pass because "my" matches.
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]{0,39}")));
    return rule.match(name).hasMatch();
}

QStringList wholeOptionsProblems(const QJsonValue& options, const NamedQuerySection& section) {
    QStringList problems;
    if (!section.optionsSchema) return problems;
    for (const QString& sentence : section.optionsSchema->validate(options)) {
        const bool dropped = std::ranges::any_of(
            section.droppedPrefixes, [&](const QString& prefix) { return sentence.startsWith(prefix); });
        if (dropped) continue;
        QString replaced = sentence;
        // Works on a copy because replace edits in place. With the source key "calendar",
        // "$.lists: wrong" becomes "calendar.lists: wrong"; it is not dropped above, as "$.lists."
        // needs the second point.
        problems.append(replaced.replace(QLatin1Char('$'), section.sourceKey));
    }
    return problems;
}

std::optional<QJsonObject> namedQueryEntries(const QJsonValue& options, const NamedQuerySection& section) {
    if (!options.isObject()) return std::nullopt;
    // A missing member reads as undefined, which is not an object, so it ends in the same empty
    // result as a member of the wrong type.
    const QJsonValue member = options.toObject().value(section.optionKey);
    if (!member.isObject()) return std::nullopt;
    return member.toObject();
}

QStringList sortedQueryNames(const QJsonObject& entries) {
    QStringList names = entries.keys();
    // The order decides which names survive the limit: of nine usable names with mostNames 8, the
    // last one is left out.
    std::sort(names.begin(), names.end(), codePointLess);
    return names;
}

QString unusableNameProblem(const NamedQuerySection& section, const QString& name) {
    return section.sourceKey + QLatin1Char('.') + section.optionKey + QStringLiteral(": \u201C") + name +
           QStringLiteral("\u201D isn't a usable ") + section.nameNoun +
           QStringLiteral(": use letters, digits and _, starting with a letter.");
}

QString tooManyNamesProblem(const NamedQuerySection& section, const QString& name) {
    // Gives "8 lists" for 8 and "lists", and plain "8" without a trailing space when the noun is
    // empty.
    const QString limit = section.limitNoun.isEmpty() ? QString::number(section.mostNames)
                                                       : QString::number(section.mostNames) + QLatin1Char(' ') +
                                                             section.limitNoun;
    return section.sourceKey + QLatin1Char('.') + section.optionKey + QStringLiteral(": at most ") + limit +
           QStringLiteral("; \u201C") + name + QStringLiteral("\u201D and later ones are left out.");
}

QString entryProblem(const NamedQuerySection& section, const QString& name, const QString& problem) {
    return section.sourceKey + QLatin1Char('.') + section.optionKey + QLatin1Char('.') + name +
           QStringLiteral(": ") + problem;
}

QString undecodableListProblem() { return QStringLiteral("not a valid list."); }

QJsonObject codedNamedQuery(QJsonObject json, const QStringList& problems) {
    // Leaving the member out when there are no problems makes carriedProblems return none, and
    // decodeCodedQueries then calls validate for queries with a plain problem list.
    if (!problems.isEmpty()) json.insert(QStringLiteral("problems"), QJsonArray::fromStringList(problems));
    return json;
}

std::optional<QStringList> carriedProblems(const QJsonValue& coded) {
    const QJsonValue carried = coded.toObject().value(QLatin1String("problems"));
    if (!carried.isArray()) return std::nullopt;
    QStringList problems;
    for (const QJsonValue& problem : carried.toArray()) problems.append(problem.toString());
    return problems;
}
