// Everything one open editor knows: the document being edited and the one it was opened with,
// the size and appearance being previewed, the selection and the inspector's routes, the last
// preview, the undo stacks, live data, drafts and messages. One class that the editor's rooms
// extend: each section below belongs to the subsystem that owns its members, and its sources
// sit in that subsystem's room.
//
// Observed properties notify through one change signal each: storing a value equal to the
// stored one notifies no one (`preview`, `listDraft`, `specialDaysSheet`, `message`, `pulse`,
// `lastTap` and `dataCache` notify on every store); a property's reaction runs after the store
// and only on a difference. Plain and constant properties notify nothing.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/coding/document_text_cache.h"
#include "widget/document/model/html_widget_size.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_update.h"
#include "widget/editor/editor_clock.h"
#include "widget/editor/editor_values.h"
#include "widget/editor/inspector_tab.h"
#include "widget/editor/observed.h"
#include "widget/editor/photo_routes.h"
#include "widget/editor/recording.h"
#include "widget/lists/visual_list_info.h"
#include "widget/pages/widget_page.h"
#include "widget/render/bridge/draw_records.h"
#include "widget/specialdays/special_days_sheet.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWeakPointer>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class DefaultsStore;
struct VisualDataNeeds;

namespace document {
struct ItemFieldFacts;
enum class LookChangePart;
}
namespace pages {
struct PageContributors;
}

namespace editor {

// One reorder choice as the trays offer it.
struct ArrangeChoice {
    QString title;
    QString symbol;

    friend bool operator==(const ArrangeChoice&, const ArrangeChoice&) = default;
};

// What a resize-handle drag captured when it began; the resize operations read it.
struct HandleStart {
    std::optional<HTMLWidgetRenderer::Preview> drawn;
    // The row height of the list the selection is in, as shown (the look being edited applied).
    std::optional<double> rowHeight;
    bool widthMoved = false;
    bool heightMoved = false;
};

}  // namespace editor

class VisualEditorModel : public QObject, public QEnableSharedFromThis<VisualEditorModel> {
    Q_OBJECT

public:
    using Selection = editor::Selection;
    using EditingLook = editor::EditingLook;
    using LooksGroup = editor::LooksGroup;
    using Sizing = editor::Sizing;
    using ListDraft = editor::ListDraft;
    using DataTarget = editor::DataTarget;
    using SymbolTarget = editor::SymbolTarget;
    using PlaceTarget = editor::PlaceTarget;
    using Route = editor::Route;
    using PhotoSetsStart = editor::PhotoSetsStart;
    using PhotoTarget = editor::PhotoTarget;
    using Recording = editor::Recording;
    using HandleStart = editor::HandleStart;
    using Preview = HTMLWidgetRenderer::Preview;
    using Instant = EditorClock::Duration;

    // The passing message the editor screen shows; each takes the previous id + 1.
    struct Message {
        qint64 id = 0;
        QString text;
    };
    // A request that the canvas pulse one list layer.
    struct Pulse {
        qint64 id = 0;
        QString list;
    };
    // A drawn copy of a list's row: the list's id and the row's index (1 or more).
    struct CopiedRow {
        QString list;
        qint64 row = 0;
        friend bool operator==(const CopiedRow&, const CopiedRow&) = default;
    };
    // One step of a layer's path: a title, the layer it stands for (none for "…"), and whether it
    // stands for a list itself rather than its row.
    struct PathEntry {
        QString title;
        std::optional<QString> id;
        bool list = false;
        friend bool operator==(const PathEntry&, const PathEntry&) = default;
    };
    // Where a dragged layer lands: into a list or group (at an index among its children, else
    // last), or out of its group.
    struct Drop {
        enum class Case { into, out };
        Case kind = Case::out;
        QString target;
        std::optional<qsizetype> index;

        static Drop into(const QString& target, std::optional<qsizetype> index) {
            return {Case::into, target, index};
        }
        static Drop out() { return {}; }
        friend bool operator==(const Drop&, const Drop&) = default;
    };
    // Where the last canvas click was and what it selected.
    struct LastTap {
        QPointF point;
        Selection selection;
    };
    // The editor data page's result for one data key.
    struct DataCache {
        QString key;
        QString json;
    };
    // Fitting a draft calendar to the canvas over successive draws.
    struct CalendarFit {
        qint64 passes = 0;
        bool crowded = false;
        bool stacked = false;
        bool filled = false;
        QStringList stackedOn;
        QStringList weekOn;
    };
    struct EverySizeNoted {
        QString key;
        Instant time{};
    };
    struct ColorSample {
        QString key;
        QColor ink;
        QColor paper;
    };

    ~VisualEditorModel() override;

    // ---- Opening an editor.

    // Over a saved page, or a new widget (no page); `html` is the page's text. The first model
    // opened while no other is alive starts its render loop at once (warm start).
    static QSharedPointer<VisualEditorModel> init(std::optional<WidgetPage> page, std::optional<QString> html,
                                                  bool sampleData);
    // The editor window's opening: the page file read as strict UTF-8 (unreadable or invalid
    // bytes open as a page without HTML), live data.
    static QSharedPointer<VisualEditorModel> initForWindow(std::optional<WidgetPage> page);
    // A model over a copy of the document that never draws (the settings sheet's).
    static QSharedPointer<VisualEditorModel> initHeadless(const VisualWidgetDocument& document);

    // The document or the name differs from the opened ones.
    bool hasChanges() const;

    // The clock behind every stamp and wait of this model.
    const EditorClock& clock() const { return clock_; }
    void setClock(EditorClock clock) { clock_ = std::move(clock); }

    // ---- Editor model state (stored properties in declaration order).

