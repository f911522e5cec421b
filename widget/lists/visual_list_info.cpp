/*
 * Reads a list preview's JSON into a VisualListInfo and looks up single texts by field and row.
 * fromJson is strict: one wrong type in a present key discards the whole result, so a caller gets
 * either a fully converted object or none. wholeNumber checks the integers and fieldLists the
 * field maps, where the element reader passed in decides what counts as a valid entry.
 */
#include "widget/lists/visual_list_info.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <utility>

std::optional<QString> VisualListInfo::value(const QString& field, qint64 row) const {
    const auto texts = values.constFind(field);
    // constFind leaves the map unchanged for an unknown field, and the iterator is compared before
    // texts is dereferenced. With two texts, rows 0 and 1 give a text while -1 and 2 give none.
    if (texts == values.constEnd() || row < 0 || row >= texts->size())
        return std::nullopt;
    return texts->at(row);
}

QString VisualListInfo::text(const QString& field, qint64 row) const { return value(field, row).value_or(QString()); }

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // NaN differs from its own floor and infinity exceeds the bound, so both are refused before
    // the cast. The bound is 2^53 - 1, up to which a double holds each integer exactly: 3.0
    // passes, 3.5 does not.
    if (number != std::floor(number) || std::abs(number) > 9007199254740991.0)
        return std::nullopt;
    return qint64(number);
}

// Each field's array read by the element reader; none when any element is refused.
template <typename T, typename Read>
std::optional<QMap<QString, QList<T>>> fieldLists(const QJsonValue& value, Read read) {
    if (value.isUndefined())
        return QMap<QString, QList<T>>();
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, QList<T>> lists;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QList<T> list;
        for (const QJsonValue& element : it.value().toArray()) {
            std::optional<T> read_ = read(element);
            if (!read_)
                return std::nullopt;
            list.append(std::move(*read_));
        }
        lists.insert(it.key(), std::move(list));
    }
    return lists;
}

}  // namespace

std::optional<VisualListInfo> VisualListInfo::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    VisualListInfo info;
    // An explicit null counts as no failure here, whereas null for any of the other keys makes the
    // parse fail.
    if (const QJsonValue fail = object.value(QStringLiteral("fail")); !fail.isUndefined() && !fail.isNull()) {
        if (!fail.isString())
            return std::nullopt;
        info.fail = fail.toString();
    }
    for (const auto& [key, field] : {std::pair{"count", &VisualListInfo::count}, std::pair{"items", &VisualListInfo::items}}) {
        const QJsonValue number = object.value(QLatin1String(key));
        if (number.isUndefined())
            continue;
        const std::optional<qint64> whole = wholeNumber(number);
        if (!whole)
            return std::nullopt;
        info.*field = *whole;
    }
    const auto values = fieldLists<QString>(object.value(QStringLiteral("values")),
                                            [](const QJsonValue& text) -> std::optional<QString> {
                                                return text.isString() ? std::optional(text.toString()) : std::nullopt;
                                            });
    // The outer optional says whether the element is acceptable, the inner one whether it has a
    // value. [1.5, null] becomes 1.5 and an empty entry, so the rows stay aligned, while a string
    // leaves the outer one empty and rejects everything.
    const auto progress = fieldLists<std::optional<double>>(
        object.value(QStringLiteral("progress")), [](const QJsonValue& number) -> std::optional<std::optional<double>> {
            using Read = std::optional<std::optional<double>>;
            if (number.isNull())
                return Read(std::optional<double>());
            return number.isDouble() ? Read(std::optional<double>(number.toDouble())) : Read();
        });
    if (!values || !progress)
        return std::nullopt;
    info.values = *values;
    info.progress = *progress;
    if (const QJsonValue days = object.value(QStringLiteral("days")); !days.isUndefined()) {
        if (!days.isArray())
            return std::nullopt;
        for (const QJsonValue& day : days.toArray()) {
            const std::optional<qint64> whole = wholeNumber(day);
            if (!whole)
                return std::nullopt;
            info.days.append(*whole);
        }
    }
    return info;
}
