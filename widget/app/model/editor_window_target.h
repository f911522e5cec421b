// What opens an editor window: a saved page's id, or the id of a new, unsaved widget. Coded to
// JSON with only the keys present.
#pragma once

#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct EditorWindowTarget {
    std::optional<QString> pageID;
    std::optional<QString> draftID;

    // {"pageID", "draftID"}, each only when present.
    QJsonObject toJson() const;
    // Each key read when present (null counts as absent); a key that is not text fails.
    static Result<EditorWindowTarget> fromJson(const QJsonObject& object);

    friend bool operator==(const EditorWindowTarget&, const EditorWindowTarget&) = default;
};

// For each field in order: 1 and the text when present, 0 when absent.
size_t qHash(const EditorWindowTarget& target, size_t seed = 0);