    const std::optional<WidgetPage>& page() const { return page_; }
    const std::optional<QString>& sourceHTML() const { return sourceHTML_; }
    const QString& name() const { return name_.get(); }
    void setName(QString value);
    const VisualWidgetDocument& document() const { return document_.get(); }
    void setDocument(VisualWidgetDocument value);
    const VisualWidgetDocument& originalDocument() const { return originalDocument_; }
    const QString& originalName() const { return originalName_; }
    HTMLWidgetSize family() const { return family_.get(); }
    void setFamily(HTMLWidgetSize value);
    const QString& appearance() const { return appearance_.get(); }
    void setAppearance(QString value);
    bool sampleData() const { return sampleData_.get(); }
    void setSampleData(bool value);
    bool showGuides() const { return showGuides_.get(); }
    void setShowGuides(bool value);
    double zoom() const { return zoom_.get(); }
    // A NaN, stored or new, counts as different.
    void setZoom(double value);
    std::optional<double> previewScale() const { return previewScale_.get(); }
    void setPreviewScale(std::optional<double> value);
    const std::optional<Selection>& selection() const { return selection_.get(); }
    void setSelection(std::optional<Selection> value);
    bool wholeList() const { return wholeList_.get(); }
    void setWholeList(bool value);
    std::optional<InspectorTab> rowTab() const { return rowTab_; }
    const std::optional<HandleStart>& handleStart() const { return handleStart_; }
    const std::optional<EditingLook>& editingLook() const { return editingLook_.get(); }
    void setEditingLook(std::optional<EditingLook> value);
    const QList<Route>& path() const { return path_.get(); }
    // Always runs `pathDidChange` with the old stack, announcing only a different one.
    void setPath(QList<Route> value);
    InspectorTab inspectorTab() const { return inspectorTab_.get(); }
    void setInspectorTab(InspectorTab value);
    LooksGroup looksGroup() const { return looksGroup_.get(); }
    void setLooksGroup(LooksGroup value);
    const QMap<QString, bool>& pretend() const { return pretend_.get(); }
    void setPretend(QMap<QString, bool> value);
    const QSet<QString>& collapsed() const { return collapsed_.get(); }
    void setCollapsed(QSet<QString> value);
    const QSet<QString>& collapsedLayers() const { return collapsedLayers_.get(); }
    void setCollapsedLayers(QSet<QString> value);
    bool collapseReady() const { return collapseReady_.get(); }
    void setCollapseReady(bool value);
    const std::optional<Preview>& preview() const { return preview_.get(); }
    void setPreview(std::optional<Preview> value);
    const QSet<QString>& previewEmptyLists() const { return previewEmptyLists_.get(); }
    void setPreviewEmptyLists(QSet<QString> value);
    std::optional<qint64> coachStep() const { return coachStep_.get(); }
    void setCoachStep(std::optional<qint64> value);
    const std::optional<ListDraft>& listDraft() const { return listDraft_.get(); }
    void setListDraft(std::optional<ListDraft> value);
    const QString& calendarDaysPill() const { return calendarDaysPill_.get(); }
    void setCalendarDaysPill(QString value);
    const std::optional<SpecialDaysSheet>& specialDaysSheet() const { return specialDaysSheet_.get(); }
    void setSpecialDaysSheet(std::optional<SpecialDaysSheet> value);
    const CalendarFit& calendarFit() const { return calendarFit_; }
    const std::optional<QString>& calendarAgenda() const { return calendarAgenda_; }
    const std::optional<document::Layer>& calendarBeforeAgenda() const { return calendarBeforeAgenda_; }
    bool countdownDraft() const { return countdownDraft_.get(); }
    void setCountdownDraft(bool value);
    const QMap<QString, VisualListInfo>& listInfo() const { return listInfo_.get(); }
    void setListInfo(QMap<QString, VisualListInfo> value);
    const std::optional<QString>& listInfoKey() const { return listInfoKey_; }
    const std::optional<Message>& message() const { return message_.get(); }
    void setMessage(std::optional<Message> value);
    const std::optional<Pulse>& pulse() const { return pulse_.get(); }
    void setPulse(std::optional<Pulse> value);
    qint64 previewRevision() const { return previewRevision_.get(); }
    void setPreviewRevision(qint64 value);
    qint64 revision() const { return revision_.get(); }
    bool isRendering() const { return isRendering_.get(); }
    void setIsRendering(bool value);
    const std::optional<QString>& error() const { return error_.get(); }
    void setError(std::optional<QString> value);
    const std::optional<QString>& notice() const { return notice_.get(); }
    void setNotice(std::optional<QString> value);
    const QSet<QString>& pageSeries() const { return pageSeries_; }
    const QHash<document::DataBinding, QString>& boundValues() const { return boundValues_.get(); }
    void setBoundValues(QHash<document::DataBinding, QString> value);
    const std::optional<QString>& boundValuesKey() const { return boundValuesKey_.get(); }
    void setBoundValuesKey(std::optional<QString> value);
    const QList<VisualWidgetDocument>& undoStack() const { return undoStack_.get(); }
    void setUndoStack(QList<VisualWidgetDocument> value);
    const QList<VisualWidgetDocument>& redoStack() const { return redoStack_.get(); }
    void setRedoStack(QList<VisualWidgetDocument> value);
    const std::optional<QString>& coalesceKey() const { return coalesceKey_.get(); }
    void setCoalesceKey(std::optional<QString> value);
    std::optional<Instant> coalesceTime() const { return coalesceTime_.get(); }
    void setCoalesceTime(std::optional<Instant> value);
    std::optional<qint64> stepStart() const { return stepStart_; }
    bool renderLoopRunning() const { return renderLoopRunning_; }
    const std::optional<LastTap>& lastTap() const { return lastTap_.get(); }
    void setLastTap(std::optional<LastTap> value);
    const std::optional<EverySizeNoted>& everySizeNoted() const { return everySizeNoted_; }
    const QStringList& picking() const { return picking_.get(); }
    void setPicking(QStringList value);
    const std::optional<QString>& editingPage() const { return editingPage_.get(); }
    bool trying() const { return trying_.get(); }
    void setTrying(bool value);
    const document::EditorTap& tried() const { return tried_.get(); }
    void setTried(document::EditorTap value);
    const std::optional<QString>& triedSay() const { return triedSay_.get(); }
    void setTriedSay(std::optional<QString> value);
    const std::optional<Recording>& recording() const { return recording_.get(); }
    void setRecording(std::optional<Recording> value);
    const QMap<QString, QString>& peek() const { return peek_.get(); }
    void setPeek(QMap<QString, QString> value);
    const QMap<QString, QImage>& pageThumbnails() const { return pageThumbnails_.get(); }
    void setPageThumbnails(QMap<QString, QImage> value);
    const std::optional<QString>& thumbnailKey() const { return thumbnailKey_; }
    const QList<document::WebRequest>& stagedWebRequests() const { return stagedWebRequests_; }
    const QList<document::PhotoSet>& stagedPhotoSets() const { return stagedPhotoSets_; }
    const QMap<QString, QString>& stagedPhotos() const { return stagedPhotos_; }
    bool choosingPhoto() const { return choosingPhoto_.get(); }
    void setChoosingPhoto(bool value);
    bool choosingFile() const { return choosingFile_.get(); }
    void setChoosingFile(bool value);
    const std::optional<PhotoTarget>& fileTarget() const { return fileTarget_.get(); }
    void setFileTarget(std::optional<PhotoTarget> value);
    const std::optional<PhotoTarget>& drawingTarget() const { return drawingTarget_.get(); }
    void setDrawingTarget(std::optional<PhotoTarget> value);
    qint64 thumbnailRevision() const { return thumbnailRevision_.get(); }
    void setThumbnailRevision(qint64 value);
    const std::optional<PhotoTarget>& photoTarget() const { return photoTarget_.get(); }
    void setPhotoTarget(std::optional<PhotoTarget> value);
    bool preparingPhoto() const { return preparingPhoto_.get(); }
    void setPreparingPhoto(bool value);
    qint64 wallpaperStamp() const { return wallpaperStamp_.get(); }
    void setWallpaperStamp(qint64 value);
    const QSet<QString>& fittedDrawingScenes() const { return fittedDrawingScenes_; }
    const QMap<QString, QImage>& photoThumbnails() const { return photoThumbnails_; }
    const QSet<QString>& drawingThumbnails() const { return drawingThumbnails_; }
    bool headless() const { return headless_; }
    const std::optional<ColorSample>& colorSample() const { return colorSample_; }
    const std::optional<QString>& pendingIcon() const { return pendingIcon_.get(); }
    void setPendingIcon(std::optional<QString> value);
    const std::optional<DataCache>& dataCache() const { return dataCache_.get(); }
    void setDataCache(std::optional<DataCache> value);
    qint64 dataGeneration() const { return dataGeneration_.get(); }
    void setDataGeneration(qint64 value);
    std::optional<Instant> changedAt() const { return changedAt_.get(); }
    qint64 renderFailures() const { return renderFailures_; }

    // The draw loop a started render loop runs instead of `renderLoop` (tests); an empty
    // function restores `renderLoop`. It holds the model weakly.
    using RenderLoop = std::function<QCoro::Task<void>(QWeakPointer<VisualEditorModel>)>;
    static void setRenderLoop(RenderLoop loop);

    // Starts the render loop unless it runs or the model is headless.
    void ensureRenderLoop();
    // The `path` reaction, run after every store of the path with the stack before it: a
    // pending icon choice when the path changed, and a draw when `looks` came to or left the top.
    void pathDidChange(const QList<Route>& old);
    // Stores `editingPage`; a different value is announced and restarts the render loop.
    void storeEditingPage(std::optional<QString> value);

