/*
 * Tells whether a target has the fields its setting's kind needs; ids follow the rule of
 * WebRequest.
 */
#include "widget/document/model/setting.h"

#include "widget/document/model/web_request.h"

namespace document {

bool SettingTarget::suits(SettingKind kind) const {
    switch (kind) {
    case SettingKind::web:
        return request.has_value() && key.has_value();
    case SettingKind::photos:
        return set.has_value();
    default:
        // A text target holding only a set fails; part widget passes without a layer.
        return layer.has_value() || part == SettingPart::widget;
    }
}

bool Setting::isValidID(const QString& id) {
    // The same rule as a web request's id.
    return WebRequest::isValidID(id);
}

}  // namespace document
