// The editor's data page and what is worked out with its data: the data-needs text and the data
// key, the data JSON loaded through "Drafts/visual-editor-data.html" (sample or live) and cached
// under its key, the texts of the bindings and the list infos, and reloading all of it.
#include "widget/editor/visual_editor_model.h"

#include "WidgetDataKit/data_loading.h"
#include "WidgetDataKit/data_snapshot.h"
#include "WidgetDataWeb/source/web_request_query.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"
#include "widget/catalog/script_quoting.h"
#include "widget/document/coding/binding_coding.h"
#include "widget/document/coding/list_coding.h"
#include "widget/document/coding/photo_coding.h"
#include "widget/document/looks/look_bindings.h"
#include "widget/document/queries/document_queries.h"
#include "widget/editor/preview/preview_seams.h"
#include "widget/pages/page_compiler.h"
#include "widget/pages/runtime_helpers.h"
#include "widget/render/bridge/draft_pictures.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/sample_page_data.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {

// One fixed file name, so each load overwrites the page written by the one before.
constexpr char dataPageName[] = "visual-editor-data.html";
constexpr char dataPageFolder[] = "Drafts";
constexpr char dataPageID[] = "visual-editor";

QString trueOrFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Compact JSON with sorted keys; the empty text when it cannot be written.
QString compactJSON(const QJsonValue& value) {
    const Result<QByteArray> written = JsonWriter::compact(value);
    return written ? QString::fromUtf8(*written) : QString();
}

// "name=<JSON>" for each query in name order, joined by the separator.
QString queriesText(const QMap<QString, QJsonObject>& queries, QChar separator,
                    const std::function<QString(const QJsonObject&)>& text = compactJSON) {
    QStringList entries;
    for (auto it = queries.cbegin(); it != queries.cend(); ++it)
        entries << it.key() + QLatin1Char('=') + text(it.value());
    return entries.join(separator);
}

// A web request's fingerprint, then its picture list when it asks for pictures.
QString webRequestText(const QJsonObject& request) {
    // A request that cannot be read adds an empty text after its name instead of failing the whole
    // key.
    const std::optional<web::WebRequestQuery> query = web::WebRequestQuery::fromJson(request);
    if (!query)
        return {};
    QString text = query->fingerprint().value_or(QString());
    if (query->images && !query->images->isEmpty()) {
        QJsonArray images;
        for (const web::WebImageNeed& need : *query->images)
            images.append(need.toJson());
        text += compactJSON(images);
    }
    return text;
}

// Hidden lists are left out, so hiding one changes the data-needs text and no info is worked out
// for it.
QList<document::Layer> shownLists(const VisualWidgetDocument& document) {
    QList<document::Layer> lists = document::listLayers(document);
    lists.removeIf([](const document::Layer& layer) { return layer.hidden; });
    return lists;
}

// The bindings of the document, then the photo-detail bindings, each once at its first place.
QList<document::DataBinding> evaluatedBindings(const VisualWidgetDocument& document) {
    QList<document::DataBinding> bindings = document::allBindings(document);
    if (const auto& photoDetails = editor::previewSeams().photoDetailBindings)
        bindings += photoDetails(document);
    QList<document::DataBinding> once;
    // The set answers whether a binding was seen while the list keeps the order, on which the
    // matching of answers by position in refreshBoundValues relies.
    QSet<document::DataBinding> seen;
    for (const document::DataBinding& binding : bindings) {
        if (!seen.contains(binding)) {
            seen.insert(binding);
            once.append(binding);
        }
    }
    return once;
}

}  // namespace

// Writes down as text what data the preview needs. Equal texts mean the loaded data can be used
// again, so anything that changes which data is loaded has to show up in here.
QString VisualEditorModel::previewDataNeeds() const {
    const VisualWidgetDocument preview = previewDocument();
    const pages::PageContributors contributors = pageContributors();
    const VisualDataNeeds needs = pages::dataNeeds(preview, contributors);

    QStringList fields;
    for (const document::DataBinding& binding : document::allBindings(document_.get()))
        fields << binding.field;
    // Duplicates and order carry no meaning for loading: fields b, a, b give "a,b", so moving
    // layers around does not cause a reload.
    fields.removeDuplicates();
    fields.sort();

    QStringList lists;
    for (const document::Layer& layer : shownLists(preview))
        lists << layer.id + QLatin1Char(':') + rawValue(layer.list->source) + QLatin1Char(':') +
                     layer.list->metric.value_or(QString());

    QStringList sources(needs.sources.cbegin(), needs.sources.cend());
    sources.sort();
    QStringList places = placeKeys(needs.places);
    places.sort();

    // Each part keeps its position even when empty, so the same text in two different parts cannot
    // give the same key.
    const QStringList parts{
        fields.join(QLatin1Char(',')),
        queriesText(needs.series, QLatin1Char(',')),
        lists.join(QLatin1Char(',')),
        queriesText(needs.calendarLists, QLatin1Char(';')),
        queriesText(needs.reminderLists, QLatin1Char(';')),
        queriesText(needs.workoutLists, QLatin1Char(';')),
        QString::number(needs.ringDays.value_or(0)),
        (pages::calendarLayers(preview).isEmpty() ? QString() : QStringLiteral("calendar")) +
            queriesText(needs.calendarDays, QLatin1Char(';')),
        sources.join(QLatin1Char(',')),
        pages::chartLayers(preview).isEmpty() ? QString() : QStringLiteral("charts"),
        queriesText(needs.webRequests, QLatin1Char(';'), webRequestText),
        places.join(QLatin1Char(',')),
        queriesText(needs.photoLists, QLatin1Char(';'),
                    [](const QJsonObject& query) { return catalog::scriptJSON(query); }),
    };
    return parts.join(QLatin1Char('|'));
}