    // ---- Preview document, render key, render loop and data page.

    // The copy of the document the editor draws: the look being edited, the pretend switches,
    // the tap state and each list's preview mode put into its editor-only fields.
    VisualWidgetDocument previewDocument() const;
    // Eleven parts joined by ":"; a draw follows only a change of it.
    QString renderKey() const;
    // The list the selected layer belongs to (the layer itself while a whole list is selected).
    std::optional<QString> focusedListID() const;
    // The preview change of one list layer: its empty state and how its rows are dimmed.
    void listPreviewMode(document::Layer& layer, const document::Layer& list,
                         const std::optional<QString>& focusedList) const;
    // The looks screen is on top of the inspector's routes.
    bool isPretending() const;
    // The pretend switches as a key text; empty until the looks overview installs its key.
    QString pretendKey() const;
    // The tap state the preview copy carries; the document's own until the tap trying installs
    // its state.
    std::optional<document::EditorTap> previewTapState() const;
    // The tap state's part of the render key.
    QString tapRenderKey() const;

    // The loop a started render loop runs: draws back to back until the key holds over one.
    static QCoro::Task<void> renderLoop(QWeakPointer<VisualEditorModel> model);
    // One draw of the preview document into `preview`; failures are shown and retried here.
    QCoro::Task<void> renderOnce();

    // What the preview document makes the data page load: thirteen parts joined by "|".
    QString previewDataNeeds() const;
    // The data needs, "|", the photo keys used and held; the live page's key.
    QString dataKey() const;
    // The data JSON for the needs: the cached one while the cache key holds, else loaded anew
    // through the data page "Drafts/visual-editor-data.html".
    QCoro::Task<Result<QString>> refreshDataCache(QString needs);
    // The texts of the bindings and the list infos with the draw's data; never fail, and
    // store nothing unless a whole answer came back.
    QCoro::Task<void> refreshBoundValues(QString data);
    QCoro::Task<void> refreshListInfo(QString data);
    // Throws the loaded data and the evaluated texts away and draws again.
    void reloadData();

    // ---- Style paint for the preview appearance.

    // The paint the preview draws: `lightColor` when the appearance is exactly "light" and it
    // is set, else `color`.
    std::optional<document::Paint> colorForAppearance(const document::Style& style) const;
    // The matching writer: the same slot gets the paint; none empties it.
    void setColorForAppearance(document::Style& style, std::optional<document::Paint> paint) const;

    // ---- Preview readings.

    // The first element of the last preview with the selector.
    std::optional<HTMLWidgetRenderer::EditableElement> previewElement(const QString& selector) const;
    // The document's override for the selector, else an empty one.
    document::ElementEdit elementEdit(const QString& selector) const;
    // The layer with the look of that id applied, data looks first, then size looks.
    document::Layer layerWithLook(const document::Layer& layer, const std::optional<QString>& lookID) const;
    document::ElementEdit elementEditWithLook(const document::ElementEdit& edit,
                                              const std::optional<QString>& lookID) const;
    // The live text of the binding, else its catalog field's example (none for "web").
    std::optional<QString> boundValue(const document::DataBinding& binding) const;
    // The web pick's title, else the catalog field's title with the range, else "Live data".
    QString bindingTitle(const document::DataBinding& binding) const;
    // The nearest ancestor of the element that has more than one child or no parent itself.
    std::optional<QString> elementGroupAround(const QString& selector) const;
    // The selection's (ink, paper) colours: the style colour or the darkest-against-paper pixel
    // of the last picture as ink, the most common border colour as paper.
    std::pair<QColor, QColor> selectionColors(const Selection& selection);
    // Opens the element's ancestors in the element tree, one announced change each.
    void revealElement(const QString& selector);
    // At the first preview with elements: collapses every container deeper than 1 with children.
    void collapseElementsOnce();

    // ---- Canvas hit testing (points in page points).

    // Every selectable thing under the point, innermost first: list parts and lists, then
    // layers by drawing order with their ancestors, then holders whose frame alone contains the
    // point, then page elements. Never the background.
    QList<Selection> hitsAt(QPointF point) const;
    // The first hit when it is another layer, drawn after the selected one and not inside it.
    std::optional<Selection> layerAboveSelection(const std::optional<Selection>& selection, QPointF point) const;

    // ---- Change bookkeeping and limits.

    // After every stored document change: counts and stamps it, drops state that points at
    // what it removed, and makes sure the render loop runs.
    void didChangeDocument();
    // Whether the new document may be stored given the calendars that mark days; sets `notice`
    // when not.
    bool allowsCalendarMarks(const VisualWidgetDocument& next);
    // Whether the new document stays within the lists and Health kinds one widget may load;
    // sets `notice` when not.
    bool allowsDataNeeds(const VisualWidgetDocument& next);
    // While a list draft is open: stores a whole prepared document that passes both checks,
    // without an undo entry.
    void storeIfAllowed(const VisualWidgetDocument& next);
    // Bracket a resize-handle drag so that it ends as one undo step.
    void beginHandleDrag(const Selection& selection);
    void endHandleDrag();

    // ---- Edit transactions and undo.

    using DocumentChange = std::function<void(VisualWidgetDocument&)>;
    // A change of the top-level layers, given the open draft's layer id.
    using DraftLayersChange = std::function<void(QList<document::Layer>&, const QString&)>;

    // The one road by which the document changes: the change runs on a copy, the staged items
    // join it, pictures only a removed drawing object used go, new top-level layers move into
    // the edited page; an equal copy or a refused calendar-marks check stores nothing. Otherwise
    // one undo entry is pushed (at most 100 kept) or the change folds into the last one (same
    // key, ending ":text" or within 1 s of the last stored change), redo empties and the copy
    // is stored. True when it stored. An empty change stores only what is staged.
    bool edit(const std::optional<QString>& key, const DocumentChange& change);
    // Undo discards an open list draft first and touches no stack then.
    void undo();
    void redo();
    // The open draft's base comes back; the stacks and the coalescing state stay.
    void discardListDraft();

    // Staging, emptied by the caller right after its edit; the document's own item wins.
    void setStagedWebRequests(QList<document::WebRequest> value) { stagedWebRequests_ = std::move(value); }
    void setStagedPhotoSets(QList<document::PhotoSet> value) { stagedPhotoSets_ = std::move(value); }
    void setStagedPhotos(QMap<QString, QString> value) { stagedPhotos_ = std::move(value); }

    // Puts the new layer into the document as the open list draft (any open draft is discarded
    // first): placed where `layerRect` finds room, else at 4, 20, 92 × 76, with per-size
    // placements that keep it anchored to the bottom off a page. No limit check, no undo entry,
    // no routing into the edited page.
    void openListDraft(document::Layer layer);
    // Changes of the open list draft's own layer (never inside a look or tap look), stored
    // without an undo entry when they differ and pass both limit checks; nothing without a draft.
    void editListDraftLayer(const document::LayerChange& change);
    void editListDraftLayers(const DraftLayersChange& change);
    void setListDraftPlace(const std::optional<document::Place>& place);
    // Keeps the draft as one undo entry (its base, pushed without the cap); the kept layer's
    // id, or none without a draft.
    std::optional<QString> commitListDraft();

    // A page's drawn rectangle on the canvas in points, or the whole canvas (338 by 158 before
    // the first draw) for none, an undrawn page or an empty frame.
    QRectF pageRect(const std::optional<QString>& pageID) const;
    // The rectangle of the page that is the layer's direct parent, else the whole widget.
    QRectF pageRectOfLayer(const QString& id) const;
    // While a page is edited: the top-level layers whose ids are nowhere in `before` (the stored
    // document for none) move into it, fitted to its rectangle on the size being edited.
    void routeIntoEditedPage(VisualWidgetDocument& document,
                             const std::optional<VisualWidgetDocument>& before = std::nullopt) const;

