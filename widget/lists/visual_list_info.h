// One evaluated list as the list preview page returns it: the failure text, the counts, the
// texts and values of each shown item field, and each item's day offset.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct VisualListInfo {
    // Why the list failed to evaluate; none when it succeeded.
    std::optional<QString> fail;
    // Items the source has for the query.
    qint64 count = 0;
    // Items the evaluated list holds.
    qint64 items = 0;
    // Field id to the field's text for every item, in item order.
    QMap<QString, QStringList> values;
    // Field id to the clamped value for every item; none where the getter gave no finite number.
    QMap<QString, QList<std::optional<double>>> progress;
    // Every item's day offset from today.
    QList<qint64> days;

    // The row's text of the field; none when the field has no texts or the row is outside them.
    std::optional<QString> value(const QString& field, qint64 row) const;
    // The same, with the empty text for none.
    QString text(const QString& field, qint64 row) const;

    // The list preview script's object: "fail" (text), "count" and "items" (whole numbers),
    // "values" (field → texts), "progress" (field → numbers or null), "days" (whole numbers);
    // an absent key is empty. None when a present key has another type.
    static std::optional<VisualListInfo> fromJson(const QJsonValue& value);

    friend bool operator==(const VisualListInfo&, const VisualListInfo&) = default;
};
