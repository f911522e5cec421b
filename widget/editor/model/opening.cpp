// Opening an editor over a saved page, a new widget or a settings document, and the test for
// unsaved changes.
#include "widget/editor/visual_editor_model.h"

#include "widget/pages/page_checks.h"
#include "widget/pages/page_reading.h"
#include "widget/pages/widget_manifest.h"
#include "widget/render/desktop/render_input_key.h"
#include "widget/renderstore/device_metrics.h"

namespace {

// The first model opened while no other is alive starts drawing at once.
QWeakPointer<VisualEditorModel>& warmStart() {
    // A weak pointer, so the slot keeps no model alive and empties itself when its model goes.
    // Only `init` fills it, so headless models do not take it.
    static QWeakPointer<VisualEditorModel> model;
    return model;
}

// The health series the page's own manifest declares; the "ve_" ones are the editor's.
QSet<QString> ownSeries(const QString& html) {
    QSet<QString> series;
    const std::optional<WidgetPage::Manifest> manifest = WidgetPage::Manifest::read(html);
    // A page without a readable manifest declares no series of its own, so the set stays empty.
    if (!manifest)
        return series;
    for (auto it = manifest->healthOptions.series.keyBegin(); it != manifest->healthOptions.series.keyEnd(); ++it) {
        if (!it->startsWith(QLatin1String("ve_")))
            series.insert(*it);
    }
    return series;
}

// Used only for documents made here; one read from a page keeps its own main size.
VisualWidgetDocument onMediumSize(VisualWidgetDocument document) {
    document.mainSize = QStringLiteral("medium");
    return document;
}

}  // namespace

// The name comes from the page, else from the title in the HTML, else it is "My widget". The
// document depends on the HTML alone: HTML that holds no readable document gives an empty one, and
// no HTML at all gives the new-widget document, even when a page was passed.
QSharedPointer<VisualEditorModel> VisualEditorModel::init(std::optional<WidgetPage> page,
                                                          std::optional<QString> html, bool sampleData) {
    QString name = QStringLiteral("My widget");
    if (page)
        name = page->name;
    else if (html)
        name = WidgetPages::pageTitle(*html).value_or(name);

    VisualWidgetDocument document;
    QSet<QString> series;
    if (html) {
        std::optional<VisualWidgetDocument> read = pages::readFromPage(*html);
        document = read ? std::move(*read) : onMediumSize(VisualWidgetDocument::makeEmpty());
        series = ownSeries(*html);
    } else {
        document = onMediumSize(VisualWidgetDocument::makeNew());
    }

    // `html` is moved away here, so the title, document and series must be read from it before
    // this point.
    QSharedPointer<VisualEditorModel> model(new VisualEditorModel(std::move(page), std::move(html), std::move(document),
                                                                  std::move(name), DeviceMetrics::current().appearance,
                                                                  sampleData, std::move(series), false));
    if (warmStart().isNull()) {
        warmStart() = model;
        // Started here rather than in the constructor because ensureRenderLoop needs the shared
        // pointer to exist.
        model->ensureRenderLoop();
    }
    return model;
}

QSharedPointer<VisualEditorModel> VisualEditorModel::initForWindow(std::optional<WidgetPage> page) {
    // Read in a statement of its own, before `page` is moved into the call below. Without text,
    // `init` opens the new-widget document under the page's name.
    std::optional<QString> html = page ? pageFileText(*page) : std::nullopt;
    return init(std::move(page), std::move(html), false);
}

// The last argument marks the model headless, which makes ensureRenderLoop return at once. The
// document is taken as it is, main size included.
QSharedPointer<VisualEditorModel> VisualEditorModel::initHeadless(const VisualWidgetDocument& document) {
    return QSharedPointer<VisualEditorModel>(new VisualEditorModel(std::nullopt, std::nullopt, document,
                                                                   QStringLiteral("Settings"),
                                                                   DeviceMetrics::current().appearance, false, {}, true));
}

// Compares values with those given at construction, so an edit that is changed back by hand no
// longer counts, while a new name alone does.
bool VisualEditorModel::hasChanges() const {
    return !(document_.get() == originalDocument_) || name_.get() != originalName_;
}