    // ---- Layer and page element edits by id.

    using StyleChange = std::function<void(document::Style&)>;
    using ElementChange = std::function<void(document::ElementEdit&)>;
    using ListSpecChange = std::function<void(document::ListSpec&)>;
    using CalendarSpecChange = std::function<void(document::CalendarSpec&)>;
    using ChartSpecChange = std::function<void(document::ChartSpec&)>;

    // The change of one layer anywhere in the tree. The open draft's layer takes it directly,
    // without an undo entry, never inside a look (the key is ignored); any other layer through
    // one transaction with the key id + ":" + key, the change landing in the tap look being
    // recorded, else in the look being edited for that layer, else on the layer. True when the
    // document was stored.
    bool editLayer(const QString& id, const std::optional<QString>& key, const document::LayerChange& change);
    // `editLayer` with the change applied to the layer's style.
    bool editLayerStyle(const QString& id, const std::optional<QString>& key, const StyleChange& change);
    // `editLayer` with the change applied to the layer's list, calendar or chart settings; a
    // layer without them stays as it was.
    bool editList(const QString& id, const std::optional<QString>& key, const ListSpecChange& change);
    bool editCalendarSpec(const QString& id, const std::optional<QString>& key, const CalendarSpecChange& change);
    bool editChartSpec(const QString& id, const std::optional<QString>& key, const ChartSpecChange& change);
    // The change of a base-page element's override through one transaction (key id + ":" + key),
    // inside the look being edited for that element; an override left empty is removed.
    bool editElement(const QString& id, const std::optional<QString>& key, const ElementChange& change);

    // ---- Selection and nudge.

    // What the inspector edits. A page layer opens instead (nothing else happens); otherwise,
    // outside a recording, the edited page follows the layer's page; a look open for another
    // selection closes; a new selection ends a ":text" run and leaves `addToRow` unless it is a
    // list or group; the loop restarts when the focused list changes; the tree rows above the
    // selection open; with `showInspector` the route stack becomes [inspector] ([] for none).
    void select(const std::optional<Selection>& selection, bool showInspector);
    // Moves the selection by (dx, dy) points: an element's or a grouped layer's offset on every
    // size (noted), any other layer's placement on the size being edited (a first own placement
    // off the main size is announced). Nothing for (0, 0) or the background. `key` as
    // `editLayer`'s: "nudge" folds arrow-key moves, none makes each move its own entry.
    void nudge(const Selection& selection, const std::optional<QString>& key, double dx, double dy);

    // ---- Zoom and preview elements; editor-model accessors; the selection as shown.

    // The elements of the last preview; empty before the first draw.
    QList<HTMLWidgetRenderer::EditableElement> previewElements() const;
    // One place key per place of the map, in its order.
    static QStringList placeKeys(const QHash<document::Place, QSet<QString>>& places);
    // The id of the look being edited for exactly that selection.
    std::optional<QString> lookBeingEdited(const Selection& selection) const;

    // The layer as the inspector shows it: with the tap look of the recorded trigger applied,
    // else with the look being edited for it; none when no layer has the id.
    std::optional<document::Layer> shownLayer(const QString& id) const;
    // The shown layer's or the element's (look applied) style; the empty style for the
    // background and a missing layer.
    document::Style shownStyle(const Selection& selection) const;
    // "Widget background", a layer's title, an element's name or drawn kind, else "Layer".
    QString selectionName(const Selection& selection) const;
    // Where the selection drew: a layer in the given preview (else the last), by its own frame,
    // then its part in a list's first row, then a list's empty state; an element in the last
    // preview; none for the background.
    std::optional<QRectF> previewFrame(const Selection& selection,
                                       const std::optional<Preview>& preview = std::nullopt) const;
    // A data source that did not answer "ok" in the last live data page result.
    struct SourceStatus {
        QString status;
        std::optional<QString> error;

        friend bool operator==(const SourceStatus&, const SourceStatus&) = default;
    };
    std::optional<SourceStatus> cachedDataJSON(const QString& sourceKey) const;

    // The layer's short display name: its name as stored, else a word for its kind, else what
    // its text shows on one line ("Text" when that is empty).
    QString layerTitle(const document::Layer& layer) const;

    // ---- Looks, photos and web.

    // A layer that exists, is no container or page and lies in no list.
    bool canHaveTap(const Selection& selection) const;

    // The trigger whose tap look takes an edit of the layer: the recording's, except for the
    // open draft's layer; none when nothing is recorded.
    std::optional<document::TapTrigger> recordedTrigger(const QString& layerID) const;

    // ---- Layer placement per widget size (rectangles in canvas points, placements in percent).

    // The size a layer is expected to take in an area of that many points; none for a calendar
    // while no calendar layers answer.
    std::optional<QSizeF> estimatedSize(const document::Layer& layer, double areaWidth, double areaHeight) const;
    // What a new layer must not cover on the page (none: the widget's main page), each grown by
    // 3 points: base-page elements (main page only), drawn frames (a list avoids only content
    // boxes, others only the drawn text of texts), then undrawn layers by their placement. Never
    // big pictures, hidden or whole layers, nor the excluded layer. None without a preview.
    std::optional<QList<QRectF>> placementsForSizes(const document::Layer& layer,
                                                    const std::optional<QString>& excluded,
                                                    const std::optional<QString>& pageID) const;
    // The largest free rectangle for a layer of the wanted size on the page being edited.
    std::optional<QRectF> movedPlacement(const document::Layer& layer, const std::optional<QString>& excluded,
                                         double width, double height) const;
    // The new layer centred in its free rectangle, no larger than it; charts and lists reach
    // down the page, calendars sit as the calendar layers say. Values rounded to 0.5.
    std::optional<document::Placement> layerRect(const document::Layer& layer,
                                                 const std::optional<QString>& excluded) const;
    // The wanted placement where it overlaps no top-level layer, else the nearest free corner
    // on a 4-percent grid, else a cascade by the number of top-level layers. On an edited page
    // with a drawn preview: the wanted size, at most 90 % of the page, centred on it.
    document::Placement freeSpot(const document::Placement& wanted) const;
    // Where a new layer of the kind lands on the canvas, in widget points; none without a preview.
    std::optional<QRectF> landingRect(document::LayerKind kind) const;

    // ---- Inspector tabs.

    // The tabs the selection offers, in order (possibly none).
    QList<InspectorTab> inspectorTabs(const Selection& selection) const;
    // `looks` and `tap` only while nothing is recorded, `tap` only where a tap can go.
    bool offersTab(InspectorTab tab, const Selection& selection) const;
    // The tab whose tray is shown; the stored tab stays as it is.
    InspectorTab shownTab(const Selection& selection) const;
    // A group element without a name of its own is titled by the first text inside it; every
    // other selection by its name.
    QString selectionTitle(const Selection& selection) const;

    // ---- Adding, grouping and arranging layers.

    // Adds a new layer of the kind at the top level, finished by the factory, placed where it
    // covers least and whitened over a big picture, as one undo entry; then shows its first tab
    // and selects it. The new id, or none when the edit stored nothing.
    std::optional<QString> insertLayer(document::LayerKind kind, bool showInspector,
                                       const document::LayerChange& factory);
    // "column" for a side-by-side list (the layer's own, else the list around it), else "row".
    QString listEntryWord(const QString& id) const;
    // The list's drawn frame in the last preview.
    std::optional<HTMLWidgetRenderer::ListFrame> previewListFrame(const QString& listID) const;
    // How many rows of the list show a change: the drawn count, at least 1.
    qint64 shownRowCount(const QString& listID) const;
    // Inside an edit: the new layer goes right after `after` where it may, else last into
    // `into` (a list's rows); a new group first turns a list's rows into row groups.
    static void insertNewLayer(VisualWidgetDocument& document, const QString& into,
                               const std::optional<QString>& after, const document::Layer& layer,
                               bool rowsAsGroups);

