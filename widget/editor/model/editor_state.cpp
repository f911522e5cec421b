// The editor model's stored properties: their setters with the change reactions, the render
// loop's start guard, messages and the paint of the preview appearance.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/model/change_rules.h"

#include <QTimer>

#include <algorithm>

namespace {

// Holds the editor model's state behind setters that hand the field, the new value and its signal
// to `store`, and lets some changes wake the render loop. Those setters call ensureRenderLoop when
// `store` reports a change. The loop is a coroutine, either the one installed for the whole
// process or the model's own, and a flag on the model keeps a second from starting until the first
// ends. Changes of the route stack also pass through pathDidChange, which settles a pending icon
// and wakes the loop when pretending begins or ends.
VisualEditorModel::RenderLoop& installedRenderLoop() {
    static VisualEditorModel::RenderLoop loop;
    return loop;
}

// Runs the installed loop (else the model's own) and marks the model idle when it ends, unless
// the model went first. Called on the main thread, it runs at once up to its first wait.
QCoro::Task<void> runRenderLoop(VisualEditorModel::RenderLoop loop, QWeakPointer<VisualEditorModel> model,
                                std::function<void(VisualEditorModel&)> ended) {
    // The arguments are taken by value, so they live in the coroutine's frame across its waits;
    // references to the caller's temporaries would dangle. An empty function means that no loop is
    // installed.
    if (loop)
        co_await loop(model);
    else
        co_await VisualEditorModel::renderLoop(model);
    // The model may be destroyed while the loop waits. The strong pointer taken here keeps it
    // alive until `ended` returns; if it is null, there is no flag left to reset.
    if (const QSharedPointer<VisualEditorModel> alive = model.toStrongRef())
        ended(*alive);
}

// Only the last route counts: with another kind of route pushed above looks this is false, and it
// turns true again once that one is popped. The empty test comes first because `last()` must not
// be called on an empty list.
bool looksOnTop(const QList<VisualEditorModel::Route>& path) {
    return !path.isEmpty() && path.last().kind == VisualEditorModel::Route::Case::looks;
}

}  // namespace

// `name` and `document` are copied into the current fields and then moved into the originals that
// hasChanges compares with. Members are initialised in the order in which the class declares them,
// so `name_` must stay declared before `originalName_`, and `document_` before
// `originalDocument_`; otherwise the copy would come from a moved-from value.
VisualEditorModel::VisualEditorModel(std::optional<WidgetPage> page, std::optional<QString> html,
                                     VisualWidgetDocument document, QString name, QString appearance,
                                     bool sampleData, QSet<QString> pageSeries, bool headless)
    : page_(std::move(page)),
      sourceHTML_(std::move(html)),
      name_(name),
      document_(document),
      originalDocument_(std::move(document)),
      originalName_(std::move(name)),
      appearance_(std::move(appearance)),
      sampleData_(sampleData),
      pageSeries_(std::move(pageSeries)),
      headless_(headless) {}

VisualEditorModel::~VisualEditorModel() = default;

bool VisualEditorModel::isPretending() const { return looksOnTop(path_.get()); }

// Takes effect for loops started from now on: a running loop was handed its own copy of the
// function and goes on with it. An empty function brings back the model's own loop at the next
// start.
void VisualEditorModel::setRenderLoop(RenderLoop loop) { installedRenderLoop() = std::move(loop); }

// Can be called repeatedly: while a loop runs, or on a headless model, it does nothing. Otherwise
// the model must already be owned by a QSharedPointer, because sharedFromThis depends on that
// owner, so the constructor is too early for this call.
void VisualEditorModel::ensureRenderLoop() {
    if (renderLoopRunning_ || headless_)
        return;
    // Set before the call below because the coroutine runs at once. A setter called during its
    // first stretch would otherwise start a second loop, and a loop that ended without waiting
    // would clear the flag only for it to be set afterwards and block later starts.
    renderLoopRunning_ = true;
    // The returned task is dropped, since a QCoro coroutine carries on without it. The weak
    // pointer keeps this argument from prolonging the model's life.
    runRenderLoop(installedRenderLoop(), sharedFromThis().toWeakRef(),
                  [](VisualEditorModel& model) { model.renderLoopRunning_ = false; });
}

void VisualEditorModel::setName(QString value) { store(name_, std::move(value), &VisualEditorModel::nameChanged); }

