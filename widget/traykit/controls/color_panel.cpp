/*
 * Routes the colour changes of one shared dialog to whichever control opened it last. Opening
 * first drops the previous control, then sets the start colour silently, and then records the new
 * callback and watches the opener and its window. Each later change passes through changed to that
 * callback until drop clears it.
 */
#include "widget/traykit/controls/color_panel.h"

#include "platform/foundation/color_text.h"

#include <QColorDialog>
#include <QEvent>

namespace traykit {

namespace {

// Read again at every opening, so a change takes effect the next time the panel opens.
bool nativeAllowed = true;

}  // namespace

ColorPanel& ColorPanel::shared() {
    static ColorPanel* instance = new ColorPanel;
    return *instance;
}

void ColorPanel::setNativeDialogAllowed(bool allowed) { nativeAllowed = allowed; }

QColorDialog* ColorPanel::dialog() {
    if (!dialog_) {
        dialog_ = new QColorDialog;
        dialog_->setObjectName(QStringLiteral("colorPanel"));
        dialog_->setModal(false);
        // Without buttons there is no accept step; colours are reported through
        // currentColorChanged alone.
        dialog_->setOption(QColorDialog::NoButtons, true);
        dialog_->setOption(QColorDialog::DontUseNativeDialog, !nativeAllowed);
        connect(dialog_, &QColorDialog::currentColorChanged, this, &ColorPanel::changed);
    }
    return dialog_;
}

void ColorPanel::open(QWidget* opener, const QString& start, bool supportsOpacity,
                      std::function<void(const QString&)> pick) {
    QColorDialog* panel = dialog();
    // The previous control hears nothing of the new start colour.
    drop();
    panel->setOption(QColorDialog::DontUseNativeDialog, !nativeAllowed);
    panel->setOption(QColorDialog::ShowAlphaChannel, supportsOpacity);
    {
        // Blocks the dialog's signals for this scope, so the start colour is not announced as a
        // change.
        const QSignalBlocker quiet(panel);
        panel->setCurrentColor(colorFromHex(start).toQColor());
    }
    // Without an opener the panel still shows, but its changes go nowhere.
    if (opener) {
        pick_ = std::move(pick);
        opener_ = opener;
        window_ = opener->window();
        openerGone_ = connect(opener, &QObject::destroyed, this, &ColorPanel::drop);
        if (window_ && window_ != opener) {
            windowGone_ = connect(window_, &QObject::destroyed, this, &ColorPanel::drop);
            window_->installEventFilter(this);
        }
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}

bool ColorPanel::eventFilter(QObject* watched, QEvent* event) {
    // A closed window's controls no longer take colours.
    if (watched == window_ && event->type() == QEvent::Close) drop();
    // The close event is only observed and goes on to the window.
    return QObject::eventFilter(watched, event);
}

void ColorPanel::changed(const QColor& color) {
    if (!pick_) return;
    if (!opener_) {
        drop();
        return;
    }
    // A copy is called because the callback may reopen the panel, which replaces pick_ while the
    // call is still running.
    const auto pick = pick_;
    pick(hexFromColor(color));
}

// Disconnecting an empty connection does nothing, so this may also run when no control is held.
void ColorPanel::drop() {
    pick_ = nullptr;
    disconnect(openerGone_);
    disconnect(windowGone_);
    if (window_) window_->removeEventFilter(this);
    opener_ = nullptr;
    window_ = nullptr;
}

}  // namespace traykit