    // A ready-made layer of the kind inside the group `into` (a list goes to `addToListRow`),
    // after `after` where it may go, as one undo entry with a sentence saying where it went;
    // selected with its first tab only when `after` is given. The new id, or none when refused.
    std::optional<QString> addLayer(document::LayerKind kind, const QString& into,
                                    const std::optional<QString>& after, const document::LayerChange& configure);
    // A ready-made layer of the kind in the title slot of the list's row, as one undo entry,
    // selected with its first tab. The new id; the list's own id when nothing was added.
    QString addToListRow(document::LayerKind kind, const QString& into, const std::optional<QString>& after,
                         const document::LayerChange& configure);
    // An empty group inside `into`, or at the top level for none; the `addToRow` tab shows and
    // the route stack empties. Its id, or none with a notice when it may not go there.
    std::optional<QString> addGroup(const std::optional<QString>& into, const std::optional<QString>& after);

    // The arrangement in effect for the layer as shown: its own, else a list's default.
    std::optional<document::Arrangement> arrangementOf(const QString& id) const;
    // Whether the layer's place among its siblings means something.
    bool canArrange(const QString& id) const;
    // The four reorder choices for the layer's parent: back, forward, first, last.
    std::array<editor::ArrangeChoice, 4> arrangeChoices(const QString& id) const;
    // "Stacked · 3 inside", "empty"…: the stored layer's arrangement and count.
    QString arrangementSummary(const QString& id) const;

    // The sizing of the shown layer on one axis (true: horizontal).
    Sizing sizingOf(const QString& id, bool horizontal) const;
    // Sets it: size and fill flags inside a group, else the fit flag and the placement (points
    // while a size look is edited) on the size being edited; noted on every size.
    void setSizing(Sizing sizing, const QString& id, bool horizontal);
    // The group's or list's arrangement (its default when it has none) changed as one edit keyed
    // "<id>:<key>", inside the look or tap being recorded.
    void editArrangement(const QString& id, const std::optional<QString>& key,
                         const std::function<void(document::Arrangement&)>& change);
    // The group's fill; a fill that spreads children out gives a group that only fits its
    // content room at once and says so.
    void setGroupFill(document::Fill fill, const QString& id);

    // ---- Layer size and centring.

    // Types a size for the selection (points; key as `editLayer`'s); the background is ignored.
    void setLayerSize(const Selection& selection, std::optional<double> width, std::optional<double> height,
                      const std::optional<QString>& key);
    // The width and height the position tray shows, in points.
    std::optional<QSizeF> shownSize(const Selection& selection) const;
    // Centres the selection on its page, or puts a grouped layer back in line.
    void centerSelection(const Selection& selection, bool horizontal);

    // Opens the list in the inspector, through the coach while it has not been finished.
    void openListCoach(const QString& listID);
    // Ends the coach for good and chooses the route stack.
    void finishListCoach();
    // The tab's title and symbol for the selection.
    QString tabTitle(InspectorTab tab, const std::optional<Selection>& selection) const;
    QString tabSymbol(InspectorTab tab, const std::optional<Selection>& selection) const;
    // Where the coach's flag is kept; the application's own suite when none is set.
    void setApplicationDefaults(std::function<DefaultsStore()> defaults) { applicationDefaults_ = std::move(defaults); }

    // The layer's parent is a layer other than a page, or a list's rows hold it.
    bool isInGroup(const QString& id) const;
    // The layer's parent when it is a group.
    std::optional<document::Layer> parentGroup(const QString& id) const;
    // The group's children take its place where they were drawn; selects the first of them.
    void ungroup(const QString& id);
    // The layer leaves its group for the place right after it and is selected.
    void takeOut(const QString& id);
    // The layer goes last into the target and is selected; unless the route is kept, the
    // inspector alone is shown. A missing layer, or one already in the target, moves nowhere.
    void moveIntoGroup(const QString& id, const QString& targetID, bool keepRoute);
    // Selects the layer and shows the tab for adding to its row.
    void selectForAddingToRow(const QString& id);
    // The note for a selected group without children; none for any other selection.
    std::optional<QString> emptyGroupNote() const;
    // The layer itself or, outermost first, its ancestor that carries a drawing.
    std::optional<document::Layer> drawingLayer(const QString& id) const;
    // The list or group that new layers go into for the selection.
    std::optional<QString> containingGroupID(const std::optional<Selection>& selection) const;
    // The layer that sits directly in a list or group on behalf of the selection.
    std::optional<QString> groupedChildID(const std::optional<Selection>& selection) const;

    // ---- List row queries.

    // The list a selected layer is (its own id) or lies in the rows of; none for anything else.
    std::optional<QString> listLayerID(const std::optional<Selection>& selection) const;
    // A selected list layer while `wholeList` is on.
    bool isWholeList(const std::optional<Selection>& selection) const;
    // A selected list's name ("List" without one) as a whole list, else its entry title; none
    // for anything but a list.
    std::optional<QString> rowLayerTitle(const std::optional<Selection>& selection) const;
    // "Your row" or "Your column", followed by " · empty" while the list's rows are empty.
    QString rowTemplateTitle(const QString& listID) const;
    // The layers below the list, in tree order, whose read keys hold the key.
    QList<document::Layer> layersReadingKey(const QString& key, const QString& listID) const;
    // The drawn copy of a row under a canvas point (boxes grown by 2 points); a point over a
    // list's first row gives nothing for that list.
    std::optional<CopiedRow> copiedRowAt(QPointF point) const;
    // One of the two layers lies below the other.
    bool isNestedPair(const QString& first, const QString& second) const;
    // A drawn copy of the list's row was clicked: pulse the list and say that copies follow the
    // row (counting the shown rows, at least 2).
    void noteListCopy(const QString& listID);

    // ---- Picking and grouping.

    // Where the last preview drew each layer and each part of a list's first row (contents cut
    // to their frames, and font sizes); none before the first draw.
    std::optional<document::Drawn> drawnSnapshot() const;
    // Starts picking with the layer pressed (after the selected layer when both share a parent
    // and neither holds the other); while picking, the same as a tap.
    void pressToPick(QPointF point);
    // Adds or removes the layer tapped; a layer from another group than the first pick is refused.
    void pickAt(QPointF point);
    // The ids not inside another of them all have one parent (the top level counts as one).
    bool pickedShareGroup(const QStringList& ids) const;
    // The picked layers in one new group in their place (padded by 4 points on a page), as one
    // undo entry; shows the arrangement tab and selects the group. Its id, or none with a notice
    // when it cannot be made yet, or none and nothing shown for picks of different parents.
    std::optional<QString> groupPicked(const QStringList& ids);
    // Pads the layer by the points and moves its placements up and left by as much, in percent
    // of the container on the size being edited and of the main size's container.
    void padGroup(document::Layer& layer, double padding, QSizeF edited, QSizeF main) const;

    // ---- Dropping layers into and out of groups.

    // Where the layer would land if let go at the point; none for an ordinary move.
    std::optional<Drop> dropTarget(const QString& id, QPointF point) const;
    // Carries the landing out as one undo entry, selects the layer and says where it went; `out`
    // places it where it was let go, by the drag's translation.
    void applyDrop(const QString& id, const Drop& drop, QPointF translation);

    // ---- Canvas clicks.