QString VisualEditorModel::dataKey() const { return dataKeyFor(previewDataNeeds()); }

QString VisualEditorModel::dataKeyFor(const QString& needs) const {
    const QMap<QString, QString>& held = document_.get().photos;
    QStringList keys;
    // Only pictures the document really holds enter the key, sorted, so the key changes when a
    // used picture is added or removed but not when layers change order.
    for (const QString& key : document::usedPhotoKeys(previewDocument())) {
        if (held.contains(key))
            keys << key;
    }
    keys.sort();
    return needs + QLatin1Char('|') + keys.join(QLatin1Char(','));
}

// Returns the data JSON for the needs, from the cache or by writing the data page and loading it.
// The needs are taken by value because the coroutine can outlive the caller's string.
QCoro::Task<Result<QString>> VisualEditorModel::refreshDataCache(QString needs) {
    // Sample and live data for the same needs get separate keys, so switching between them misses
    // the cache.
    const QString cacheKey = needs + QLatin1Char('|') + trueOrFalse(sampleData_.get());
    // A hit returns before the file is written; the cache holds a single entry.
    if (const std::optional<DataCache>& cached = dataCache_.get(); cached && cached->key == cacheKey)
        co_return cached->json;

    const Result<QString> root = SharedContainer::root();
    if (!root)
        co_return failure(FileErrors::fileNoSuchFile(QString::fromLatin1(SharedContainer::groupIdentifier)));
    const QString folder = QDir(*root).filePath(QString::fromLatin1(dataPageFolder));
    // The folder has to exist before the page can be written into it.
    if (Result<void> made = makeFolder(folder); !made)
        co_return failure(made.error());
    const QString path = QDir(folder).filePath(QString::fromLatin1(dataPageName));
    const pages::PageContributors contributors = pageContributors();
    const QString html = pages::pageHTML(previewDocument(), name_.get(), sourceHTML_, contributors);
    if (Result<void> written = writeFileAtomically(path, html.toUtf8()); !written)
        co_return failure(written.error());
    const WidgetPage page{QString::fromLatin1(dataPageID), name_.get(), path, ::Instant::now()};

    // Every editor window writes this one file: both readers read it before they first wait.
    QString json;
    if (sampleData_.get()) {
        // The load starts right after the write, with no wait between them, so another window's
        // page cannot slip in.
        QCoro::Task<QString> loading = loadPageData(page);
        json = co_await loading;
        if (const std::shared_ptr<DraftPageParts> parts = draftPageParts()) {
            const VisualDataNeeds documentNeeds = dataNeedsOf(document_.get());
            // The order matters: the lists are built from JSON that already contains the sample
            // health series. Without draft page parts the loaded JSON is used as it is.
            json = parts->addSampleHealthSeries(json, documentNeeds, ::Instant::now());
            json = parts->buildListData(json, documentNeeds);
        }
    } else {
        const std::shared_ptr<WidgetDataLoading> loading = HTMLWidgetRenderer::dataLoadingForPage(page, false);
        QCoro::Task<WidgetDataSnapshot> loaded = loading->snapshot();
        json = (co_await loaded).json;
    }
    // Stored under the key worked out before the wait, so if the sample setting changes meanwhile,
    // the result is still filed under the setting it was loaded with.
    setDataCache(DataCache{cacheKey, json});
    co_return json;
}

