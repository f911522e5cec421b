// The after-change step of every stored document change, the limits a change must keep (marked
// calendars, lists, Health kinds) and the bracket that makes a resize drag one undo step.
#include "widget/editor/visual_editor_model.h"

#include "widget/catalog/data_needs.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/pages/page_compiler.h"
#include "widget/render/bridge/draft_pictures.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr qsizetype markedCalendarLimit = 8;
constexpr qsizetype workoutListLimit = 4;
constexpr qsizetype calendarListLimit = 8;
constexpr qsizetype reminderListLimit = 8;
constexpr qsizetype calendarDayLimit = 8;
constexpr qsizetype healthKindLimit = 16;

QString calendarMessage() {
    return QStringLiteral("This widget already marks days with events on ") + QString::number(markedCalendarLimit) +
           QStringLiteral(" calendars, the most one widget can. ") +
           QStringLiteral("To mark them on this one, turn them off on another calendar first.");
}

QString listsMessage() {
    return QStringLiteral(
        "This widget already has as many lists of that kind as one widget can show. Remove one to add this.");
}

QString healthMessage() {
    return QStringLiteral("This widget already shows ") + QString::number(healthKindLimit) +
           QStringLiteral(" kinds of Health data, the most one widget can. ") +
           QStringLiteral("Remove one (or show one of them another way) to add this.");
}

// Each comparison adds 0 or 1. The count costs one walk over the layers, which lets
// allowsCalendarMarks skip working out the data needs in the common case.
qsizetype calendarLayerCount(const VisualWidgetDocument& document) {
    qsizetype count = 0;
    document::forEachLayer(document, [&count](const document::Layer& layer) {
        count += layer.kind == document::LayerKind::calendar;
    });
    return count;
}

// Counts the union, so a kind that both the page and the document use counts once: page series {a,
// b} with document series {b, c} make 3.
qsizetype healthKinds(const QSet<QString>& pageSeries, const VisualDataNeeds& needs) {
    QSet<QString> kinds = pageSeries;
    for (auto it = needs.series.keyBegin(); it != needs.series.keyEnd(); ++it)
        kinds.insert(*it);
    return kinds.size();
}

}  // namespace

pages::PageContributors VisualEditorModel::pageContributors() {
    const std::shared_ptr<DraftPageParts> parts = draftPageParts();
    return parts ? parts->contributors() : pages::PageContributors{};
}

// The old and the new document are measured with the same contributors, which keeps the counts in
// the two allows checks comparable.
VisualDataNeeds VisualEditorModel::dataNeedsOf(const VisualWidgetDocument& document) {
    return pages::dataNeeds(document, pageContributors());
}

// Must run after the new document is stored, since every check here reads document_. State that
// points at layers no longer present is dropped in order: list draft, selection, then the look
// being edited, which depends on the selection.
void VisualEditorModel::didChangeDocument() {
    const VisualWidgetDocument& document = document_.get();
    setRevision(revision_.get() + 1);

    if (listDraft_.get() && !document::layerWithID(listDraft_.get()->id, document.layers))
        setListDraft(std::nullopt);

    setChangedAt(clock_.now());

    if (const std::optional<Selection>& selection = selection_.get();
        selection && selection->isLayer() && !document::layerWithID(selection->id, document.layers)) {
        // With the selected layer gone, only addLayer routes survive, as they do not need the
        // selection: a path of inspector, addLayer becomes just addLayer.
        setSelection(std::nullopt);
        QList<Route> kept;
        std::copy_if(path_.get().begin(), path_.get().end(), std::back_inserter(kept),
                     [](const Route& route) { return route.kind == Route::Case::addLayer; });
        setPath(std::move(kept));
    }

    // Comes after the selection step on purpose: a selection cleared above also ends the look
    // editing. The look ends too when the selection is a different one, or when neither look nor
    // sizeLook finds it there any more.
    if (const std::optional<EditingLook> editing = editingLook_.get()) {
        const std::optional<Selection>& selection = selection_.get();
        if (!selection || !(*selection == editing->selection) ||
            (!look(editing->look, *selection) && !sizeLook(editing->look, *selection)))
            setEditingLook(std::nullopt);
    }

    forgetVanishedPageState();
    ensureRenderLoop();
}