    // One click at a point in page points: picks while picking, tries while trying, else selects
    // (walking through stacked hits on repeats, toggling a selected list).
    void tapAt(QPointF point);
    // What a click there would select; changes nothing.
    std::optional<Selection> tapTargetAt(QPointF point) const;
    // Selects the list as a whole, or as its row parts, with the tab each shows.
    void selectInList(const QString& listID, bool whole);
    // A click while taps are tried; nothing until the try mode installs it (layers/try_tap_seam.h).
    void tryTapAt(QPointF point);

    // ---- Where a layer sits.

    // "On the widget", "In your row" (or column), "On page “…”" or "In “…”" after the parent.
    QString whereText(const QString& id) const;
    // The layers holding it, outermost first and whole-widget pages left out, then the layer
    // itself; a list stands as itself and its row. Long paths are shortened with "…" entries.
    QList<PathEntry> layerPath(const QString& id) const;
    // The path's titles joined with " › ".
    QString layerPathText(const QString& id) const;
    // The layer's name, else the title of its kind.
    static QString displayWord(const document::Layer& layer);

    // The list layer a selected layer lies in (its rows or children); none for an element, the
    // background, a layer in no list and a list's empty-state layer.
    std::optional<document::Layer> enclosingList(const Selection& selection) const;
    // The display title of an item field in the list with that id (none without a list); the
    // empty text until the list item fields install their reader (edits/list_seams.h).
    QString listFieldTitle(const document::ItemFieldFacts& field, const std::optional<QString>& listID) const;

    // Sets `message` to the text with the next id (1 when there is none).
    void showMessage(const QString& text);
    // The data look with that id among the selection's looks.
    std::optional<document::Look> look(const QString& id, const Selection& selection) const;

    // ---- List data model.

    // The texts of the item field for the rows the list shows; empty when nothing is known, and
    // until the list data model installs its reader (edits/list_seams.h).
    QStringList listItemValues(const QString& listID, const QString& field) const;

    // ---- Size looks in the editor.

    // The point size of the canvas for a size key: the last preview's for the size being edited,
    // else the display size of the size (stored, else built in); 338 by 158 for any other key.
    QSizeF canvasSize(const QString& sizeKey) const;
    // The document's main size key, "medium" when it names none.
    QString mainSizeKey() const;
    bool isOnMainSize() const;
    // The first of the selection's size looks that lists the size being edited (any size key).
    std::optional<document::SizeLook> decidingSizeLook(const Selection& selection) const;
    std::optional<document::SizeLook> sizeLookCovering(const QString& sizeKey, const Selection& selection) const;
    // The layer has its own placement for the size being edited: never on the main size, below
    // the top level of a page, while a trigger is recorded into it, or for a missing layer.
    bool hasSizePlacement(const QString& id) const;
    // After a change made on every size: a note that says so (or that the deciding size look
    // still decides the aspect's part there), except on the main size, while a look is open for
    // the selection, and within 4 s of the last change noted for that selection and size.
    void noteEverySizeChange(const Selection& selection, document::LookChangePart aspect);
    // "Moved on <Size> only. Match main size puts it back."
    void noteMovedOnSize();

    // The size look with that id among the selection's size looks.
    std::optional<document::SizeLook> sizeLook(const QString& id, const Selection& selection) const;

    // ---- Calendar layers (calendars/calendar_layers.h); none until they are installed.

    std::optional<QSizeF> calendarPreferredSize(const document::CalendarSpec& calendar, double areaWidth,
                                                double areaHeight) const;
    std::optional<double> calendarOverlayY(const document::CalendarSpec& calendar, double height,
                                           const QRectF& rect) const;
    // False, the layer untouched, while no calendar layers answer.
    static bool applyCalendarStyle(const QString& style, document::Layer& layer);
    static std::optional<double> calendarWidthForHeight(const document::CalendarSpec& calendar, const QSizeF& widget);
    // The chart style with that key and its title as the layer's name; false, the layer
    // untouched, until the chart model installs it (layers/chart_style_seam.h).
    static bool applyChartStyle(const QString& style, document::Layer& layer);

    // ---- Pages in the editor.

    // Opens the page for editing; none and the main container's first page mean the widget
    // itself. An id that names no page does nothing at all.
    void openPage(const std::optional<QString>& id);
    // Ends the recording under way; the tap recording installs what that does
    // (pages/recording_seam.h), and nothing records until it does.
    void finishRecording();

    // The clean-up after every stored change; so far: an edited page that is gone closes.
    void forgetVanishedPageState();
    // The nearest page around the layer (a list's empty-state layer through its list).
    std::optional<QString> pageOfLayer(const QString& id) const;
    // Whether the layer belongs to what the editor shows: a layer that is no page and not
    // whole, on the edited page (the widget itself for none).
    bool isOnEditedPage(const QString& id) const;

    // ---- Page and tap queries (the canvas's status line and tap marks).

    // A layer of kind container lies anywhere in the tree.
    bool hasContainer() const;
    // A container lies anywhere in the tree, or a layer has a tap.
    bool hasTaps() const;
    // "Main · the widget itself", "Page “…” · takes over the whole widget" or
    // "Page “…” · shown in “…”".
    QString editedPageTitle() const;
    // A drawn frame of the last preview that the canvas marks as tappable.
    struct TapFrame {
        QString id;
        QRectF rect;
        friend bool operator==(const TapFrame&, const TapFrame&) = default;
    };
    // The frames, in the preview's order, of layers that have a tap, are on the edited page and
    // can show at all; empty before the first draw.
    QList<TapFrame> tapFrames() const;

    // ---- Resize handles (sizes in points of the drawn page).
    //
    // While a drag runs (`beginHandleDrag` to `endHandleDrag`) every lookup below except
    // `handleFrame` and the page size reads the drawing the drag began on, so the limits hold
    // still while new previews arrive. A proposal that is not a finite number changes nothing.

    // What the handles surround: a list's first drawn row (the whole list in whole-list mode),
    // else the selection's frame in the last preview.
    std::optional<QRectF> handleFrame(const Selection& selection) const;
    // The list's frame in the drawing the drag began on (the last preview outside a drag).
    std::optional<HTMLWidgetRenderer::ListFrame> handleListFrame(const QString& layerID) const;
    // The proposal limited for the target: a whole list to the page, a list's row to the room
    // beside and below the list, a row's part to the first row; anything else unchanged.
    QSizeF sizeForHandleDrag(const Selection& selection, double width, double height) const;
    // The proposal limited to the page: at least 32 × 16, at most to the page edge or the
    // layer's drawn size when that is larger.
    QSizeF sizeFromDrawnFrame(const QString& layerID, double width, double height) const;
    // Stores a size reached with a handle (`keyed` for the movements of a drag, which fold under
    // "handle"); a list's row sets the list's width and fixed row height. One call leaves at
    // most one undo entry; keyed movements change nothing where a size look decides the size.
    void dragHandle(const Selection& selection, bool keyed, double width, double height);
    // The same for a whole list: its size, and a grid's fixed row height following the height.
    void applyHandleSize(const QString& layerID, bool keyed, double width, double height);
    // "Resize the whole list", "Resize your row" or "Resize your column", else "Resize".
    QString resizeHandleLabel(const Selection& selection) const;

    // ---- Calendar insertion and fitting, draft calendar styles, symbol choices and the list landing.

