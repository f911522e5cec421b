// The widget tap intent as the desktop renderer runs it: checks the peer's values, answers a
// "refresh" of a current widget at once, carries out a data source's action through the tapped
// page's hub, then redraws the tapped widget (or every installed one) as a tap.
#pragma once

#include "platform/intents/widget_application.h"

#include <QPointer>

class HTMLWidgetRenderer;

class DesktopActionIntent final : public HTMLActionIntentPerformer {
public:
    static constexpr char refreshAction[] = "refresh";
    static constexpr char noSuchActionCode[] = "noSuchAction";
    static constexpr char noSuchActionSentence[] = "This widget has no such action.";

    // Draws on the given renderer; the application passes HTMLWidgetRenderer::desktop().
    explicit DesktopActionIntent(HTMLWidgetRenderer& renderer);

    // A target whose ids fail the peer-id check fails with the file-not-found error, and an
    // action other than "refresh" that no tap area of the target's stored manifests names fails
    // with noSuchActionSentence; in both cases nothing is performed, drawn or written.
    QCoro::Task<Result<void>> perform(HTMLActionIntent intent) override;

private:
    QPointer<HTMLWidgetRenderer> renderer_;
};
