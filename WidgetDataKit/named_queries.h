// Reads the named queries of a manifest section (calendar lists and day summaries, reminder
// lists, photo lists, health series and workout lists): the name rule, the limit on names, the whole-options check and the reading
// of one entry, with every problem as a sentence; and the coded form a page's copy of a source
// receives.
#pragma once

#include "WidgetDataKit/query_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct Schema;

template <typename Query>
struct NamedQueries {
    QMap<QString, Query> queries;
    QStringList problems;

    friend bool operator==(const NamedQueries&, const NamedQueries&) = default;
};

// The sentence for an entry that fits its schema but does not decode, unless a section says
// otherwise.
QString undecodableListProblem();

// Where a manifest section is read: the source key ("calendar"), the option key ("lists" or
// "days"), the options schema, the most names, whether the whole options are checked, the
// sentence for an entry that does not decode, the words the name sentences use ("list name",
// "lists"; no noun after the limit when empty) and the whole-options sentences left to the
// entries' own check.
struct NamedQuerySection {
    QString sourceKey;
    QString optionKey;
    const Schema* optionsSchema = nullptr;
    int mostNames = 8;
    bool checksWholeOptions = true;
    QString undecodableEntry = undecodableListProblem();
    QString nameNoun = QStringLiteral("list name");
    QString limitNoun = QStringLiteral("lists");
    QStringList droppedPrefixes = {QStringLiteral("$.lists."), QStringLiteral("$.days.")};
};

// An entry's problems: a member list, or a check the query computes.
template <typename Query>
QStringList namedQueryProblems(const Query& query) {
    if constexpr (requires { query.problems(); })
        return query.problems();
    else
        return query.problems;
}

// The whole name is an ASCII letter followed by at most 39 ASCII letters, digits or "_".
bool isUsableQueryName(const QString& name);
// The whole-options check's sentences, without those about single entries, "$" replaced by the
// source key.
QStringList wholeOptionsProblems(const QJsonValue& options, const NamedQuerySection& section);
// The option key's member when the options are an object holding an object there.
std::optional<QJsonObject> namedQueryEntries(const QJsonValue& options, const NamedQuerySection& section);
// The names of the entries in code-point order.
QStringList sortedQueryNames(const QJsonObject& entries);
QString unusableNameProblem(const NamedQuerySection& section, const QString& name);
QString tooManyNamesProblem(const NamedQuerySection& section, const QString& name);
// "{source}.{key}.{name}: {problem}".
QString entryProblem(const NamedQuerySection& section, const QString& name, const QString& problem);

// The named queries of the options value; an undefined value is an absent one. `readEntry`
// turns one entry into a query that carries its own `problems`.
template <typename Query>
NamedQueries<Query> readNamedQueries(const QJsonValue& options, const NamedQuerySection& section,
                                     const std::function<Query(const QJsonValue&)>& readEntry) {
    NamedQueries<Query> result;
    if (options.isUndefined()) return result;
    if (section.checksWholeOptions) result.problems = wholeOptionsProblems(options, section);
    const std::optional<QJsonObject> entries = namedQueryEntries(options, section);
    if (!entries) return result;
    for (const QString& name : sortedQueryNames(*entries)) {
        if (!isUsableQueryName(name)) {
            result.problems.append(unusableNameProblem(section, name));
            continue;
        }
        if (result.queries.size() >= section.mostNames) {
            result.problems.append(tooManyNamesProblem(section, name));
            break;
        }
        Query query = readEntry(entries->value(name));
        for (const QString& problem : namedQueryProblems(query))
            result.problems.append(entryProblem(section, name, problem));
        result.queries.insert(name, std::move(query));
    }
    return result;
}

// Reads one entry: the schema's sentences, else `undecodable` when it does not decode, else the
// decoded query with the sentences of its option check. A query with problems of the first two
// kinds has every option absent.
template <typename Query>
Query parseNamedQuery(const QJsonValue& value, const Schema& schema,
                      const std::function<std::optional<Query>(const QJsonValue&)>& decode,
                      const std::function<QStringList(const Query&)>& validate,
                      const QString& undecodable = undecodableListProblem()) {
    if (QStringList problems = entrySchemaProblems(value, schema); !problems.isEmpty()) {
        Query empty;
        empty.problems = std::move(problems);
        return empty;
    }
    std::optional<Query> decoded = decode(value);
    if (!decoded) {
        Query empty;
        empty.problems = QStringList{undecodable};
        return empty;
    }
    decoded->problems = validate(*decoded);
    return std::move(*decoded);
}

// A named query as a page's copy of its source receives it: the query's JSON form, with its
// problems under "problems" when it has any (the JSON form alone never carries them).
QJsonObject codedNamedQuery(QJsonObject json, const QStringList& problems);

// The problems a coded query carries under "problems"; none when it carries no list.
std::optional<QStringList> carriedProblems(const QJsonValue& coded);

// The queries of a coded object {name: coded query}. A query keeps the problems it carries;
// one that carries none gets `validate`'s. A query whose problems are computed takes the carried
// ones as its parse problems and needs no `validate`. Entries that do not decode are left out.
template <typename Query>
QMap<QString, Query> decodeCodedQueries(const QJsonObject& coded,
                                        const std::function<std::optional<Query>(const QJsonValue&)>& decode,
                                        const std::function<QStringList(const Query&)>& validate = {}) {
    QMap<QString, Query> queries;
    for (auto entry = coded.constBegin(); entry != coded.constEnd(); ++entry) {
        std::optional<Query> query = decode(entry.value());
        if (!query) continue;
        std::optional<QStringList> carried = carriedProblems(entry.value());
        if constexpr (requires { query->problems(); }) {
            if (carried) query->parseProblems = std::move(*carried);
        } else {
            if (carried)
                query->problems.append(*carried);
            else
                query->problems = validate(*query);
        }
        queries.insert(entry.key(), std::move(*query));
    }
    return queries;
}