    // A new calendar with the style preset as the open list draft (any open draft is discarded
    // first): inside the layer `into` (after `after` when it may stand there) with a width for
    // the size being edited, else at the top level fitted to every desktop size; no undo entry
    // until the draft is kept. Nothing is added into a layer that may not hold it, nor while no
    // calendar layers answer.
    void insertCalendar(const QString& style, const std::optional<QString>& into, const std::optional<QString>& after);
    // The style preset on the open draft calendar, without an undo entry: "agenda" lays a
    // top-level calendar out as an agenda once; any other key first brings back the calendar
    // from before the agenda, then refits it when what it shows or what stands beside it changed.
    void toggleAgenda(const QString& style);
    // The draft calendar as an agenda, through the calendar layers; the fit ends at once.
    void layoutAgenda();
    // The calendar's placement on the size being edited (its kind's default without room) and,
    // on the main page of a layered widget, its own placement in the free room of every other
    // desktop size; the main size's placement becomes its base one.
    void fitCalendarToSize(document::Layer& layer) const;
    // On the small size of the main page: the calendar's title goes when drawn text stands above it.
    void calendarCrowding(document::Layer& layer) const;
    // On a brand-new widget the month with a countdown (or a countdown draft) takes the whole
    // widget, and another style brings the starter text back. True when it stored the calendar
    // filling the widget, so that the caller neither lays it out nor fits it.
    bool fillNewWidgetWithCalendar(document::Layer& calendar, const QString& style);
    // The width of a calendar placed inside another layer of a widget drawn that large; none
    // while no calendar layers answer.
    static std::optional<double> calendarWidthForSize(const document::CalendarSpec& calendar, double width,
                                                      double height);
    // The chosen symbol onto an icon layer, a layer's or element's leading symbol, or the icon
    // layer the open picker made (a new one while there is none).
    void applySymbol(const document::Symbol& symbol, const SymbolTarget& target);
    // Where a new list would land on the canvas, in widget points; none before the first draw or
    // without room.
    std::optional<QRectF> listLandingRect() const;

    // ---- Layer operations: texts, bindings and data picks, selection edits and picture
    // staging, duplicate, delete and arrange (operations/).

    // The selection's binding (none removes it), in the element's look being edited, the tap
    // recorded for the layer or the look being edited, checked against the data limits and stored
    // as one edit with the key. True only when the document was stored.
    bool setBinding(const std::optional<document::DataBinding>& binding, const Selection& selection,
                    const std::optional<QString>& key);
    // The binding the data target shows now; none for a missing layer, look or condition.
    std::optional<document::DataBinding> editedLookChange(const DataTarget& target) const;
    // The place the target is for: its binding's, a list's or a calendar's weather place.
    std::optional<document::Place> currentPlace(const PlaceTarget& target) const;
    // Changes the place (none: wherever this computer is) of a binding that uses the widget's
    // place, or of a list's or calendar's weather; says so only when something was stored.
    void setPlace(const std::optional<document::Place>& place, const PlaceTarget& target);
    // Applies the data picker's choice to its target, then shows the selection's inspector one
    // event-loop turn later (the empty route stack with nothing selected).
    void applyDataPick(const std::optional<document::DataBinding>& binding, const DataTarget& target);
    // The web pick's answer field name, else the catalog field's title; none when unknown.
    std::optional<QString> pickTitle(const document::DataBinding& binding) const;
    // A look condition's binding; false, nothing changed, until the looks in the editor
    // install it (operations/operation_seams.h).
    bool setConditionBinding(const document::DataBinding& binding, const QString& lookID, qint64 index,
                             const Selection& selection);

    // The selection's display name, trimmed; an empty text removes it. The background has none.
    void setText(const Selection& selection, const QString& text);
    void renameSelection(const Selection& selection, const QString& text) { setText(selection, text); }
    // The symbol the target shows now; none for the background, a new icon or a missing layer.
    std::optional<document::Symbol> currentSymbol(const SymbolTarget& target) const;
    // Inside an edit: the light fill while the light preview shows one, else the fill.
    void setBackgroundPaint(document::Background& background, const std::optional<document::Paint>& paint) const;
    // Stages the picture as a data URL for the next edit under the key of its bytes and gives
    // the key; a key the document holds already is not staged again.
    QString imageDataURL(const QByteArray& bytes, bool png);
    // The same for a drawing's SVG text, already cleaned by the caller.
    QString svgDataURL(const QString& svg);
    // The layer's picture is an SVG drawing of the document (staged pictures do not count).
    bool showsDrawing(const document::Layer& layer) const;

    // A copy with fresh ids right after the layer: in a group or list as it is, on a page or at
    // the top level stepped 12 by 10 points on every size; selected and announced when stored.
    void duplicateLayer(const QString& id);
    // Removes the layer at every depth and the taps into it, and says what else that touched.
    void deleteLayer(const QString& id);
    // One step or all the way forward (drawn later) or backward among the siblings; among free
    // siblings a step passes every sibling up to the first that visibly overlaps the layer.
    void arrange(const QString& id, bool forward, bool toEnd);

    // ---- A size look's state on the size being edited (the editing banners and the looks trays).

    enum class SizeLookState { on, outranked, off };
    // `off` when the size look does not list the size being edited; `on` when it is the size
    // look that decides the selection there; `outranked` when another one does (or none).
    SizeLookState sizeLookState(const document::SizeLook& look, const Selection& selection) const;

    // ---- The screen's reaction to changed special days.

    // Calendar layers are fitted again from the first pass.
    void refitCalendars();

Q_SIGNALS:
    void nameChanged();
    void documentChanged();
    void familyChanged();
    void appearanceChanged();
    void sampleDataChanged();
    void showGuidesChanged();
    void zoomChanged();
    void previewScaleChanged();
    void selectionChanged();
    void wholeListChanged();
    void editingLookChanged();
    void pathChanged();
    void inspectorTabChanged();
    void looksGroupChanged();
    void pretendChanged();
    void collapsedChanged();
    void collapsedLayersChanged();
    void collapseReadyChanged();
    void previewChanged();
    void previewEmptyListsChanged();
    void coachStepChanged();
    void listDraftChanged();
    void calendarDaysPillChanged();
    void specialDaysSheetChanged();
    void countdownDraftChanged();
    void listInfoChanged();
    void messageChanged();
    void pulseChanged();
    void previewRevisionChanged();
    void revisionChanged();
    void isRenderingChanged();
    void errorChanged();
    void noticeChanged();
    void boundValuesChanged();
    void boundValuesKeyChanged();
    void undoStackChanged();
    void redoStackChanged();
    void coalesceKeyChanged();
    void coalesceTimeChanged();
    void lastTapChanged();
    void pickingChanged();
    void editingPageChanged();
    void tryingChanged();
    void triedChanged();
    void triedSayChanged();
    void recordingChanged();
    void peekChanged();
    void pageThumbnailsChanged();
    void choosingPhotoChanged();
    void choosingFileChanged();
    void fileTargetChanged();
    void drawingTargetChanged();
    void thumbnailRevisionChanged();
    void photoTargetChanged();
    void preparingPhotoChanged();
    void wallpaperStampChanged();
    void pendingIconChanged();
    void dataCacheChanged();
    void dataGenerationChanged();
    void changedAtChanged();

private:
    std::function<DefaultsStore()> applicationDefaults_;
    VisualEditorModel(std::optional<WidgetPage> page, std::optional<QString> html, VisualWidgetDocument document,
                      QString name, QString appearance, bool sampleData, QSet<QString> pageSeries, bool headless);

