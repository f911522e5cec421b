// The screen behind the sidebar's "Connections": every data source widgets can read with its
// access state, at most 720 points wide and centred, refreshed each time it comes on screen; the
// refresh is cancelled when the screen goes away.
#pragma once

#include "platform/foundation/cancellation.h"

#include <QWidget>

#include <optional>

class AppModel;
class DataSourcesSection;

class MacConnectionsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumContentWidth = 720;

    explicit MacConnectionsView(AppModel& model, QWidget* parent = nullptr);

    DataSourcesSection* section() const { return section_; }
    // The token of the refresh of the latest appearance; none before the first.
    const std::optional<CancellationToken>& refreshToken() const { return refreshToken_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppModel& model_;
    DataSourcesSection* section_;
    std::optional<CancellationToken> refreshToken_;
};