// Evaluates the bindings in the preview with the data given and stores their texts. Any failure
// leaves the old values and the old key in place, so the next call tries again.
QCoro::Task<void> VisualEditorModel::refreshBoundValues(QString data) {
    const VisualWidgetDocument& document = document_.get();
    const QList<document::DataBinding> bindings = evaluatedBindings(document);

    QStringList bindingTexts;
    for (const document::DataBinding& binding : bindings)
        bindingTexts << compactJSON(document::encodeDataBinding(binding));
    QStringList fingerprints;
    for (const document::WebRequest& request : document.webRequests)
        fingerprints << web::WebRequestQuery::canonicalJSON(request.service, request.endpoint, request.values)
                            .value_or(QString());
    QStringList photoSets;
    for (const document::PhotoSet& set : document.photoSets)
        photoSets << compactJSON(document::encodePhotoSet(set));
    // The data itself is not part of the key; the generation stands for it, and reloadData raises
    // it to force a new evaluation.
    const QString key = QStringList{trueOrFalse(sampleData_.get()), bindingTexts.join(QLatin1Char(';')),
                                    fingerprints.join(QLatin1Char(';')), photoSets.join(QLatin1Char(';')),
                                    QString::number(dataGeneration_.get())}
                            .join(QLatin1Char('|'));

    // With no bindings nothing is evaluated, and values from earlier are left as they are.
    if (bindings.isEmpty() || boundValuesKey_.get() == key)
        co_return;

    const QString script = pages::bindingTextsScript(bindings, &document);
    QCoro::Task<Result<QString>> evaluating =
        HTMLWidgetRenderer::editor().evaluateInPreview(script, data, appearance_.get());
    const Result<QString> answer = co_await evaluating;
    if (!answer)
        co_return;
    const QJsonDocument decoded = QJsonDocument::fromJson(answer->toUtf8());
    // Answers carry no names and are matched to bindings by position, so a different count makes
    // the whole answer unusable.
    if (!decoded.isArray() || decoded.array().size() != bindings.size())
        co_return;
    QHash<document::DataBinding, QString> values;
    const QJsonArray texts = decoded.array();
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        // A single entry that is not a string discards all of them; values are stored complete or
        // not at all.
        if (!texts.at(i).isString())
            co_return;
        values.insert(bindings.at(i), texts.at(i).toString());
    }
    // Reached only after every text was accepted, so the key never stands for a partial result.
    setBoundValuesKey(key);
    setBoundValues(std::move(values));
}

QCoro::Task<void> VisualEditorModel::refreshListInfo(QString data) {
    const VisualWidgetDocument& document = document_.get();
    const QList<document::Layer> lists = shownLists(document);
    // Without lists the old infos are cleared at once, and the key with them, so a list shown
    // again is worked out anew.
    if (lists.isEmpty()) {
        setListInfo({});
        listInfoKey_ = std::nullopt;
        co_return;
    }

    QStringList entries;
    for (const document::Layer& list : lists)
        entries << list.id + QLatin1Char(':') + compactJSON(document::encodeListSpec(*list.list));
    // Whole minutes since 1970, so 125 seconds gives 2. As part of the key it makes the infos
    // expire when the minute changes, even with the same data and lists.
    const auto minutes = qint64(std::floor(::Instant::now().secondsSince1970 / 60));
    // The data goes in as a hash, which keeps the key short however large the JSON is.
    const QString key = QString::number(qint64(qHash(data))) + QLatin1Char('|') + entries.join(QLatin1Char('|')) +
                        QLatin1Char('|') + QString::number(minutes);
    if (listInfoKey_ == key)
        co_return;

    const auto& makeScript = editor::previewSeams().listPreviewScript;
    // Until the seam is installed, or when it gives no script, the infos and their key stay
    // unchanged.
    const std::optional<QString> script = makeScript ? makeScript(lists, document.photoSets) : std::nullopt;
    if (!script)
        co_return;
    QCoro::Task<Result<QString>> evaluating =
        HTMLWidgetRenderer::editor().evaluateInPreview(*script, data, appearance_.get());
    const Result<QString> answer = co_await evaluating;
    if (!answer)
        co_return;
    const QJsonDocument decoded = QJsonDocument::fromJson(answer->toUtf8());
    if (!decoded.isObject())
        co_return;
    QMap<QString, VisualListInfo> infos;
    const QJsonObject object = decoded.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::optional<VisualListInfo> info = VisualListInfo::fromJson(it.value());
        // One unreadable entry rejects the whole answer, and since the key is not yet stored, the
        // next call evaluates again.
        if (!info)
            co_return;
        infos.insert(it.key(), std::move(*info));
    }
    listInfoKey_ = key;
    setListInfo(std::move(infos));
}

// Forgets the cached data and both keys, then starts the render loop so that they are worked out
// again. The bound texts and list infos themselves stay until new ones replace them.
void VisualEditorModel::reloadData() {
    setDataCache(std::nullopt);
    if (boundValuesKey_.get())
        setBoundValuesKey(std::nullopt);
    listInfoKey_ = std::nullopt;
    // An evaluation still waiting may store its key after this call. That key has the old
    // generation, so it does not match and the next refresh still runs.
    setDataGeneration(dataGeneration_.get() + 1);
    ensureRenderLoop();
}
