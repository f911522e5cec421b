// The page compiler: a widget document becomes the complete text of a widget page. A document
// without a base gets a new page from a fixed skeleton; a document that edits a hand-written
// page keeps that text, merges its needs into the page's manifest and puts a fresh editor block
// before the last "</body>". What the page needs from lists, calendars, charts, photo sets, web
// requests, the field catalog and the editor runtime comes from contributors passed in; an
// absent one adds no needs and no script.
#pragma once

#include "widget/catalog/data_needs.h"
#include "widget/catalog/field_page_entries.h"
#include "widget/document/model/layer.h"
#include "widget/pages/editor_runtime.h"
#include "widget/pages/page_manifest_merge.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct VisualWidgetDocument;

namespace document {
class SymbolSources;
struct PhotoSet;
}  // namespace document

namespace pages {

// The list model: `listNeeds` of one list layer and `listPageScript` for all of them.
class ListPageParts {
public:
    virtual ~ListPageParts();
    virtual VisualDataNeeds listNeeds(const document::Layer& listLayer) const = 0;
    virtual QString listPageScript(const QList<document::Layer>& listLayers) const = 0;
};

// The calendar layer model: `calendarNeeds` of one calendar layer and the page prelude.
class CalendarPageParts {
public:
    virtual ~CalendarPageParts();
    virtual VisualDataNeeds calendarNeeds(const document::Layer& calendarLayer) const = 0;
    virtual QString calendarPrelude() const = 0;
};

// The chart model: `chartNeeds` of one chart layer and the prelude for the chart layers.
class ChartPageParts {
public:
    virtual ~ChartPageParts();
    virtual VisualDataNeeds chartNeeds(const document::Layer& chartLayer) const = 0;
    virtual QString chartPrelude(const QList<document::Layer>& chartLayers) const = 0;
};

// The photo-set model: `VisualPhotoCatalog.makeManifestLists`, the photo lists of the sets.
class PhotoListParts {
public:
    virtual ~PhotoListParts();
    virtual VisualDataNeeds makeManifestLists(const QList<document::PhotoSet>& photoSets) const = 0;
};

// The web requests model: the data keys a document uses (`collectDataKeys`) and the query of
// the document's web request a key names (`webRequestQuery`; none when it names none).
class WebRequestParts {
public:
    virtual ~WebRequestParts();
    virtual QStringList collectDataKeys(const VisualWidgetDocument& document) const = 0;
    virtual std::optional<QJsonObject> webRequestQuery(const VisualWidgetDocument& document,
                                                       const QString& key) const = 0;
};

// Everything the compiler asks others. Null pointers and an empty editor runtime are absent.
struct PageContributors {
    // The data field catalog unless a caller wants none.
    const catalog::FieldPageEntries* fields = &VisualDataCatalog::pageEntries();
    const ListPageParts* lists = nullptr;
    const CalendarPageParts* calendars = nullptr;
    const ChartPageParts* charts = nullptr;
    const PhotoListParts* photoLists = nullptr;
    const WebRequestParts* webRequests = nullptr;
    const document::SymbolSources* symbols = nullptr;
    // The editor runtime script; tests put their own text here.
    QString editorRuntime = editorRuntimeScript();
};

// `VisualWidgetDocument.pageHTML`: the page text. An absent base page text counts as empty.
QString pageHTML(const VisualWidgetDocument& document, const QString& title, const std::optional<QString>& basePage,
                 const PageContributors& contributors);

// The new-page skeleton around the manifest JSON text and the editor block.
QString blankPageHTML(const QString& title, const QString& manifestJSON, const QString& editorBlock);

// The editor block, from its BEGIN marker to its END marker.
QString writeEditorBlock(const std::optional<ManifestAdditions>& additions, const QMap<QString, QString>& symbols,
                         const VisualWidgetDocument& document, const PageContributors& contributors);

// The page without its first editor block (and one line feed right before it).
QString removeEditorBlock(const QString& page);

// `VisualWidgetDocument.symbolTable`: "name|weight" → PNG data URL of every used symbol that draws.
QMap<QString, QString> symbolTable(const VisualWidgetDocument& document, const PageContributors& contributors);

// `VisualWidgetDocument.dataNeeds`.
VisualDataNeeds dataNeeds(const VisualWidgetDocument& document, const PageContributors& contributors);

// The union of the needs of the bindings' fields, place-bound sources moved under the
// binding's place. Fields the catalog does not know add nothing.
VisualDataNeeds bindingNeeds(const QList<document::DataBinding>& bindings, const catalog::FieldPageEntries* fields);

// Calendar (chart) layers of the flattened tree whose calendar (chart) settings are present.
QList<document::Layer> calendarLayers(const VisualWidgetDocument& document);
QList<document::Layer> chartLayers(const VisualWidgetDocument& document);

}  // namespace pages
