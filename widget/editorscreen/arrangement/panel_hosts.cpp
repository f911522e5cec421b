// Panel kinds to hosted views, and the registry of their factories.
#include "widget/editorscreen/arrangement/panel_hosts.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/arrangement/more_panel.h"
#include "widget/traykit/tray/editor_tray.h"

#include <QWidget>

namespace editorscreen {

using Case = Panel::Case;

// Only `listMetric` looks at the document; the other kinds map by `kind` alone. The switch has no
// default, so a new panel kind needs its own case here or it ends at the last return.
std::optional<PanelHost> panelHost(const Panel& panel, const VisualWidgetDocument& document) {
    switch (panel.kind) {
    case Case::none:
        return std::nullopt;
    case Case::listMetric: {
        const QString* id = panel.payloadAs<QString>();
        // A missing payload leaves `id` null, so the lookup is skipped and `layer` stays empty.
        // That ends in the list's tray, the same as an id that matches no layer or one of a layer
        // that is neither calendar nor chart.
        const std::optional<document::Layer> layer =
            id ? document::layerWithID(*id, document.layers) : std::nullopt;
        if (layer && layer->kind == document::LayerKind::calendar)
            return PanelHost::calendarMetric;
        if (layer && layer->kind == document::LayerKind::chart)
            return PanelHost::chartMetric;
        return PanelHost::listMetric;
    }
    case Case::section: return PanelHost::section;
    case Case::photoSets: return PanelHost::photoSets;
    case Case::svg: return PanelHost::svg;
    case Case::data: return PanelHost::dataPicker;
    case Case::symbol: return PanelHost::symbolPicker;
    case Case::listFilter: return PanelHost::listFilter;
    case Case::chartAlso: return PanelHost::chartAlso;
    case Case::moveInto: return PanelHost::moveInto;
    case Case::photoLink: return PanelHost::photoLink;
    case Case::webRequest: return PanelHost::webRequests;
    case Case::web: return PanelHost::webRequests;
    case Case::place: return PanelHost::place;
    case Case::coach: return PanelHost::coach;
    case Case::add: return PanelHost::add;
    case Case::layers: return PanelHost::layers;
    case Case::taps: return PanelHost::taps;
    case Case::looks: return PanelHost::looks;
    case Case::assets: return PanelHost::assets;
    case Case::settings: return PanelHost::settings;
    case Case::more: return PanelHost::more;
    case Case::listSource: return PanelHost::listSource;
    case Case::listWhich: return PanelHost::listWhich;
    case Case::listStyle: return PanelHost::listStyle;
    case Case::calendarStyle: return PanelHost::calendarStyle;
    // The host's name differs from the panel's here: the chart style panel is shown by the
    // `chartStart` view.
    case Case::chartStyle: return PanelHost::chartStart;
    case Case::wallpaper: return PanelHost::wallpaper;
    case Case::webStyle: return PanelHost::webStyle;
    case Case::tryIt: return PanelHost::tryIt;
    case Case::recording: return PanelHost::recording;
    case Case::page: return PanelHost::pageTools;
    }
    // Reached only by a kind without a case above. It is treated like `none`, so `make` gives the
    // empty widget.
    return std::nullopt;
}

// Built once, at the first call, and kept for the life of the process. The reference is mutable
// because the trays add their factories to this same object.
PanelHostRegistry& PanelHostRegistry::shared() {
    static PanelHostRegistry registry = [] {
        PanelHostRegistry made;
        // The factory passes no parent, so the caller of `make` has to take the new panel over.
        made.add(PanelHost::more, [](const PanelHostContext& context) -> QWidget* {
            return new MorePanel(context.editor, context.theme, context.say);
        });
        return made;
    }();
    return registry;
}

// Since an empty factory is removed and not stored, `make` can call what it finds without checking
// it, and `has` is true only for a view that can be made.
void PanelHostRegistry::add(PanelHost host, PanelHostFactory factory) {
    if (factory)
        factories_.insert(host, std::move(factory));
    else
        factories_.remove(host);
}

// The host is worked out when the view is made. If the layer behind a `listMetric` panel changes
// its kind later, the view stays as it is until someone calls `make` again.
QWidget* PanelHostRegistry::make(const PanelHostContext& context) const {
    // The editor is tested first because `panelHost` needs its document. A context without an
    // editor takes the same path as a `none` panel.
    const std::optional<PanelHost> host =
        context.editor ? panelHost(context.panel, context.editor->document()) : std::nullopt;
    if (!host) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("editor.panel.none"));
        return empty;
    }
    if (const auto found = factories_.constFind(*host); found != factories_.cend())
        return (*found)(context);
    return placeholder(context);
}

QWidget* PanelHostRegistry::placeholder(const PanelHostContext& context) {
    traykit::EditorTrayInputs inputs;
    inputs.title = panelKey(context.panel);
    inputs.closeSymbol = QStringLiteral("checkmark");
    inputs.closeLabel = QStringLiteral("Done");
    inputs.id = QStringLiteral("editor.panel.placeholder");
    // Copied even when empty, as the button is then hidden: it shows only with a callable `goBack`
    // and outside the home tray. A home tray that was given a `goBack` still shows no button.
    inputs.close = context.goBack;
    // The column's own layers tray has nowhere to go back to.
    inputs.showsClose = bool(context.goBack) && !context.home;
    return new traykit::EditorTray(std::move(inputs), {}, context.theme);
}

}  // namespace editorscreen
