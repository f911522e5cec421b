/*
 * Converts an editor window's target to JSON and back, and hashes it for use as a key. Writing and
 * reading share the two key constants, so a written target reads back equal. Reading goes through
 * `optionalText` for each key and stops at the first failure.
 */
#include "widget/app/model/editor_window_target.h"

#include <QHash>
#include <QJsonValue>

namespace {

constexpr auto pageIDKey = "pageID";
constexpr auto draftIDKey = "draftID";

// Absent and null give an empty optional inside a successful result, which differs from a failure:
// {"pageID": 5} fails and names the key, while {"pageID": ""} succeeds with a present, empty text.
Result<std::optional<QString>> optionalText(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::optional<QString>();
    if (!value.isString())
        return failure(Error::decoding(QStringLiteral("Expected to decode String but found another value."),
                                       QString::fromLatin1(key)));
    return std::optional<QString>(value.toString());
}

// The leading 1 or 0 keeps a present but empty text apart from an absent one, since the two are
// unequal.
size_t hashField(const std::optional<QString>& field, size_t seed) {
    return field ? qHashMulti(seed, 1, *field) : qHash(0, seed);
}

}  // namespace

QJsonObject EditorWindowTarget::toJson() const {
    QJsonObject object;
    if (pageID) object.insert(QLatin1String(pageIDKey), *pageID);
    if (draftID) object.insert(QLatin1String(draftIDKey), *draftID);
    return object;
}

Result<EditorWindowTarget> EditorWindowTarget::fromJson(const QJsonObject& object) {
    Result<std::optional<QString>> page = optionalText(object, pageIDKey);
    if (!page) return failure(page.error());
    Result<std::optional<QString>> draft = optionalText(object, draftIDKey);
    if (!draft) return failure(draft.error());
    return EditorWindowTarget{std::move(*page), std::move(*draft)};
}

size_t qHash(const EditorWindowTarget& target, size_t seed) {
    // The page's hash seeds the draft's, so the same text counts differently in either field.
    return hashField(target.draftID, hashField(target.pageID, seed));
}
