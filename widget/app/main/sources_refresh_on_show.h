// Keeps a screen's data-source rows current: each time the watched widget comes on screen the
// application model's rows are refreshed once, and the refresh is cancelled when it goes away.
#pragma once

#include "platform/foundation/cancellation.h"

#include <QObject>

#include <optional>

class AppModel;
class QWidget;

class SourcesRefreshOnShow final : public QObject {
    Q_OBJECT

public:
    // Watches `screen`, which owns it.
    SourcesRefreshOnShow(AppModel& model, QWidget* screen);

    // The token of the refresh of the latest appearance; none before the first.
    const std::optional<CancellationToken>& token() const { return token_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& model_;
    std::optional<CancellationToken> token_;
};