// Tries the cheapest test first. A document over the limit may still change as long as it marks no
// more calendars than now: going from 9 to 9 passes, while going from 8 to 9 sets the notice and
// returns false.
bool VisualEditorModel::allowsCalendarMarks(const VisualWidgetDocument& next) {
    if (calendarLayerCount(next) <= markedCalendarLimit)
        return true;
    const qsizetype marked = dataNeedsOf(next).calendarDays.size();
    if (marked <= markedCalendarLimit)
        return true;
    if (dataNeedsOf(document_.get()).calendarDays.size() >= marked)
        return true;
    setNotice(calendarMessage());
    return false;
}

// The list limits are absolute, so a fifth workout list is refused whatever the current document
// holds. The Health limit is relative: 17 kinds pass if the current document already has 17 or
// more, but going from 16 to 17 is refused with a notice.
bool VisualEditorModel::allowsDataNeeds(const VisualWidgetDocument& next) {
    const qsizetype oldKinds = healthKinds(pageSeries_, dataNeedsOf(document_.get()));
    const VisualDataNeeds needs = dataNeedsOf(next);
    const qsizetype newKinds = healthKinds(pageSeries_, needs);
    if (needs.workoutLists.size() > workoutListLimit || needs.calendarLists.size() > calendarListLimit ||
        needs.reminderLists.size() > reminderListLimit || needs.calendarDays.size() > calendarDayLimit) {
        setNotice(listsMessage());
        return false;
    }
    if (newKinds <= healthKindLimit || oldKinds >= newKinds)
        return true;
    setNotice(healthMessage());
    return false;
}

void VisualEditorModel::storeIfAllowed(const VisualWidgetDocument& next) {
    // Without a list draft nothing is stored, and an equal document returns early so that it does
    // not raise the revision.
    if (!listDraft_.get() || next == document_.get())
        return;
    // Each check sets its own notice when it refuses, so a plain return is enough here. The
    // calendar check goes first and stops at its own message before the lists' one can replace it.
    if (!allowsCalendarMarks(next) || !allowsDataNeeds(next))
        return;
    setDocument(next);
    didChangeDocument();
}

// Pairs with endHandleDrag. It records the undo count that the end trims back to, and the state
// that dragHandle measures against while the preview keeps changing.
void VisualEditorModel::beginHandleDrag(const Selection& selection) {
    stepStart_ = undoStack_.get().size();
    setCoalesceKey(std::nullopt);

    // The list the selection is in: the list itself, or the list whose rows hold the layer.
    std::optional<double> rowHeight;
    if (const std::optional<QString> id = selection.layerID()) {
        const QList<document::Layer>& layers = document_.get().layers;
        std::optional<document::Layer> list = document::layerWithID(*id, layers);
        if (!list || list->kind != document::LayerKind::list || !list->list)
            list = document::listLayerContaining(*id, layers);
        if (list) {
            // The row height is read with the edited look applied, so it is the height on display
            // and not necessarily the one stored in the list itself.
            const document::Layer shown = layerWithLook(*list, lookBeingEdited(Selection::layer(list->id)));
            if (shown.list)
                rowHeight = shown.list->rowHeight;
        }
    }
    // dragHandle puts this row height back when the handle returns to within half a point of the
    // starting height after having moved. Both moved flags start false, so a drag that stays under
    // half a point changes neither size of a row.
    handleStart_ = HandleStart{preview_.get(), rowHeight, false, false};
}

void VisualEditorModel::endHandleDrag() {
    // The first entry the drag pushed stays, so one undo goes back to before the drag.
    if (stepStart_ && undoStack_.get().size() > *stepStart_ + 1) {
        // With 3 entries at the start and 7 now, keep is 4: the three older entries and the drag's
        // first. With 4 or fewer there is nothing to trim.
        const qsizetype keep = *stepStart_ + 1;
        mutate(undoStack_, &VisualEditorModel::undoStackChanged,
               [keep](QList<VisualWidgetDocument>& stack) { stack.resize(keep); });
    }
    // Cleared even when the drag changed nothing. Once handleStart_ is empty, handle limits are
    // measured against the current preview again.
    stepStart_.reset();
    handleStart_.reset();
    setCoalesceKey(std::nullopt);
}
