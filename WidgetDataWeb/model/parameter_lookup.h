// Where a parameter's choices come from: an endpoint of the same service and the paths inside
// its answer that give each choice's value, title, subtitle, mark, flag, picture and colour.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

class JSONValue;
class QJsonValue;
struct Schema;

namespace web {

// One choice read from a lookup's answer; its identity is `value`.
struct LookupItem {
    QString value;
    QString title;
    QString subtitle;
    QString mark;
    std::optional<QString> flag;
    std::optional<QString> picture;
    std::optional<QString> color;

    const QString& id() const { return value; }
    friend bool operator==(const LookupItem&, const LookupItem&) = default;
};

// Value, title, subtitle and mark, then for flag, picture and colour a presence marker and the text.
size_t qHash(const LookupItem& item, size_t seed = 0);

// A flag text for a value text (a service's flag hook).
using FlagFunction = std::function<std::optional<QString>(const QString&)>;

struct ParameterLookup {
    QString endpointID;
    std::optional<QString> itemsPath;
    QString value;
    QStringList title;
    QStringList subtitle;
    std::optional<QString> mark;
    std::optional<QString> flagFrom;
    std::optional<QString> picture;
    std::optional<QString> color;
    QString noun;
    std::optional<QString> many;
    QStringList suggested;
    std::optional<QStringList> only;
    bool live = false;
    std::optional<QMap<QString, QStringList>> onlyWhere;
    bool ordered = false;

    // The choices in the answer, in its order, duplicates kept; never fails.
    QList<LookupItem> items(const JSONValue& json, const FlagFunction& flag = {}) const;
    // `many`, else the noun followed by "s".
    QString pluralNoun() const;
    // A copy allowing only `values`, its suggestions kept in their order where allowed.
    ParameterLookup restricted(const QStringList& values) const;

    friend bool operator==(const ParameterLookup&, const ParameterLookup&) = default;

    QJsonObject toJson() const;
    static Result<ParameterLookup> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord(
            "ParameterLookup",
            payloadField("endpointID", &ParameterLookup::endpointID, "Endpoint whose answer lists the choices."),
            payloadField("itemsPath", &ParameterLookup::itemsPath, "Path of the list in the answer."),
            payloadField("value", &ParameterLookup::value, "Path of the value an item stores."),
            payloadField("title", &ParameterLookup::title, "Paths of the title, tried in order."),
            payloadField("subtitle", &ParameterLookup::subtitle, "Paths whose texts make the subtitle."),
            payloadField("mark", &ParameterLookup::mark, "Path of a short mark."),
            payloadField("flagFrom", &ParameterLookup::flagFrom, "Path of the flag text."),
            payloadField("picture", &ParameterLookup::picture, "Path of the picture address."),
            payloadField("color", &ParameterLookup::color, "Path of the colour text."),
            payloadField("noun", &ParameterLookup::noun, "What one choice is called."),
            payloadField("many", &ParameterLookup::many, "The plural of the noun."),
            payloadField("suggested", &ParameterLookup::suggested, "Values listed first."),
            payloadField("only", &ParameterLookup::only, "The only values offered."),
            payloadField("live", &ParameterLookup::live, "Whether the answer is loaded live."),
            payloadField("onlyWhere", &ParameterLookup::onlyWhere, "Allowed texts by path inside an item."),
            payloadField("ordered", &ParameterLookup::ordered, "A flag for the setup screens."));
    }
};

}  // namespace web
