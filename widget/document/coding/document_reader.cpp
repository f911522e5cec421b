/*
 * Builds a widget document from JSON bytes or from a parsed value. readDocument parses the bytes
 * and hands the object to decodeDocument, which starts from an empty document, decides by the keys
 * present which format it has, and lets readVersion1 or readVersion2 fill it in place. Both return
 * nothing, since by then a bad value can only cost its own part. Within readVersion2 the order
 * matters: photos come before their names, and the preview switch before its look.
 */
#include "widget/document/coding/document_reader.h"

#include "widget/document/coding/base_page_coding.h"
#include "widget/document/coding/layer_coding.h"
#include "widget/document/tree/layer_depth.h"
#include "widget/document/tree/layer_walks.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/photo_coding.h"
#include "widget/document/coding/setting_coding.h"
#include "widget/document/coding/style_coding.h"
#include "widget/document/coding/version1_migration.h"
#include "widget/document/coding/web_coding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

namespace document {

using namespace coding;

namespace {

// Matched from the first character and case-sensitively, so a data URL of another picture type, or
// one without base64, is not accepted.
const QLatin1StringView kPictureKinds[] = {
    QLatin1StringView("data:image/jpeg;base64,"),
    QLatin1StringView("data:image/png;base64,"),
    QLatin1StringView("data:image/svg+xml;base64,"),
};

bool isPictureDataURL(const QString& text) {
    for (QLatin1StringView prefix : kPictureKinds)
        if (text.startsWith(prefix)) return true;
    return false;
}

// The first element with an id wins.
template <typename T>
QList<T> firstOfEachID(const QList<T>& elements) {
    // Ids are compared exactly as stored, and a repeat is dropped, not given a new id as chart
    // rows are: a, b, a leaves the first a and b.
    QList<T> kept;
    QSet<QString> ids;
    for (const T& element : elements) {
        if (ids.contains(element.id)) continue;
        ids.insert(element.id);
        kept.append(element);
    }
    return kept;
}

// Top-level pages go; holders deeper than the limit go; one whole-widget container stays.
QList<Layer> cleanedTopLevel(const QList<Layer>& layers) {
    QList<Layer> kept;
    kept.reserve(layers.size());
    for (const Layer& layer : layers) {
        if (layer.kind == LayerKind::page) continue;
        kept.append(layer);
        limitDepthInPlace(kept.last(), kHolderDepthLimit);
    }
    // Runs last, so that a page already left out cannot count as the whole-widget container.
    return normalizeWholeFlags(std::move(kept));
}

void readVersion2(const QJsonObject& o, VisualWidgetDocument& document) {
    document.base = decodeNestedIfPresent<Base>(o, u"base", decodeBase);
    document.overrides = decodeLenientMapIfPresent<ElementEdit>(o, u"overrides", decodeElementEdit)
                             .value_or(QMap<QString, ElementEdit>{});
    document.layers = cleanedTopLevel(decodeLenientList<Layer>(o, u"layers", decodeLayer));
    document.background = decodeNestedIfPresent<PageBackground>(o, u"background", decodePageBackground);

    const QMap<QString, QString> photos = lenientTextMap(o.value(u"photos")).value_or(QMap<QString, QString>{});
    // A photo of another kind is left out here, and its name then goes too, because names are kept
    // only for keys found in document.photos.
    for (auto it = photos.cbegin(); it != photos.cend(); ++it)
        if (isPictureDataURL(it.value())) document.photos.insert(it.key(), it.value());
    const QMap<QString, QString> names = lenientTextMap(o.value(u"photoNames")).value_or(QMap<QString, QString>{});
    // Trimming serves the test only: a name of two spaces is dropped, while " Beach " is stored
    // with its spaces.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (document.photos.contains(it.key()) && !it.value().trimmed().isEmpty())
            document.photoNames.insert(it.key(), it.value());

    document.editorPreview = decodeBoolIfPresent(o, u"editorPreview").value_or(false);
    // With the preview off, a stored look is not read at all.
    if (document.editorPreview)
        document.editorLook = decodeNestedIfPresent<EditorLook>(o, u"editorLook", decodeEditorLook);
    document.mainSize = decodeStringIfPresent(o, u"mainSize");
    // Broken elements are gone before ids are compared, so a broken request cannot push out a
    // later good one with the same id.
    document.webRequests = firstOfEachID(decodeLenientList<WebRequest>(o, u"webRequests", decodeWebRequest));
    document.photoSets = firstOfEachID(decodeLenientList<PhotoSet>(o, u"photoSets", decodePhotoSet));
    document.settings = firstOfEachID(decodeLenientList<Setting>(o, u"settings", decodeSetting));
    document.calendars = cleanNames(lenientTexts(o.value(u"calendars")).value_or(QStringList{}));
    document.reminderLists = cleanNames(lenientTexts(o.value(u"reminderLists")).value_or(QStringList{}));
}

void readVersion1(const QJsonObject& o, VisualWidgetDocument& document) {
    const bool scratch = decodeBoolIfPresent(o, u"scratch").value_or(false);
    // A missing scratch key counts as false, which gives the document a default base.
    if (!scratch) document.base = Base{};
    const auto overrides = decodeLenientMapIfPresent<V1Override>(o, u"overrides", decodeV1Override)
                               .value_or(QMap<QString, V1Override>{});
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        document.overrides.insert(it.key(), migrateV1Override(it.value()));
    for (const V1Element& element : decodeLenientList<V1Element>(o, u"elements", decodeV1Element))
        if (std::optional<Layer> layer = migrateV1Element(element)) document.layers.append(*layer);

    const QString dark = decodeStringIfPresent(o, u"background").value_or(QStringLiteral("#171A24"));
    const std::optional<QString> gradientEnd = decodeStringIfPresent(o, u"gradientEnd");
    const double angle = decodeNumberIfPresent(o, u"gradientAngle").value_or(160);
    const QString light = decodeStringIfPresent(o, u"lightBackground").value_or(QStringLiteral("#F5F6FA"));
    // The old colours count only for a scratch widget or with backgroundOverride on; otherwise
    // background stays as the empty document has it, even if the JSON names a colour. Dark and
    // light share one gradient end and angle.
    if (scratch || decodeBoolIfPresent(o, u"backgroundOverride").value_or(false)) {
        PageBackground background;
        background.dark = Paint{dark, gradientEnd, angle};
        background.light = Paint{light, gradientEnd, angle};
        background.seeThrough = false;
        document.background = background;
    }
}

}  // namespace

Result<VisualWidgetDocument> decodeDocument(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    // A version key, whatever its value, selects readVersion2. Without one, scratch or elements
    // marks the first format: an object with only elements goes to readVersion1, while {} goes to
    // readVersion2.
    const bool version1 = !object->contains(u"version") &&
                          (object->contains(u"scratch") || object->contains(u"elements"));
    if (version1) readVersion1(*object, document);
    else readVersion2(*object, document);
    return document;
}

Result<VisualWidgetDocument> readDocument(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return failure(Error::decoding(QStringLiteral("The widget is not valid JSON."), QString()));
    // [1] is valid JSON but no object, so it fails with the type error and not with the sentence
    // above.
    if (!parsed.isObject()) return failure(typeMismatch());
    return decodeDocument(parsed.object());
}

Result<PageBackground> decodePageBackground(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    PageBackground background;
    // dark ends up with a paint in every case, while light has no fallback and may stay unset.
    background.dark = decodeNestedIfPresent<Paint>(*object, u"dark", decodePaint)
                          .value_or(Paint::solid(QStringLiteral("#171A24")));
    background.light = decodeNestedIfPresent<Paint>(*object, u"light", decodePaint);
    background.seeThrough = decodeBoolIfPresent(*object, u"seeThrough").value_or(false);
    return background;
}

Result<EditorLook> decodeEditorLook(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    EditorLook editorLook;
    editorLook.id = strict.requiredText(u"id");
    editorLook.look = strict.requiredText(u"look");
    // Both texts are read first and checked once here; if either is missing the whole look fails,
    // so a half-filled one is not returned.
    if (strict.failed()) return failure(strict.error());
    return editorLook;
}

QStringList cleanNames(const QStringList& names) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& name : names) {
        // Trimmed before the comparison and lower-cased only for it: " Work ", "work", "" and
        // "Home" give Work and Home.
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty()) continue;
        const QString lowered = trimmed.toLower();
        if (seen.contains(lowered)) continue;
        seen.insert(lowered);
        kept.append(trimmed);
    }
    return kept;
}

}  // namespace document
