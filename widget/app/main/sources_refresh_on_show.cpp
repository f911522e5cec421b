/*
 * Starts a model refresh when the watched screen is shown and cancels it on hide, watching through
 * an event filter.
 */
#include "widget/app/main/sources_refresh_on_show.h"

#include "widget/app/model/app_model.h"

#include <QEvent>
#include <QWidget>

SourcesRefreshOnShow::SourcesRefreshOnShow(AppModel& model, QWidget* screen) : QObject(screen), model_(model) {
    screen->installEventFilter(this);
}

bool SourcesRefreshOnShow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // A second show without a hide between them must not leave two refreshes running.
        if (token_) token_->cancel();
        token_.emplace();
        // The rows follow the model when the refresh ends; nothing waits here.
        (void)model_.refreshSources(*token_);
    } else if (event->type() == QEvent::Hide) {
        if (token_) token_->cancel();
    }
    return QObject::eventFilter(watched, event);
}
