// The one view the panel area shows for the open panel: each panel kind maps to the view of the
// subsystem that hosts it, made by a factory registered for that view. The trays register theirs
// as they come; `none` shows nothing, and a view that nobody registered yet shows an empty tray
// titled with the panel's key.
#pragma once

#include "platform/foundation/raw_text.h"
#include "widget/editorscreen/arrangement/panel.h"
#include "widget/traykit/style/editor_theme.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;
class VisualEditorModel;
struct VisualWidgetDocument;

namespace editorscreen {

// The hosted views, named as their subsystems name them.
enum class PanelHost : std::uint8_t {
    section, photoSets, svg, dataPicker, symbolPicker, listFilter, listMetric, calendarMetric, chartMetric, chartAlso,
    moveInto, photoLink, webRequests, place, coach, add, layers, taps, looks, assets, settings, more, listSource,
    listWhich, listStyle, calendarStyle, chartStart, wallpaper, webStyle, tryIt, recording, pageTools
};
constexpr auto rawTable(PanelHost) {
    return std::to_array<std::string_view>(
        {"VisualSectionTray", "VisualPhotoSetsTray", "VisualSVGTray", "VisualDataPicker", "VisualSymbolPicker",
         "VisualListFilterTray", "VisualListMetricTray", "VisualCalendarMetricTray", "VisualChartMetricTray",
         "VisualChartAlsoTray", "VisualMoveIntoTray", "VisualPhotoLinkTray", "VisualWebRequestsTray",
         "VisualPlaceTray", "VisualCoachTray", "VisualAddTray", "VisualLayersTray", "VisualTapsTray",
         "VisualLooksOverviewTray", "VisualAssetsTray", "VisualSettingsTray", "MorePanel", "VisualListSourceTray",
         "VisualListWhichTray", "VisualListStyleTray", "VisualCalendarStyleTray", "VisualChartStartTray",
         "VisualWallpaperTray", "VisualWebStyleTray", "VisualTryTray", "VisualRecordingTray", "VisualPageToolsTray"});
}

// The view that shows the panel; none for `none`. A `listMetric` panel goes by the kind of the
// layer with its id: a calendar's metric tray, a chart's, else (any other kind, or no such
// layer) the list's. `web` and `webRequest` share the web requests tray.
std::optional<PanelHost> panelHost(const Panel& panel, const VisualWidgetDocument& document);

// What a hosted view is given: the screen's editor model, the panel with its payload, and the
// screen's actions the views call.
struct PanelHostContext {
    QSharedPointer<VisualEditorModel> editor;
    Panel panel;
    // The panel column's own layers tray rather than the `layers` panel.
    bool home = false;
    traykit::EditorTheme theme;
    // Back one panel (the pickers' close and done).
    std::function<void()> goBack;
    // The screen's toast.
    std::function<void(const QString&)> say;
};

using PanelHostFactory = std::function<QWidget*(const PanelHostContext&)>;

class PanelHostRegistry {
public:
    // The process's registry, with the views this library hosts itself (the More panel).
    static PanelHostRegistry& shared();

    PanelHostRegistry() = default;
    // Registers (or replaces) the factory of a view; an empty factory removes it.
    void add(PanelHost host, PanelHostFactory factory);
    bool has(PanelHost host) const { return factories_.contains(host); }

    // A new view for the context's panel: an empty widget for `none`, the registered view, else
    // the placeholder tray.
    QWidget* make(const PanelHostContext& context) const;

    // An `EditorTray` titled with the panel's key and nothing in it.
    static QWidget* placeholder(const PanelHostContext& context);

private:
    QHash<PanelHost, PanelHostFactory> factories_;
};

}  // namespace editorscreen
