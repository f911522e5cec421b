// Fixed rules that read meaning into web answers that follow no common schema: HTML fragments as
// plain text, the kind of a key's values, readable names of key paths, the fields an answer
// offers, its title field and where the rows of an object answer are. Pure functions; the two
// tables are built once and shared by every thread.
#pragma once

#include "WidgetDataWeb/answers/answer_field.h"
#include "widget/document/model/json_value.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace web::AnswerConventions {

// Entity names without "&" and ";" to their characters ("nbsp" is a plain space).
const QHash<QString, QChar>& namedEntities();
// Last key parts that name a value's form rather than its meaning ("url", "src", "text", ...).
const QSet<QString>& genericParts();

// HTML as text on one line: comments and tags dropped, line breaks and block ends as spaces,
// entities decoded, white space runs as one space, no space before ",.;:!?)", trimmed. A text
// without "<" and "&" is only trimmed. Time linear in the text's length.
QString plainText(const QString& text);
// Named entities of the table and numeric ones ("&#65;", "&#x41;") replaced; anything else
// stays as written.
QString decodeEntities(const QString& text);

// The kind the values at a key path look like, or none.
std::optional<AnswerFieldKind> guessKind(const QString& keyPath, const QList<JSONValue>& values);
// The name holds a time word ("time", "date", "_at", "created", ...); callers pass lower case.
bool isTimeName(const QString& name);
// The link's path (or the text, when it is no link) ends in a picture extension.
bool isPictureLink(const QString& link);

// A key part in words: split at "_", "-", " " and where the letter case turns
// ("avatarURL" → avatar, URL; "HTMLParser" → HTML, Parser).
QStringList words(const QString& part);
// The readable name of a key path: its last two meaningful parts in words ("user.avatarURL" →
// "User avatar URL").
QString displayName(const QString& keyPath);

// Inferred fields for the key paths of the first 25 rows that no known key covers, in the
// order first met, at most `limit`.
QList<AnswerField> inferFields(const QList<JSONValue>& rows, const QSet<QString>& knownKeys, qsizetype limit);
// Adds the leaf values of one object row under `prefix`, three keys deep at most, keys in
// code-point order. `values` is keyed by the NFC form of each path; `paths` keeps each path as
// first met.
void leafValues(const JSONValue::Object& row, const QString& prefix, int depth, QHash<QString, QList<JSONValue>>& values,
                QStringList& paths);
// At least one number, and every number below 1e10.
bool allSeconds(const QList<JSONValue>& values);
// The key of the first text or currency field with a title word among its parts, else of the
// first such field.
std::optional<QString> titleKey(const QList<AnswerField>& fields);

// The one non-empty list of objects within two levels of an object answer; otherwise the answer.
JSONValue listFinder(const JSONValue& answer);
// Adds the lists of objects found below `value` from `depth` on.
void objectLists(const JSONValue& value, int depth, QList<JSONValue>& found);

}  // namespace web::AnswerConventions
