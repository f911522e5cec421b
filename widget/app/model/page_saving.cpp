// The guarded save in its two forms, delete and export.
#include "widget/app/model/app_model.h"

#include "WidgetDataKit/any_data_source.h"
#include "platform/widgetcenter/widget_center.h"
#include "widget/document/queries/content_named_photos.h"
#include "widget/pages/page_compiler.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/page_reading.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

const QString AppModel::reconstructionFailure =
    QStringLiteral("The widget couldn't be reconstructed without losing settings. Nothing was imported.");
const QString AppModel::notFromEditorFailure = QStringLiteral("This page wasn't created in the visual editor.");

namespace {

// Whether the page's editor block gives back exactly the document.
bool readsBack(const QString& html, const VisualWidgetDocument& document) {
    // Compares whole documents, so a setting lost or altered on the way through the HTML makes the
    // save stop.
    const std::optional<VisualWidgetDocument> read = pages::readFromPage(html);
    return read && *read == document;
}

// The source is taken by value, so the coroutine's frame holds its own copy while the request is
// pending. The answer is not used.
QCoro::Task<void> askForAccess(AnyWidgetDataSource source) {
    QCoro::Task<WidgetDataAuthorization> asking = source.requestAuthorization();
    const WidgetDataAuthorization asked = co_await asking;
    Q_UNUSED(asked);
}

// The file as strict UTF-8 text; none when it cannot be read or is not UTF-8.
std::optional<QString> pageText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result is assigned to the QString, so `hasError` has an answer
    // only after this line.
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

ExchangeChecks AppModel::exchangeChecks() const { return ExchangeChecks::current(); }

QCoro::Task<Result<WidgetPage>> AppModel::savePage(pages::WidgetJSON record, std::optional<WidgetPage> replaced) {
    // This snapshot is both the base of the merge and the measure of which days are new.
    const QList<SpecialDay> earlier = specialDays_.days();
    const std::pair<VisualWidgetDocument, QList<SpecialDay>> merged = record.mergeSpecialDays(earlier);
    // No source HTML is passed even when a page is being replaced; the replaced page contributes
    // nothing but its id.
    const QString html = pages::pageHTML(merged.first, record.name, std::nullopt, exchangeChecks().contributors);
    if (!readsBack(html, merged.first)) co_return failure(reconstructionFailure);

    // Merged ids minus earlier ids: with a and b before and a, b and c after the merge, the set
    // holds c. A day whose id existed already is never in it, so a failed save cannot remove it.
    QSet<QString> added;
    for (const SpecialDay& day : merged.second) added.insert(day.id);
    for (const SpecialDay& day : earlier) added.remove(day.id);
    // The days go in before the page, and a failure here ends the save with no page stored. From
    // this point a failure of the page's own save has to take the new days back, which `storePage`
    // does with the set.
    const Result<void> stored = specialDays_.setDays(merged.second);
    if (!stored) co_return failure(stored.error());

    std::optional<QString> pageID = replaced ? std::optional<QString>(replaced->id) : std::nullopt;
    QCoro::Task<Result<WidgetPage>> storing = storePage(html, record.name, std::move(pageID), std::move(added));
    co_return co_await storing;
}

QCoro::Task<Result<WidgetPage>> AppModel::savePage(EditedPage page) {
    const QString trimmed = page.typedName.trimmed();
    // A name of blanks alone is stored as "My widget", and "  Sun " as "Sun".
    const QString name = trimmed.isEmpty() ? QStringLiteral("My widget") : trimmed;
    const QString html = pages::pageHTML(page.document, page.typedName, page.sourceHTML, exchangeChecks().contributors);
    if (!readsBack(html, page.document)) co_return failure(reconstructionFailure);
    // The set is empty because this form of the save stores no special days, so a failure has
    // nothing to take back.
    QCoro::Task<Result<WidgetPage>> storing = storePage(html, name, std::move(page.pageID), {});
    co_return co_await storing;
}

// The shared end of both saves, reached once the HTML has passed `readsBack`. The arguments are
// taken by value and moved on, so nothing depends on the caller's variables during the wait.
QCoro::Task<Result<WidgetPage>> AppModel::storePage(QString html, QString name, std::optional<QString> pageID,
                                                    QSet<QString> addedDayIDs) {
    const QPointer<AppModel> self = this;
    QCoro::Task<Result<WidgetPage>> saving = fonts_.save(std::move(pageID), std::move(name), std::move(html));
    Result<WidgetPage> saved = co_await saving;
    // The special days and the page list are reached through the model's members, so once it is
    // gone the result is just handed back to the caller.
    if (!self) co_return saved;
    if (!saved) {
        if (!addedDayIDs.isEmpty()) {
            // The days are read again rather than restored from the earlier snapshot, so changes
            // made during the wait survive: if d was added meanwhile to a, b and c, removing c
            // leaves a, b and d. The outcome of this removal is dropped, and the caller gets the
            // error of the page's save.
            QList<SpecialDay> days = specialDays_.days();
            days.removeIf([&](const SpecialDay& day) { return addedDayIDs.contains(day.id); });
            (void)specialDays_.setDays(days);
        }
        co_return saved;
    }
    followSave(*saved);
    co_return saved;
}

// The page list is reloaded before the save returns, so the caller already finds the new page in
// `pages`. The timers have the model as their context and do not fire once it is destroyed.
void AppModel::followSave(const WidgetPage& saved) {
    setPages(WidgetPages::list());
    // Started on the next turn of the event loop, as tasks the save does not wait for.
    QTimer::singleShot(0, this, [this] {
        // The guard is a parameter, not a capture: parameters are copied into the coroutine's
        // frame, while captures would end with the lambda object at the first suspension.
        [](QPointer<AppModel> self) -> QCoro::Task<void> {
            QCoro::Task<void> rendering = self->render(RenderReason::pageEdit);
            co_await rendering;
            // The model can go away during the render, so it is tested again before the refresh.
            if (!self) co_return;
            QCoro::Task<void> refreshing = self->refreshSources();
            co_await refreshing;
        }(this);
    });
    // Health access is asked for only when the page's manifest lists health options and a source
    // exists for them.
    const WidgetPage::Manifest manifest = WidgetPages::manifest(saved);
    if (manifest.healthOptions.isEmpty()) return;
    if (std::optional<AnyWidgetDataSource> health = WidgetPages::healthSource(manifest.healthOptions))
        QTimer::singleShot(0, this, [source = *health] { askForAccess(source); });
}

bool AppModel::deletePage(const WidgetPage& page) {
    const Result<void> deleted = WidgetPages::delete_(page.id);
    if (deleted)
        setDeleteError(std::nullopt);
    else
        setDeleteError(QStringLiteral("Couldn't delete ") + page.name + QStringLiteral(": ") +
                       deleted.error().description());
    // Reading the store again, instead of dropping the entry from the list, keeps a page visible
    // when its delete failed.
    setPages(WidgetPages::list());
    (void)WidgetCenter::reloadTimelines(QString::fromLatin1(widgetKind));
    return deleted.has_value();
}

// A file that cannot be read, is not UTF-8 or has no readable editor block ends in the same
// failure. Otherwise the photo references are rewritten first, and the envelope is made with the
// special days as they stand at the call.
pages::WidgetJSON::Outcome<pages::WidgetJSON> AppModel::exportFile(const WidgetPage& page) const {
    const std::optional<QString> text = pageText(page.fileURL);
    std::optional<VisualWidgetDocument> document = text ? pages::readFromPage(*text) : std::nullopt;
    if (!document) return std::unexpected(pages::WidgetJSON::Failure{notFromEditorFailure});
    const ExchangeChecks checks = exchangeChecks();
    return pages::WidgetJSON::make(page.name, document::rewritePhotoReferences(*document), specialDays_.days(),
                                   checks.checks());
}
