/*
 * Converts the base page mark and the edits of base-page elements between model values and JSON
 * objects. The two decoders treat bad input differently: the base is read through StrictObject and
 * can fail because of a field, while an element edit is gathered key by key and fails only when
 * the value is not an object. Nested values such as styles, bindings and looks go through their
 * own decode and encode functions. No state is shared, but the key names of a decoder and its
 * encoder must match for a value to survive a round trip.
 */
#include "widget/document/coding/base_page_coding.h"

#include "widget/document/coding/binding_coding.h"
#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/look_coding.h"
#include "widget/document/coding/style_coding.h"

#include <QJsonArray>

namespace document {

using namespace coding;

// StrictObject remembers a failed read, so failed() is asked after the last field and before the
// base is returned; a new strict field belongs above that check.
Result<Base> decodeBase(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    Base base;
    base.title = strict.optionalText(u"title");
    if (strict.failed()) return failure(strict.error());
    return base;
}

QJsonObject encodeBase(const Base& base) {
    QJsonObject object;
    putText(object, QStringLiteral("title"), base.title);
    return object;
}

Result<ElementEdit> decodeElementEdit(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    ElementEdit edit;
    edit.name = decodeStringIfPresent(o, u"name");
    // The style is not optional in the model, so a missing one becomes a default Style, which the
    // encoder then writes out in full.
    edit.style = decodeNestedIfPresent<Style>(o, u"style", decodeStyle).value_or(Style{});
    edit.text = decodeStringIfPresent(o, u"text");
    // Absent nested values stay empty instead of taking a default, and the encoder leaves their
    // keys out again.
    edit.binding = decodeNestedIfPresent<DataBinding>(o, u"binding", decodeDataBinding);
    edit.symbol = decodeNestedIfPresent<Symbol>(o, u"symbol", decodeSymbol);
    edit.offset = decodeNestedIfPresent<Point>(o, u"offset", decodePoint);
    edit.width = decodeNumberIfPresent(o, u"width");
    edit.height = decodeNumberIfPresent(o, u"height");
    edit.arrangement = decodeNestedIfPresent<Arrangement>(o, u"arrangement", decodeArrangement);
    edit.hidden = decodeBoolIfPresent(o, u"hidden").value_or(false);
    edit.looks = decodeLenientList<Look>(o, u"looks", decodeLook);
    edit.sizeLooks = decodeLenientList<SizeLook>(o, u"sizeLooks", decodeSizeLook);
    return edit;
}

QJsonObject encodeElementEdit(const ElementEdit& edit) {
    QJsonObject object;
    putText(object, QStringLiteral("name"), edit.name);
    object.insert(QStringLiteral("style"), encodeStyle(edit.style));
    putText(object, QStringLiteral("text"), edit.text);
    if (edit.binding) object.insert(QStringLiteral("binding"), encodeDataBinding(*edit.binding));
    if (edit.symbol) object.insert(QStringLiteral("symbol"), encodeSymbol(*edit.symbol));
    if (edit.offset) object.insert(QStringLiteral("offset"), encodePoint(*edit.offset));
    putNumber(object, QStringLiteral("width"), edit.width);
    putNumber(object, QStringLiteral("height"), edit.height);
    if (edit.arrangement) object.insert(QStringLiteral("arrangement"), encodeArrangement(*edit.arrangement));
    object.insert(QStringLiteral("hidden"), edit.hidden);
    // An empty list leaves no key behind, which keeps the smallest edit small; two looks become an
    // array of two in their list order.
    if (!edit.looks.isEmpty()) {
        QJsonArray looks;
        for (const Look& look : edit.looks) looks.append(encodeLook(look));
        object.insert(QStringLiteral("looks"), looks);
    }
    if (!edit.sizeLooks.isEmpty()) {
        QJsonArray sizeLooks;
        for (const SizeLook& sizeLook : edit.sizeLooks) sizeLooks.append(encodeSizeLook(sizeLook));
        object.insert(QStringLiteral("sizeLooks"), sizeLooks);
    }
    return object;
}

}  // namespace document
