/*
 * Builds the text of a widget page from a document. pageHTML flattens the layers once into
 * PageLayers, gathers the data needs and symbol images, and has editorBlock assemble the data,
 * styles and runtime script. The result goes into the blank skeleton, or into the base page after
 * its previous block has been taken out and its manifest merged. Contributors supply the parts for
 * particular layer kinds; where one is missing the page is still compiled, and a warning is logged
 * if the document uses that part. The set of warnings already given is shared by the whole process
 * and guarded by a mutex.
 */
#include "widget/pages/page_compiler.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/logging.h"
#include "platform/symbols/symbol_data_url.h"
#include "widget/catalog/field_page_entries.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/looks/look_bindings.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/queries/used_symbols.h"
#include "widget/document/tree/layer_flattening.h"
#include "widget/fonts/page_fonts.h"
#include "widget/pages/editor_page_constants.h"
#include "widget/pages/runtime_helpers.h"

#include <QJsonDocument>
#include <QMutex>
#include <QSet>

namespace pages {

// The destructors are the first virtual functions of these classes that are neither pure nor
// inline. Defining them here lets compilers that use the Itanium C++ ABI emit the vtables in this
// one place.
ListPageParts::~ListPageParts() = default;
CalendarPageParts::~CalendarPageParts() = default;
ChartPageParts::~ChartPageParts() = default;
PhotoListParts::~PhotoListParts() = default;
WebRequestParts::~WebRequestParts() = default;

namespace {

// Logs once per process that a document used a part of the page nobody provides yet.
void noteAbsentContributor(const char* what) {
    static QMutex mutex;
    // Entries are compared by their text, not by pointer, so two call sites with the same wording
    // share one warning. The lock covers both the lookup and the insertion, so two threads cannot
    // both log it.
    static QSet<QByteArray> noted;
    const QMutexLocker lock(&mutex);
    if (noted.contains(what))
        return;
    noted.insert(what);
    qCWarning(lcPages, "page compiled without %s: nothing provides it yet", what);
}

// A catalog that knows no field, for pages compiled without the field catalog.
class NoFields final : public catalog::FieldPageEntries {
public:
    std::optional<QString> pageEntry(const QString&) const override { return std::nullopt; }
    std::optional<VisualDataNeeds> fieldNeeds(const QString&, std::optional<document::DataRange>) const override {
        return std::nullopt;
    }
};

// Symbol sources that add nothing beyond the document's own symbols.
class NoSymbolSources final : public document::SymbolSources {
public:
    std::optional<QStringList> itemFieldSymbols(const QString&) const override { return std::nullopt; }
    QList<document::CalendarSpec> calendarSpecsForSizes(const document::Layer&) const override { return {}; }
    QList<document::Symbol> calendarWeatherSymbols() const override { return {}; }
    QList<document::Symbol> countdownSymbols(const std::optional<document::CalendarSpec>&) const override {
        return {};
    }
};

// What the compiler asks of the layer tree, from one flattening (copying layers is the
// costly part of a large document).
struct PageLayers {
    QList<document::Layer> lists;
    QList<document::Layer> calendars;
    QList<document::Layer> charts;
    QList<document::DataBinding> bindings;

