/*
 * Puts an event filter on the window an editor sits in, to refuse closes and report focus. The
 * hook view finds its window when built, shown or reparented and hands it to its coordinator,
 * which reads the newest hooks at each event. Hooks and window may arrive in either order:
 * whichever comes second applies the edited mark.
 */
#include "widget/shell/window_hooks.h"

#include "widget/shell/close_gate.h"

#include <QCloseEvent>
#include <QEvent>

QString titleWithEditedMark(const QString& name) {
    QString title = name;
    // Qt takes a single "[*]" as the mark's place and a doubled one as literal text, so "a[*]b"
    // becomes "a[*][*]b[*]".
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return title + QLatin1String("[*]");
}

MacWindowHooks::Coordinator::Coordinator(QObject* parent) : QObject(parent) {}

MacWindowHooks::Coordinator::~Coordinator() {
    if (window_) window_->removeEventFilter(this);
}

void MacWindowHooks::Coordinator::update(MacWindowHooks hooks) {
    hooks_ = std::move(hooks);
    if (window_) window_->setWindowModified(hooks_->edited);
}

void MacWindowHooks::Coordinator::attach(QWidget* window) {
    if (!window || window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    window->setWindowModified(hooks_ && hooks_->edited);
    window->installEventFilter(this);
    // A window that is already active sends no new activation event, so the state is reported
    // here.
    if (window->isActiveWindow() && hooks_ && hooks_->keyChanged) hooks_->keyChanged(true);
}

bool MacWindowHooks::Coordinator::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || !hooks_ || (anchor_ && anchor_->window() != window_))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        if (hooks_->gate && hooks_->gate->isOpen) break;
        if (hooks_->busy) {
            event->ignore();
            // Returning true keeps the event from the window, whose own close handling would
            // otherwise run.
            return true;
        }
        if (hooks_->edited) {
            event->ignore();
            // Asked on the next turn, once the refusal is delivered, so that the answer may
            // close the window again.
            if (hooks_->askToClose)
                QMetaObject::invokeMethod(this, [ask = hooks_->askToClose] { ask(); }, Qt::QueuedConnection);
            return true;
        }
        break;
    case QEvent::WindowActivate:
        if (hooks_->keyChanged) hooks_->keyChanged(true);
        break;
    case QEvent::WindowDeactivate:
        if (hooks_->keyChanged) hooks_->keyChanged(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

MacWindowHooks::HookView::HookView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("windowHooks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    coordinator_.setAnchor(this);
    attachToWindow();
}

bool MacWindowHooks::HookView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) attachToWindow();
    return QWidget::event(event);
}

void MacWindowHooks::HookView::attachToWindow() {
    // Without a parent, `window()` would return this view itself.
    if (parentWidget()) coordinator_.attach(window());
}
