// The screen behind the sidebar's "Connections": every data source widgets can read with its
// access state, at most 720 points wide and centred, refreshed each time it comes on screen; the
// refresh is cancelled when the screen goes away.
#pragma once

#include "widget/app/main/sources_refresh_on_show.h"

#include <QWidget>

class AppModel;
class DataSourcesSection;

class MacConnectionsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumContentWidth = 720;
    // The header of its data-source section, which the settings window shares.
    static constexpr char sectionTitle[] = "What your widgets can show";

    explicit MacConnectionsView(AppModel& model, QWidget* parent = nullptr);

    DataSourcesSection* section() const { return section_; }
    // The token of the refresh of the latest appearance; none before the first.
    const std::optional<CancellationToken>& refreshToken() const { return refresh_->token(); }

private:
    DataSourcesSection* section_;
    SourcesRefreshOnShow* refresh_;
};
