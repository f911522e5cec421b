// The widget's own background, and the look the editor forces on one layer in its preview.
#pragma once

#include "widget/document/model/style.h"
#include "widget/document/model/value_compare.h"

#include <QString>

#include <optional>

namespace document {

struct PageBackground {
    Paint dark = Paint::solid(QStringLiteral("#171A24"));
    // Unset: `dark` in light appearance too.
    std::optional<Paint> light;
    // The wallpaper shows through instead of the paint.
    bool seeThrough = false;

    auto fields() const { return std::tie(dark, light, seeThrough); }
    friend bool operator==(const PageBackground& a, const PageBackground& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};

struct EditorLook {
    // The layer (or base-page element) whose look is forced.
    QString id;
    QString look;

    auto fields() const { return std::tie(id, look); }
    friend bool operator==(const EditorLook& a, const EditorLook& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const EditorLook& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

}  // namespace document
