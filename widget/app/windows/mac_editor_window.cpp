/*
 * Keeps an editor window in step with the page or draft its target names. `evaluate` turns the
 * target into a branch and rebuilds the model and screen when that branch changes;
 * `checkAvailability` notices when the target is lost and leads to `dismiss`. Changes to the pages
 * or the draft ids run both, in that order. The first show starts a timed wait that dismisses the
 * window if no target has arrived by its end.
 */
#include "widget/app/windows/mac_editor_window.h"

#include "widget/app/model/app_model.h"
#include "widget/app/windows/editor_screen.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/shell/window_hooks.h"
#include "widget/traykit/style/editor_theme.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>

namespace {

MacEditorWindow::Sleep& waitSleep() {
    static MacEditorWindow::Sleep sleep;
    return sleep;
}

std::optional<QString> readPageText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // The decoder does its work when its result becomes a `QString`, so the error test has to
    // follow that line. One invalid UTF-8 sequence rejects the whole text.
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

void MacEditorWindow::setSleep(Sleep sleep) { waitSleep() = std::move(sleep); }

MacEditorWindow::MacEditorWindow(std::optional<EditorWindowTarget> target, MacAppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), target_(std::move(target)) {
    setObjectName(QLatin1String(sceneID));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titleWithEditedMark(QStringLiteral("Widget")));
    resize(defaultWidth, defaultHeight);
    setMinimumSize(minimumWidth, minimumHeight);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, traykit::EditorTheme::accentPink());
    setPalette(tinted);
    // The clear view is set up first because `evaluate` returns early when the branch stays
    // `none`.
    showScreen(nullptr);
    arrived_ = target_.has_value();
    // An unavailable target is only recorded here; the first `showEvent` dismisses the window, by
    // which time the creator can have connected to `dismissed`.
    wasAvailable_ = isAvailable();
    evaluate();
    connect(&state_.model(), &AppModel::pagesChanged, this, [this] {
        evaluate();
        checkAvailability();
    });
    connect(&state_, &MacAppState::newWidgetWindowsChanged, this, [this] {
        evaluate();
        checkAvailability();
    });
}

// The flag goes up before the cancel: the guarded pointer in `waitForTarget` is not yet null in
// this body, so it alone would not stop a resumed wait.
MacEditorWindow::~MacEditorWindow() {
    // The wait may resume inside the cancel; nothing is left to dismiss.
    gone_ = true;
    wait_.cancel();
}

void MacEditorWindow::setTarget(std::optional<EditorWindowTarget> target) {
    if (target_ == target) return;
    target_ = std::move(target);
    arrived_ = target_.has_value();
    evaluate();
    // Tested directly, not through `checkAvailability`: going from no target to an unavailable one
    // leaves the flag false on both sides, which that method would ignore.
    wasAvailable_ = isAvailable();
    if (target_ && !wasAvailable_) dismiss();
}

std::optional<WidgetPage> MacEditorWindow::page() const {
    if (!target_ || !target_->pageID) return std::nullopt;
    for (const WidgetPage& page : state_.model().pages())
        if (page.id == *target_->pageID) return page;
    return std::nullopt;
}

bool MacEditorWindow::isAvailable() const {
    if (page()) return true;
    // A target with a page id does not count as a draft, even if it also carries a draft id, so
    // removing its page makes it unavailable.
    return target_ && !target_->pageID && target_->draftID && state_.newWidgetWindows().contains(*target_->draftID);
}

void MacEditorWindow::evaluate() {
    const std::optional<WidgetPage> found = page();
    Branch branch = Branch::none;
    if (found)
        branch = Branch::page;
    else if (isAvailable())
        branch = Branch::draft;
    // Within one branch the screen keeps the model it was made with.
    if (branch == branch_) return;
    branch_ = branch;
    editor_.reset();
    QWidget* screen = nullptr;
    if (branch != Branch::none) {
        // A draft has no file behind it, so its model gets neither a page nor HTML.
        const std::optional<QString> html = found ? readPageText(found->fileURL) : std::nullopt;
        editor_ = VisualWidgetEditorView::makeModel(found, html, false);
        // The screen may keep the save callback longer than the window lives, so it captures a
        // guarded pointer.
        const QPointer<MacEditorWindow> self = this;
        VisualWidgetEditorView::Inputs inputs{&state_.model(), found, std::nullopt,
                                              [self](const WidgetPage& saved) {
                                                  if (self) self->state_.revealSaved(saved.id);
                                              },
                                              editor_};
        screen = VisualWidgetEditorView::make(std::move(inputs));
    }
    showScreen(screen);
}

void MacEditorWindow::showScreen(QWidget* screen) {
    // Out of the window now, so that its hooks ask nothing; deleted on a later turn, since the
    // change may come from inside it.
    if (QWidget* shown = takeCentralWidget()) {
        shown->hide();
        shown->setParent(nullptr);
        shown->deleteLater();
    }
    // The clear view when there is nothing to edit or no screen is registered.
    setCentralWidget(screen ? screen : new QWidget(this));
}

// Acts on transitions only: a loss dismisses the window, a gain is just recorded. A window still
// without a target is left to the timed wait.
void MacEditorWindow::checkAvailability() {
    const bool available = isAvailable();
    if (available == wasAvailable_) return;
    wasAvailable_ = available;
    if (target_ && !available) dismiss();
}

void MacEditorWindow::dismiss() {
    // The screen and its close question go first, so the window closes without asking.
    if (branch_ != Branch::none) {
        branch_ = Branch::none;
        editor_.reset();
        showScreen(nullptr);
    }
    Q_EMIT dismissed();
    // The close is queued because `dismiss` may be running inside `showEvent` or a signal of the
    // shared state.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MacEditorWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window can be shown repeatedly, but the test and the wait belong to the first time.
    if (waitStarted_) return;
    waitStarted_ = true;
    if (target_ && !isAvailable()) {
        dismiss();
        return;
    }
    waitForTarget();
}

QCoro::Task<void> MacEditorWindow::waitForTarget() {
    // The window may be deleted while the coroutine is suspended, so after the wait its members
    // are reached only through `self`.
    const QPointer<MacEditorWindow> self = this;
    const CancellationToken token = wait_;
    QCoro::Task<Result<void>> sleeping =
        waitSleep() ? waitSleep()(targetWait, token) : ContinuousClock::sleep(targetWait, token);
    // A cancelled wait still makes its one test, if the window is still there.
    [[maybe_unused]] const Result<void> slept = co_await sleeping;
    // A target set after one second raises `arrived_`, and the end of the wait at two seconds then
    // changes nothing.
    if (self && !self->gone_ && !self->arrived_) self->dismiss();
}
