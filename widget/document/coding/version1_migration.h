// Documents of the first format: a flat list of elements and a map of overrides of a base
// page's elements. They are only ever read and turned into layers and element edits; nothing
// writes them.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/base_page.h"
#include "widget/document/model/layer.h"

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <optional>

namespace document {

// One entry of a first-format "elements" list; every field optional.
struct V1Element {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> kind;
    std::optional<QString> binding;
    std::optional<QString> text;
    std::optional<QString> color;
    std::optional<double> fontSize;
    std::optional<QString> alignment;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QMap<QString, Placement>> placements;
    std::optional<double> progress;
    std::optional<double> rounded;
    std::optional<bool> visible;
    std::optional<bool> showUnit;
    std::optional<bool> showMeasurementTime;
};

// One value of a first-format "overrides" map.
struct V1Override {
    std::optional<QString> color;
    std::optional<double> fontSize;
    std::optional<QString> background;
    std::optional<QString> alignment;
    std::optional<double> padding;
    std::optional<QString> binding;
    std::optional<QString> text;
    std::optional<bool> showUnit;
    std::optional<bool> showMeasurementTime;
};

// A key of the wrong type makes the whole record unreadable; missing or null is absent.
Result<V1Element> decodeV1Element(const QJsonValue& value);
Result<V1Override> decodeV1Override(const QJsonValue& value);

// None for an element of an unknown kind (the element is dropped).
std::optional<Layer> migrateV1Element(const V1Element& element);
ElementEdit migrateV1Override(const V1Override& override_);
// The first format's binding names; any other name, or none, gives no binding.
std::optional<DataBinding> migrateV1Binding(const std::optional<QString>& name, bool showUnit, bool showTime);
std::optional<TextAlignment> migrateV1Alignment(const std::optional<QString>& alignment);

}  // namespace document