    // Stores through the property's comparing store and emits its signal when that says so;
    // true when the value differed (always for properties without equality).
    template <typename T, Announcing A>
    bool store(Observed<T, A>& property, T value, void (VisualEditorModel::*changed)()) {
        if (!property.store(std::move(value)))
            return false;
        Q_EMIT(this->*changed)();
        return true;
    }
    // A change in place is one announced mutation.
    template <typename T, Announcing A, typename Change>
    void mutate(Observed<T, A>& property, void (VisualEditorModel::*changed)(), Change&& change) {
        change(property.edit());
        Q_EMIT(this->*changed)();
    }
    void setRevision(qint64 value);
    void setChangedAt(std::optional<Instant> value);
    // The title of a group element from the first text inside it.
    QString groupElementTitle(const QString& selector) const;
    // Selects an icon layer that a closed symbol picker inserted, after the current change.
    void selectPendingIcon(const QString& layerID);
    // The ids, in order, that lie inside no other of them.
    QStringList outermostOf(const QStringList& ids) const;
    // Moves the layer into the target at the index (else last) as one undo entry and selects
    // it; false, with nothing stored, for a missing layer or one already in the target.
    bool moveLayerInto(const QString& id, const QString& targetID, std::optional<qsizetype> index);
    // A click less than 14 points from the last one.
    bool isRepeatTap(QPointF point) const;
    // The selection is a layer that is a list, whole or not.
    bool isSelectedList(const std::optional<Selection>& selection) const;
    // Where a drop is aimed at a list or group: a group's frame, a list's first row.
    std::optional<QRectF> dropHitRect(const document::Layer& layer) const;
    // Out of its group to where the layer was let go.
    void dropOut(const QString& id, QPointF translation);
    // Why the picks could not be grouped: nested too deeply, or not drawn yet.
    QString groupRefusal(const QStringList& ids) const;
    // The first hit under the point that is a layer of the document.
    std::optional<QString> firstLayerAt(QPointF point) const;
    // "Your column" for a side-by-side list, else "Your row".
    QString entryTitle(const QString& listID) const;
    template <typename Look>
    std::optional<Look> selectionLook(const Selection& selection, const QString& id,
                                      QList<Look> document::Layer::*ofLayer,
                                      QList<Look> document::ElementEdit::*ofElement) const;
    using History = Observed<QList<VisualWidgetDocument>>;
    // Undo or redo: the last entry of one stack becomes the document, which joins the other.
    void stepThroughHistory(History& from, void (VisualEditorModel::*fromChanged)(), History& to,
                            void (VisualEditorModel::*toChanged)());
    // A draft change stored without an undo entry when it differs and passes both limits.
    void storeListDraftChange(const DocumentChange& change);
    // The registered page contributors, none while nothing is registered.
    static pages::PageContributors pageContributors();
    // What the document needs loaded, with the registered page contributors.
    static VisualDataNeeds dataNeedsOf(const VisualWidgetDocument& document);
    // Shows a failed draw's sentence for about 4 seconds and retries the loop once after 0.6
    // seconds while fewer than 4 draws failed in a row.
    static QCoro::Task<void> reportRenderFailure(QWeakPointer<VisualEditorModel> model, EditorClock clock, bool retry,
                                                 QString message);
    // The data key over needs already worked out.
    QString dataKeyFor(const QString& needs) const;
    // The draw's failure: a cancellation resets the count silently, others are shown.
    void renderFailed(const Error& error);

    EditorClock clock_;

    const std::optional<WidgetPage> page_;
    const std::optional<QString> sourceHTML_;
    Observed<QString> name_;
    Observed<VisualWidgetDocument> document_;
    const VisualWidgetDocument originalDocument_;
    const QString originalName_;
    Observed<HTMLWidgetSize> family_{HTMLWidgetSize::medium};
    Observed<QString> appearance_;
    Observed<bool> sampleData_;
    Observed<bool> showGuides_{false};
    Observed<double> zoom_{1.0};
    Observed<std::optional<double>> previewScale_;
    Observed<std::optional<Selection>> selection_;
    Observed<bool> wholeList_{false};
    std::optional<InspectorTab> rowTab_;
    std::optional<HandleStart> handleStart_;
    Observed<std::optional<EditingLook>> editingLook_;
    Observed<QList<Route>> path_;
    Observed<InspectorTab> inspectorTab_{InspectorTab::content};
    Observed<LooksGroup> looksGroup_{LooksGroup::data};
    Observed<QMap<QString, bool>> pretend_;
    Observed<QSet<QString>> collapsed_;
    Observed<QSet<QString>> collapsedLayers_;
    Observed<bool> collapseReady_{false};
    Observed<std::optional<Preview>, Announcing::always> preview_;
    Observed<QSet<QString>> previewEmptyLists_;
    Observed<std::optional<qint64>> coachStep_;
    Observed<std::optional<ListDraft>, Announcing::always> listDraft_;
    Observed<QString> calendarDaysPill_{QStringLiteral("today")};
    Observed<std::optional<SpecialDaysSheet>, Announcing::always> specialDaysSheet_;
    CalendarFit calendarFit_;
    std::optional<QString> calendarAgenda_;
    std::optional<document::Layer> calendarBeforeAgenda_;
    Observed<bool> countdownDraft_{false};
    Observed<QMap<QString, VisualListInfo>> listInfo_;
    std::optional<QString> listInfoKey_;
    Observed<std::optional<Message>, Announcing::always> message_;
    Observed<std::optional<Pulse>, Announcing::always> pulse_;
    Observed<qint64> previewRevision_{-1};
    Observed<qint64> revision_{0};
    Observed<bool> isRendering_{false};
    Observed<std::optional<QString>> error_;
    Observed<std::optional<QString>> notice_;
    const QSet<QString> pageSeries_;
    Observed<QHash<document::DataBinding, QString>> boundValues_;
    Observed<std::optional<QString>> boundValuesKey_;
    Observed<QList<VisualWidgetDocument>> undoStack_;
    Observed<QList<VisualWidgetDocument>> redoStack_;
    Observed<std::optional<QString>> coalesceKey_;
    Observed<std::optional<Instant>> coalesceTime_;
    std::optional<qint64> stepStart_;
    bool renderLoopRunning_ = false;
    Observed<std::optional<LastTap>, Announcing::always> lastTap_;
    std::optional<EverySizeNoted> everySizeNoted_;
    Observed<QStringList> picking_;
    Observed<std::optional<QString>> editingPage_;
    Observed<bool> trying_{false};
    Observed<document::EditorTap> tried_;
    Observed<std::optional<QString>> triedSay_;
    Observed<std::optional<Recording>> recording_;
    Observed<QMap<QString, QString>> peek_;
    Observed<QMap<QString, QImage>> pageThumbnails_;
    // The cancellation of the task drawing page thumbnails.
    std::optional<CancellationToken> thumbnailTask_;
    std::optional<QString> thumbnailKey_;
    QList<document::WebRequest> stagedWebRequests_;
    QList<document::PhotoSet> stagedPhotoSets_;
    QMap<QString, QString> stagedPhotos_;
    Observed<bool> choosingPhoto_{false};
    Observed<bool> choosingFile_{false};
    Observed<std::optional<PhotoTarget>> fileTarget_;
    Observed<std::optional<PhotoTarget>> drawingTarget_;
    Observed<qint64> thumbnailRevision_{0};
    Observed<std::optional<PhotoTarget>> photoTarget_;
    Observed<bool> preparingPhoto_{false};
    Observed<qint64> wallpaperStamp_{0};
    // The cancellation of the task measuring drawings.
    std::optional<CancellationToken> drawingBoundsTask_;
    QSet<QString> fittedDrawingScenes_;
    QMap<QString, QImage> photoThumbnails_;
    QSet<QString> drawingThumbnails_;
    const bool headless_;
    std::optional<ColorSample> colorSample_;
    Observed<std::optional<QString>> pendingIcon_;
    Observed<std::optional<DataCache>, Announcing::always> dataCache_;
    Observed<qint64> dataGeneration_{0};
    Observed<std::optional<Instant>> changedAt_;
    qint64 renderFailures_ = 0;
    // The preview document's layers as last encoded for a draw.
    document::DocumentTextCache previewTexts_;
};