    explicit PageLayers(const VisualWidgetDocument& document) : bindings(document::allBindings(document)) {
        QList<document::Layer> flattened;
        document::flattenLayers(document.layers, flattened);
        for (const document::Layer& layer : std::as_const(flattened)) {
            // A layer is kept when its kind and its settings agree. Contributors can therefore
            // count on the settings being present in the layers they receive.
            if (layer.kind == document::LayerKind::list && layer.list)
                lists.append(layer);
            else if (layer.kind == document::LayerKind::calendar && layer.calendar)
                calendars.append(layer);
            else if (layer.kind == document::LayerKind::chart && layer.chart)
                charts.append(layer);
        }
    }
};

QString escapedTitle(QString title) {
    // The ampersand has to go first. Replaced later, it would also change the ampersands that the
    // other replacements put in.
    title.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    title.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    title.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    title.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return title;
}

// Writes one script element whose content is wrapped in a function that is called at once, so its
// constants stay out of the page's global scope. The helpers and the list, calendar and chart
// parts come first, then the constants, and the editor runtime last.
QString runtimeScript(const PageLayers& layers, const QString& documentData, const PageContributors& contributors) {
    QStringList fieldIDs;
    for (const document::DataBinding& binding : layers.bindings)
        fieldIDs.append(binding.field);
    // Stands in for a missing catalog because the helper script takes a reference. Being static,
    // it is built once and reused.
    static const NoFields noFields;
    if (!contributors.fields && !fieldIDs.isEmpty())
        noteAbsentContributor("the data field catalog");
    QString script = QStringLiteral("<script id=\"visual-editor-runtime\">\n(() => {\n");
    script += runtimeHelpersScript(fieldIDs, contributors.fields ? *contributors.fields : noFields);

    if (!layers.lists.isEmpty()) {
        if (contributors.lists)
            script += QLatin1Char('\n') + contributors.lists->listPageScript(layers.lists);
        else
            noteAbsentContributor("the list page script");
    }
    if (!layers.calendars.isEmpty()) {
        if (contributors.calendars)
            script += QLatin1Char('\n') + contributors.calendars->calendarPrelude();
        else
            noteAbsentContributor("the calendar prelude");
    }
    if (!layers.charts.isEmpty()) {
        if (contributors.charts)
            script += QLatin1Char('\n') + contributors.charts->chartPrelude(layers.charts);
        else
            noteAbsentContributor("the chart prelude");
    }
    script += QStringLiteral("\nconst VE = ") + editorPageConstants();
    // Gets the same Base64 text that the block's data element holds, so it is empty too when the
    // document could not be encoded.
    script += QStringLiteral(";\nconst __veFontConfiguration = ") + GoogleFontHTML::fontConfigurationText(documentData);
    if (contributors.editorRuntime.isEmpty())
        noteAbsentContributor("the editor runtime");
    // The runtime follows the two constants because a const cannot be read before its declaration
    // has run.
    script += QStringLiteral(";\n") + contributors.editorRuntime;
    script += QStringLiteral("\n})();\n</script>");
    return script;
}

}  // namespace

// This and chartLayers flatten the whole document and collect its bindings on each call. A caller
// that needs the list more than once should keep it.
QList<document::Layer> calendarLayers(const VisualWidgetDocument& document) { return PageLayers(document).calendars; }

QList<document::Layer> chartLayers(const VisualWidgetDocument& document) { return PageLayers(document).charts; }

VisualDataNeeds bindingNeeds(const QList<document::DataBinding>& bindings, const catalog::FieldPageEntries* fields) {
    VisualDataNeeds needs;
    if (!fields)
        return needs;
    static const QSet<QString> placeBound{QStringLiteral("weather"), QStringLiteral("location")};
    for (const document::DataBinding& binding : bindings) {
        std::optional<VisualDataNeeds> fieldNeeds = fields->fieldNeeds(binding.field, binding.range);
        if (!fieldNeeds)
            continue;
        // The place is assigned before the union, while the needs belong to this binding alone.
        // Done afterwards, it would also move the weather of bindings that have no place of their
        // own.
        if (binding.usesWidgetPlace())
            fieldNeeds->assignPlace(placeBound, binding.place);
        needs.formUnion(*fieldNeeds);
    }
    return needs;
}

namespace {

// Joins the needs of the bindings with those from the contributors. Missing list, calendar and
// chart contributors are passed over silently here, since runtimeScript logs them; missing web
// request and photo contributors are logged here.
VisualDataNeeds pageNeeds(const VisualWidgetDocument& document, const PageLayers& layers,
                          const PageContributors& contributors) {
    VisualDataNeeds needs = bindingNeeds(layers.bindings, contributors.fields);
    for (const document::Layer& layer : layers.lists) {
        if (contributors.lists)
            needs.formUnion(contributors.lists->listNeeds(layer));
    }
    for (const document::Layer& layer : layers.calendars) {
        if (contributors.calendars)
            needs.formUnion(contributors.calendars->calendarNeeds(layer));
    }
    for (const document::Layer& layer : layers.charts) {
        if (contributors.charts)
            needs.formUnion(contributors.charts->chartNeeds(layer));
    }
    if (contributors.webRequests) {
        VisualDataNeeds web;
        for (const QString& key : contributors.webRequests->collectDataKeys(document)) {
            // A key that names no request of the document is skipped. The web source is added
            // along with a query that was found, so a document whose keys all fail does not ask
            // for it.
            if (const std::optional<QJsonObject> query = contributors.webRequests->webRequestQuery(document, key)) {
                web.webRequests.insert(key, *query);
                web.sources.insert(QStringLiteral("web"));
            }
        }
        needs.formUnion(web);
    } else if (!document.webRequests.isEmpty()) {
        noteAbsentContributor("the web request needs");
    }
    if (contributors.photoLists)
        needs.formUnion(contributors.photoLists->makeManifestLists(document.photoSets));
    else if (!document.photoSets.isEmpty())
        noteAbsentContributor("the photo lists");
    return needs;
}

// Places its pieces between the BEGIN and END markers, one after another. The additions are absent
// for a page built from the skeleton, whose manifest is already written in full.
QString editorBlock(const std::optional<ManifestAdditions>& additions, const QMap<QString, QString>& symbols,
                    const VisualWidgetDocument& document, const PageLayers& layers,
                    const PageContributors& contributors) {
    const Result<QByteArray> json = document::documentJSONText(document);
    // Base64 is plain ASCII, so the Latin-1 conversion is exact and the text cannot contain the
    // closing script tag. If the document cannot be encoded, the data element is still written,
    // but empty.
    const QString data = json ? QString::fromLatin1(json->toBase64()) : QString();

    QStringList lines{QStringView(editorBeginMarker).toString(),
                      QStringView(editorDataTag).toString() + data + QStringLiteral("</script>")};
    if (additions) {
        // When the encoding fails this line is left out and the rest of the block is still
        // written.
        if (const Result<QByteArray> encoded = JsonWriter::scriptJSON(encodeManifestAdditions(*additions))) {
            lines.append(QStringView(editorManifestTag).toString() + QString::fromUtf8(*encoded) +
                         QStringLiteral("</script>"));
        }
    }
    if (!symbols.isEmpty()) {
        QJsonObject table;
        for (auto entry = symbols.cbegin(); entry != symbols.cend(); ++entry)
            table.insert(entry.key(), entry.value());
        lines.append(QStringView(editorSymbolsTag).toString() +
                     QString::fromUtf8(JsonWriter::scriptJSON(table).value_or("{}")) + QStringLiteral("</script>"));
    }
    lines.append(editorStyleElement());
    if (!layers.charts.isEmpty())
        lines.append(QStringLiteral("<script id=\"ve-echarts\" type=\"application/json\" data-ve-echarts=\"6\">{}</script>"));
    // An inline script runs as soon as the parser reaches it. Placed after the data, manifest and
    // symbol elements, it runs when they are already in the document.
    lines.append(runtimeScript(layers, data, contributors));
    lines.append(QStringView(editorEndMarker).toString());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Flattens the document itself. pageHTML calls pageNeeds directly instead, to reuse the layers it
// already has.
VisualDataNeeds dataNeeds(const VisualWidgetDocument& document, const PageContributors& contributors) {
    return pageNeeds(document, PageLayers(document), contributors);
}

QMap<QString, QString> symbolTable(const VisualWidgetDocument& document, const PageContributors& contributors) {
    static const NoSymbolSources noSources;
    if (!contributors.symbols && !document.layers.isEmpty())
        noteAbsentContributor("the list and calendar symbol sources");
    // A QMap keeps its keys sorted, while the set of used symbols has no fixed order. The page
    // text therefore does not change with the order of the set.
    QMap<QString, QString> table;
    const QSet<document::Symbol> symbols =
        document::usedSymbols(document, contributors.symbols ? *contributors.symbols : noSources);
    for (const document::Symbol& symbol : symbols) {
        const QString weight = rawValue(symbol.weight);
        // Symbols that yield no image are left out of the table. A symbol named star whose weight
        // has the raw value bold is stored under star|bold.
        if (const std::optional<QString> url = renderSymbolDataURL(symbol.name, weight, 48))
            table.insert(symbol.name + QLatin1Char('|') + weight, *url);
    }
    return table;
}

// Escapes the title itself but inserts the manifest and the editor block as they are. Callers must
// pass text that is already fit to stand inside the page.
QString blankPageHTML(const QString& title, const QString& manifestJSON, const QString& editorBlock) {
    const QStringList lines{
        QStringLiteral("<!doctype html>"),
        QStringLiteral("<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                       "content=\"width=device-width,initial-scale=1\">"),
        QStringLiteral("<title>") + escapedTitle(title) + QStringLiteral("</title>"),
        QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">") + manifestJSON +
            QStringLiteral("</script>"),
        QStringLiteral("<style>*{box-sizing:border-box}html,body{margin:0;width:100%;height:100%}"
                       "body{font-family:-apple-system,system-ui,sans-serif}</style>"),
        QStringLiteral("</head><body>"),
        QStringLiteral("<script>window.renderWidget = function (W) { window.WIDGET_STATE = W.state || {}; };</script>"),
        editorBlock,
        QStringLiteral("</body></html>"),
    };
    return lines.join(QLatin1Char('\n'));
}

QString writeEditorBlock(const std::optional<ManifestAdditions>& additions, const QMap<QString, QString>& symbols,
                         const VisualWidgetDocument& document, const PageContributors& contributors) {
    return editorBlock(additions, symbols, document, PageLayers(document), contributors);
}

QString removeEditorBlock(const QString& page) {
    const auto block = findEditorBlock(page);
    if (!block)
        return page;
    qsizetype start = block->first;
    // Takes away the line feed that pageHTML puts before the block, so repeated compiling does not
    // pile up blank lines. With a block from 100 to 250 and a line feed at 99, the start becomes
    // 99 and 151 characters are removed.
    if (start > 0 && page.at(start - 1) == QLatin1Char('\n'))
        --start;
    QString text = page;
    text.remove(start, block->second - start);
    return text;
}

QString pageHTML(const VisualWidgetDocument& document, const QString& title, const std::optional<QString>& basePage,
                 const PageContributors& contributors) {
    const PageLayers layers(document);
    const VisualDataNeeds needs = pageNeeds(document, layers, contributors);
    const QMap<QString, QString> symbols = symbolTable(document, contributors);
    // Without a base the skeleton is used, and a base page text that was passed in is ignored.
    if (!document.base) {
        QStringList sources(needs.sources.cbegin(), needs.sources.cend());
        // Sorted so that equal needs give the same manifest text.
        sources.sort();
        const QString manifest = manifestObject(sources, needs);
        return blankPageHTML(title, manifest, editorBlock(std::nullopt, symbols, document, layers, contributors));
    }
    QString text = basePage.value_or(QString());
    // Must be read before the block is removed, because the earlier additions are stored inside
    // it. The merge needs them together with the text that no longer has the block.
    const std::optional<ManifestAdditions> earlier = readEditorManifest(text);
    text = removeEditorBlock(text);
    // Returns the page with its manifest updated, and the additions to record in the new block,
    // where the next compile reads them as the earlier ones.
    auto [merged, additions] = mergeWidgetManifest(needs, text, earlier);
    const QString block = editorBlock(additions, symbols, document, layers, contributors);
    // The last closing tag is used, in any letter case, because a script further up may contain
    // the same text. A page without one gets the block at its end.
    const qsizetype body = merged.lastIndexOf(u"</body>", -1, Qt::CaseInsensitive);
    const QString insertion = QLatin1Char('\n') + block;
    if (body < 0)
        merged += insertion;
    else
        merged.insert(body, insertion);
    return merged;
}

}  // namespace pages