// Unlike setFamily, this does not call ensureRenderLoop itself, and it leaves the undo and redo
// stacks as they are.
void VisualEditorModel::setDocument(VisualWidgetDocument value) {
    store(document_, std::move(value), &VisualEditorModel::documentChanged);
}

// Storing the value already held does not wake the loop; the same test guards the other setters
// that start it.
void VisualEditorModel::setFamily(HTMLWidgetSize value) {
    if (store(family_, value, &VisualEditorModel::familyChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setAppearance(QString value) {
    if (store(appearance_, std::move(value), &VisualEditorModel::appearanceChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setSampleData(bool value) {
    if (!store(sampleData_, value, &VisualEditorModel::sampleDataChanged))
        return;
    // The key goes before the loop is started, because the loop runs at once up to its first wait
    // and would still find the old key there. The bound values themselves stay until they are
    // replaced.
    setBoundValuesKey(std::nullopt);
    ensureRenderLoop();
}

void VisualEditorModel::setShowGuides(bool value) {
    store(showGuides_, value, &VisualEditorModel::showGuidesChanged);
}

// Doubles compare with ==, so a NaN on either side always counts as a change.
void VisualEditorModel::setZoom(double value) { store(zoom_, value, &VisualEditorModel::zoomChanged); }

void VisualEditorModel::setPreviewScale(std::optional<double> value) {
    if (store(previewScale_, value, &VisualEditorModel::previewScaleChanged))
        ensureRenderLoop();
}

// A new selection ends the whole-list state, so code that wants both must set the selection first
// and call setWholeList(true) after it. The loop wakes through setWholeList, hence only if the
// flag was on; moving between two selections with it off does not start the loop here.
void VisualEditorModel::setSelection(std::optional<Selection> value) {
    if (store(selection_, std::move(value), &VisualEditorModel::selectionChanged))
        setWholeList(false);
}

void VisualEditorModel::setWholeList(bool value) {
    if (store(wholeList_, value, &VisualEditorModel::wholeListChanged))
        ensureRenderLoop();
}

// The selection is stored with the look and is not cleared by setSelection. lookBeingEdited
// compares the two, so a look left over from another selection is not reported for the current
// one.
void VisualEditorModel::setEditingLook(std::optional<EditingLook> value) {
    if (store(editingLook_, std::move(value), &VisualEditorModel::editingLookChanged))
        ensureRenderLoop();
}

// The old stack is copied before `store` replaces it, since pathDidChange needs both. The result
// of `store` is not used, because pathDidChange compares the stacks itself.
void VisualEditorModel::setPath(QList<Route> value) {
    QList<Route> old = path_.get();
    store(path_, std::move(value), &VisualEditorModel::pathChanged);
    pathDidChange(old);
}

void VisualEditorModel::pathDidChange(const QList<Route>& old) {
    const QList<Route>& now = path_.get();
    if (old == now)
        return;
    // A pending icon stays while a symbol picker for a new icon is still on the stack.
    if (const std::optional<QString> icon = pendingIcon_.get()) {
        // The whole stack is searched, not just its top: a route pushed above the picker keeps the
        // icon pending, while going from a stack with the picker to an empty one settles it.
        const bool pickerOpen = std::any_of(now.begin(), now.end(), [](const Route& route) {
            const SymbolTarget* target = route.payloadAs<SymbolTarget>();
            return target && target->kind == SymbolTarget::Case::newIcon;
        });
        if (!pickerOpen) {
            // Cleared before the selection is queued, so a further path change does not settle the
            // same icon twice. `icon` is a copy, so its id is still there for the lines below.
            setPendingIcon(std::nullopt);
            // An icon whose layer is no longer in the document is not selected. The selection
            // waits for the event loop, so it runs after this path change has finished; with
            // `this` as context the timer is dropped if the model goes first, and the id is
            // captured by value because `icon` is gone by then.
            if (document::layerWithID(*icon, document_.get().layers))
                QTimer::singleShot(0, this, [this, id = *icon] { selectPendingIcon(id); });
        }
    }
    // Compares isPretending before and after. Going from looks to looks with a picker above it
    // turns it off and wakes the loop; pushing a second route above that picker changes nothing
    // here.
    if (looksOnTop(old) != looksOnTop(now))
        ensureRenderLoop();
}

void VisualEditorModel::selectPendingIcon(const QString& layerID) { select(Selection::layer(layerID), true); }

void VisualEditorModel::setInspectorTab(InspectorTab value) {
    store(inspectorTab_, value, &VisualEditorModel::inspectorTabChanged);
}

void VisualEditorModel::setLooksGroup(LooksGroup value) {
    store(looksGroup_, value, &VisualEditorModel::looksGroupChanged);
}

void VisualEditorModel::setPretend(QMap<QString, bool> value) {
    if (store(pretend_, std::move(value), &VisualEditorModel::pretendChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setCollapsed(QSet<QString> value) {
    store(collapsed_, std::move(value), &VisualEditorModel::collapsedChanged);
}

void VisualEditorModel::setCollapsedLayers(QSet<QString> value) {
    store(collapsedLayers_, std::move(value), &VisualEditorModel::collapsedLayersChanged);
}

void VisualEditorModel::setCollapseReady(bool value) {
    store(collapseReady_, value, &VisualEditorModel::collapseReadyChanged);
}

// While this is none, previewElement finds nothing and previewElements returns an empty list.
void VisualEditorModel::setPreview(std::optional<Preview> value) {
    store(preview_, std::move(value), &VisualEditorModel::previewChanged);
}

void VisualEditorModel::setPreviewEmptyLists(QSet<QString> value) {
    if (store(previewEmptyLists_, std::move(value), &VisualEditorModel::previewEmptyListsChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setCoachStep(std::optional<qint64> value) {
    if (store(coachStep_, value, &VisualEditorModel::coachStepChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setListDraft(std::optional<ListDraft> value) {
    store(listDraft_, std::move(value), &VisualEditorModel::listDraftChanged);
}

void VisualEditorModel::setCalendarDaysPill(QString value) {
    store(calendarDaysPill_, std::move(value), &VisualEditorModel::calendarDaysPillChanged);
}

void VisualEditorModel::setSpecialDaysSheet(std::optional<SpecialDaysSheet> value) {
    store(specialDaysSheet_, std::move(value), &VisualEditorModel::specialDaysSheetChanged);
}

void VisualEditorModel::setCountdownDraft(bool value) {
    store(countdownDraft_, value, &VisualEditorModel::countdownDraftChanged);
}

void VisualEditorModel::setListInfo(QMap<QString, VisualListInfo> value) {
    store(listInfo_, std::move(value), &VisualEditorModel::listInfoChanged);
}

void VisualEditorModel::setMessage(std::optional<Message> value) {
    store(message_, std::move(value), &VisualEditorModel::messageChanged);
}

void VisualEditorModel::showMessage(const QString& text) {
    // The id is one above that of the message on show, or 1 when there is none. Showing the same
    // text twice thus gives ids 1 and 2, which tells the second message from the first; once the
    // message is cleared, counting starts again at 1.
    const qint64 id = message_.get() ? message_.get()->id + 1 : 1;
    setMessage(Message{id, text});
}

void VisualEditorModel::setPulse(std::optional<Pulse> value) {
    store(pulse_, std::move(value), &VisualEditorModel::pulseChanged);
}

void VisualEditorModel::setPreviewRevision(qint64 value) {
    store(previewRevision_, value, &VisualEditorModel::previewRevisionChanged);
}

void VisualEditorModel::setRevision(qint64 value) { store(revision_, value, &VisualEditorModel::revisionChanged); }

void VisualEditorModel::setIsRendering(bool value) {
    store(isRendering_, value, &VisualEditorModel::isRenderingChanged);
}

void VisualEditorModel::setError(std::optional<QString> value) {
    store(error_, std::move(value), &VisualEditorModel::errorChanged);
}

void VisualEditorModel::setNotice(std::optional<QString> value) {
    store(notice_, std::move(value), &VisualEditorModel::noticeChanged);
}

void VisualEditorModel::setBoundValues(QHash<document::DataBinding, QString> value) {
    store(boundValues_, std::move(value), &VisualEditorModel::boundValuesChanged);
}

void VisualEditorModel::setBoundValuesKey(std::optional<QString> value) {
    store(boundValuesKey_, std::move(value), &VisualEditorModel::boundValuesKeyChanged);
}

// Replaces the whole stack. Each entry is a complete document, not a single change.
void VisualEditorModel::setUndoStack(QList<VisualWidgetDocument> value) {
    store(undoStack_, std::move(value), &VisualEditorModel::undoStackChanged);
}

void VisualEditorModel::setRedoStack(QList<VisualWidgetDocument> value) {
    store(redoStack_, std::move(value), &VisualEditorModel::redoStackChanged);
}

void VisualEditorModel::setCoalesceKey(std::optional<QString> value) {
    store(coalesceKey_, std::move(value), &VisualEditorModel::coalesceKeyChanged);
}

void VisualEditorModel::setCoalesceTime(std::optional<Instant> value) {
    store(coalesceTime_, value, &VisualEditorModel::coalesceTimeChanged);
}

void VisualEditorModel::setLastTap(std::optional<LastTap> value) {
    store(lastTap_, std::move(value), &VisualEditorModel::lastTapChanged);
}

void VisualEditorModel::setPicking(QStringList value) {
    store(picking_, std::move(value), &VisualEditorModel::pickingChanged);
}

void VisualEditorModel::storeEditingPage(std::optional<QString> value) {
    if (store(editingPage_, std::move(value), &VisualEditorModel::editingPageChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setTrying(bool value) {
    if (store(trying_, value, &VisualEditorModel::tryingChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setTried(document::EditorTap value) {
    if (store(tried_, std::move(value), &VisualEditorModel::triedChanged))
        ensureRenderLoop();
}

// Unlike setTried, a change of this text does not start the loop.
void VisualEditorModel::setTriedSay(std::optional<QString> value) {
    store(triedSay_, std::move(value), &VisualEditorModel::triedSayChanged);
}

void VisualEditorModel::setRecording(std::optional<Recording> value) {
    if (store(recording_, std::move(value), &VisualEditorModel::recordingChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setPeek(QMap<QString, QString> value) {
    if (store(peek_, std::move(value), &VisualEditorModel::peekChanged))
        ensureRenderLoop();
}

void VisualEditorModel::setPageThumbnails(QMap<QString, QImage> value) {
    store(pageThumbnails_, std::move(value), &VisualEditorModel::pageThumbnailsChanged);
}

void VisualEditorModel::setChoosingPhoto(bool value) {
    store(choosingPhoto_, value, &VisualEditorModel::choosingPhotoChanged);
}

void VisualEditorModel::setChoosingFile(bool value) {
    store(choosingFile_, value, &VisualEditorModel::choosingFileChanged);
}

void VisualEditorModel::setFileTarget(std::optional<PhotoTarget> value) {
    store(fileTarget_, std::move(value), &VisualEditorModel::fileTargetChanged);
}

void VisualEditorModel::setDrawingTarget(std::optional<PhotoTarget> value) {
    store(drawingTarget_, std::move(value), &VisualEditorModel::drawingTargetChanged);
}

void VisualEditorModel::setThumbnailRevision(qint64 value) {
    store(thumbnailRevision_, value, &VisualEditorModel::thumbnailRevisionChanged);
}

void VisualEditorModel::setPhotoTarget(std::optional<PhotoTarget> value) {
    store(photoTarget_, std::move(value), &VisualEditorModel::photoTargetChanged);
}

void VisualEditorModel::setPreparingPhoto(bool value) {
    store(preparingPhoto_, value, &VisualEditorModel::preparingPhotoChanged);
}

void VisualEditorModel::setWallpaperStamp(qint64 value) {
    store(wallpaperStamp_, value, &VisualEditorModel::wallpaperStampChanged);
}

void VisualEditorModel::setPendingIcon(std::optional<QString> value) {
    store(pendingIcon_, std::move(value), &VisualEditorModel::pendingIconChanged);
}

void VisualEditorModel::setDataCache(std::optional<DataCache> value) {
    store(dataCache_, std::move(value), &VisualEditorModel::dataCacheChanged);
}

void VisualEditorModel::setDataGeneration(qint64 value) {
    store(dataGeneration_, value, &VisualEditorModel::dataGenerationChanged);
}

void VisualEditorModel::setChangedAt(std::optional<Instant> value) {
    store(changedAt_, value, &VisualEditorModel::changedAtChanged);
}

// Returns a copy of the slot, so changing the result leaves the style alone. With the appearance
// "light" and a style that has only `color`, the result is `color`.
std::optional<document::Paint> VisualEditorModel::colorForAppearance(const document::Style& style) const {
    return editor::colorSlot(style, appearance_.get());
}

// Writes to the slot that colorForAppearance reads. In "light" a style without `lightColor` gets
// its `color` replaced, which the other appearances use too; passing none when `lightColor` is set
// removes it, so the next read falls back to `color`. The method is const because it changes the
// caller's style and nothing in the model.
void VisualEditorModel::setColorForAppearance(document::Style& style, std::optional<document::Paint> paint) const {
    editor::colorSlot(style, appearance_.get()) = std::move(paint);
}
