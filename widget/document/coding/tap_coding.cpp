/*
 * Reads and writes what a tap does, how a layer's look answers to it, and the editor's own record
 * of tap state. The three differ in strictness: a tap needs only a known kind, a tap look needs to
 * say what it depends on, and the editor record fails as a whole on a bad read. Changes and
 * placements are handed to the look and style functions.
 */
#include "widget/document/coding/tap_coding.h"

#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/look_coding.h"
#include "widget/document/coding/style_coding.h"

#include <QJsonArray>

namespace document {

using namespace coding;

Result<Tap> decodeTap(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    // Read with the lenient helper and then required by hand, so a missing kind and an unknown one
    // give the same error sentence.
    auto kind = decodeRawIfPresent<TapKind>(*object, u"kind");
    if (!kind) return failure(dataCorrupted(QStringLiteral("kind"), QString::fromLatin1(kTapSentence)));
    Tap tap;
    tap.kind = *kind;
    // The four texts are not matched against the kind here; a tap may lack the one its kind would
    // call for and still be read.
    tap.container = decodeStringIfPresent(*object, u"container");
    tap.page = decodeStringIfPresent(*object, u"page");
    tap.shortcut = decodeStringIfPresent(*object, u"shortcut");
    tap.set = decodeStringIfPresent(*object, u"set");
    return tap;
}

QJsonObject encodeTap(const Tap& tap) {
    QJsonObject object;
    object.insert(QStringLiteral("kind"), rawValue(tap.kind));
    putText(object, QStringLiteral("container"), tap.container);
    putText(object, QStringLiteral("page"), tap.page);
    putText(object, QStringLiteral("shortcut"), tap.shortcut);
    putText(object, QStringLiteral("set"), tap.set);
    return object;
}

Result<TapLook> decodeTapLook(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    TapLook tapLook;
    tapLook.by = decodeStringIfPresent(*object, u"by");
    // "by" wins: when it is given, container and page are not even read, so they are lost on the
    // next write. Without it both are needed, and having only one fails with an error that names
    // "by".
    if (!tapLook.by) {
        tapLook.container = decodeStringIfPresent(*object, u"container");
        tapLook.page = decodeStringIfPresent(*object, u"page");
        if (!tapLook.container || !tapLook.page)
            return failure(dataCorrupted(QStringLiteral("by"), QString::fromLatin1(kTapLookSentence)));
    }
    tapLook.change =
        decodeNestedIfPresent<LookChange>(*object, u"change", decodeLookChange).value_or(LookChange{});
    tapLook.placement = decodeNestedIfPresent<Placement>(*object, u"placement", decodePlacement);
    const QJsonValue placements = object->value(u"placements");
    // A missing or non-object value skips the block and leaves the map empty without an error.
    if (placements.isObject()) {
        // Held in a named object so that begin and end belong to the same map.
        const QJsonObject map = placements.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            Result<Placement> placement = decodePlacement(it.value());
            if (!placement) {
                // All or nothing: with {"a": {"x": 1}, "b": 5} the 5 is no object, so the entry
                // for "a" goes too. Without the break, later entries would refill the cleared map.
                tapLook.placements.clear();
                break;
            }
            tapLook.placements.insert(it.key(), *placement);
        }
    }
    return tapLook;
}

QJsonObject encodeTapLook(const TapLook& tapLook) {
    QJsonObject object;
    putText(object, QStringLiteral("by"), tapLook.by);
    putText(object, QStringLiteral("container"), tapLook.container);
    putText(object, QStringLiteral("page"), tapLook.page);
    object.insert(QStringLiteral("change"), encodeLookChange(tapLook.change));
    if (tapLook.placement) object.insert(QStringLiteral("placement"), encodePlacement(*tapLook.placement));
    // Left out when empty, which reads back as an empty map.
    if (!tapLook.placements.isEmpty()) {
        QJsonObject placements;
        for (auto it = tapLook.placements.cbegin(); it != tapLook.placements.cend(); ++it)
            placements.insert(it.key(), encodePlacement(it.value()));
        object.insert(QStringLiteral("placements"), placements);
    }
    return object;
}

Result<EditorTap> decodeEditorTap(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    EditorTap editorTap;
    editorTap.pages = strict.optionalMap<QString>(u"pages", readText, true).value_or(QMap<QString, QString>{});
    editorTap.on = strict.requiredList<QString>(u"on", readText);
    // Assigned only when the key was there, so an absent focus stays unset and does not turn into
    // an empty list.
    if (auto focus = strict.optionalList<QString>(u"focus", readText)) editorTap.focus = QStringList(*focus);
    editorTap.live = strict.requiredBool(u"live");
    // Unlike pages, which become an empty map when absent, photos stay optional: an absent map and
    // an empty one are different values, and encodeEditorTap writes "photos": {} only for the
    // second.
    editorTap.photos = strict.optionalMap<qint64>(u"photos", readInteger);
    if (strict.failed()) return failure(strict.error());
    return editorTap;
}

QJsonObject encodeEditorTap(const EditorTap& editorTap) {
    QJsonObject object;
    QJsonObject pages;
    for (auto it = editorTap.pages.cbegin(); it != editorTap.pages.cend(); ++it) pages.insert(it.key(), it.value());
    object.insert(QStringLiteral("pages"), pages);
    object.insert(QStringLiteral("on"), QJsonArray::fromStringList(editorTap.on));
    putTexts(object, QStringLiteral("focus"), editorTap.focus);
    object.insert(QStringLiteral("live"), editorTap.live);
    if (editorTap.photos) {
        QJsonObject photos;
        for (auto it = editorTap.photos->cbegin(); it != editorTap.photos->cend(); ++it)
            photos.insert(it.key(), it.value());
        object.insert(QStringLiteral("photos"), photos);
    }
    return object;
}

}  // namespace document
