/*
 * Builds the JSON tree of a whole widget document and, in documentJSONText, turns that tree into
 * bytes. encodeDocument walks the document once, hands each nested record to its own encoder and
 * gathers the results in one object. Nothing is kept between calls, and the document is only read.
 * A QJsonObject holds its keys in sorted order, so the order of the inserts does not show in the
 * result; what matters is which keys are left out.
 */
#include "widget/document/coding/document_writer.h"

#include "platform/foundation/json_writer.h"
#include "widget/document/coding/base_page_coding.h"
#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/layer_coding.h"
#include "widget/document/coding/photo_coding.h"
#include "widget/document/coding/setting_coding.h"
#include "widget/document/coding/style_coding.h"
#include "widget/document/coding/tap_coding.h"
#include "widget/document/coding/web_coding.h"

#include <QJsonArray>

namespace document {

using namespace coding;

namespace {

QJsonObject textMap(const QMap<QString, QString>& map) {
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) object.insert(it.key(), it.value());
    return object;
}

// An empty list writes no key at all, so in the JSON it looks the same as a list that was never
// set. Otherwise the array keeps the order of the elements.
template <typename T, typename Encode>
void putList(QJsonObject& object, const QString& key, const QList<T>& elements, Encode encode) {
    if (elements.isEmpty()) return;
    QJsonArray array;
    for (const T& element : elements) array.append(encode(element));
    object.insert(key, array);
}

}  // namespace

QJsonObject encodeDocument(const VisualWidgetDocument& document) {
    QJsonObject object;
    object.insert(QStringLiteral("version"), 2);
    if (document.base) object.insert(QStringLiteral("base"), encodeBase(*document.base));
    QJsonObject overrides;
    for (auto it = document.overrides.cbegin(); it != document.overrides.cend(); ++it)
        overrides.insert(it.key(), encodeElementEdit(it.value()));
    object.insert(QStringLiteral("overrides"), overrides);
    QJsonArray layers;
    // The array keeps the document's layer order, which the JSON must carry by position; overrides
    // above are found by key instead.
    for (const Layer& layer : document.layers) layers.append(encodeLayer(layer));
    object.insert(QStringLiteral("layers"), layers);
    if (document.background) object.insert(QStringLiteral("background"), encodePageBackground(*document.background));
    if (!document.photos.isEmpty()) object.insert(QStringLiteral("photos"), textMap(document.photos));
    if (!document.photoNames.isEmpty()) object.insert(QStringLiteral("photoNames"), textMap(document.photoNames));
    putText(object, QStringLiteral("mainSize"), document.mainSize);
    putList(object, QStringLiteral("webRequests"), document.webRequests, encodeWebRequest);
    putList(object, QStringLiteral("photoSets"), document.photoSets, encodePhotoSet);
    putList(object, QStringLiteral("settings"), document.settings, encodeSetting);
    if (!document.calendars.isEmpty())
        object.insert(QStringLiteral("calendars"), QJsonArray::fromStringList(document.calendars));
    if (!document.reminderLists.isEmpty())
        object.insert(QStringLiteral("reminderLists"), QJsonArray::fromStringList(document.reminderLists));
    // The look and the pretend values hang on this flag: a document with editorLook set but
    // editorPreview false writes neither key. A present but empty editorPretend is still written,
    // as an empty object.
    if (document.editorPreview) {
        object.insert(QStringLiteral("editorPreview"), true);
        if (document.editorLook) object.insert(QStringLiteral("editorLook"), encodeEditorLook(*document.editorLook));
        if (document.editorPretend) {
            QJsonObject pretend;
            for (auto it = document.editorPretend->cbegin(); it != document.editorPretend->cend(); ++it)
                pretend.insert(it.key(), it.value());
            object.insert(QStringLiteral("editorPretend"), pretend);
        }
    }
    // Outside the preview check above, so it is written whenever it is set.
    if (document.editorTap) object.insert(QStringLiteral("editorTap"), encodeEditorTap(*document.editorTap));
    return object;
}

QJsonObject encodePageBackground(const PageBackground& background) {
    QJsonObject object;
    object.insert(QStringLiteral("dark"), encodePaint(background.dark));
    if (background.light) object.insert(QStringLiteral("light"), encodePaint(*background.light));
    putTrue(object, QStringLiteral("seeThrough"), background.seeThrough);
    return object;
}

QJsonObject encodeEditorLook(const EditorLook& editorLook) {
    return QJsonObject{{QStringLiteral("id"), editorLook.id}, {QStringLiteral("look"), editorLook.look}};
}

Result<QByteArray> documentJSONText(const VisualWidgetDocument& document, bool pretty) {
    JsonWriter::Options options;
    options.pretty = pretty;
    // encodeDocument returns a plain object and has no failure path, so an error here comes from
    // the write alone.
    return JsonWriter::write(encodeDocument(document), options);
}

}  // namespace document
