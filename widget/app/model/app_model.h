// The application's one shared state outside the editors: the saved pages, the installed desktop
// widgets, the data-source rows, the refresh log and the last render and delete errors, with the
// operations that change them: render, the guarded save, delete, export and the source rows.
// A GUI-thread object; every property has its own change signal, and a setter given a value equal
// to the stored one (by the rules below) stays silent, except `sources`.
#pragma once

#include "WidgetDataKit/widget_data_authorization.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"
#include "widget/pages/widget_json.h"
#include "widget/pages/widget_page.h"
#include "widget/renderstore/render_job.h"
#include "widget/shell/editor_host.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

class GoogleFontCache;
class SpecialDaysModel;
enum class RenderReason : std::uint8_t;

class AppModel : public QObject, public EditorHost {
    Q_OBJECT

public:
    // One row of the data-source list.
    struct SourceRow {
        QString key;
        QString title;
        WidgetDataAuthorization authorization = WidgetDataAuthorization::notDetermined;
        // What the source reported in the fresh load; none when it loaded without error.
        std::optional<QString> error;

        friend bool operator==(const SourceRow&, const SourceRow&) = default;
    };

    // The shared models it works with; the application passes the shared ones.
    AppModel(SpecialDaysModel& specialDays, GoogleFontCache& fonts, QObject* parent = nullptr);
    ~AppModel() override;

    // --- Properties. `pages` compare on id, name, file and update time; `installed` on page id,
    // variant and size; `log` line by line.
    QList<WidgetPage> pages() const override { return pages_; }
    const QList<RenderJob>& installed() const { return installed_; }
    const QList<SourceRow>& sources() const { return sources_; }
    const QStringList& log() const { return log_; }
    // The sentence of the last failed render; none after a render that succeeded.
    const std::optional<QString>& renderError() const { return renderError_; }
    // The sentence of the last failed delete; none after a delete that succeeded.
    const std::optional<QString>& deleteError() const { return deleteError_; }
    // The identity of the newest refresh of the source rows.
    const QUuid& sourceRefreshID() const { return sourceRefreshID_; }

    void setPages(const QList<WidgetPage>& pages);
    void setInstalled(const QList<RenderJob>& installed);
    // Always announced, equal rows too.
    void setSources(const QList<SourceRow>& sources);
    void setLog(const QStringList& log);
    void setRenderError(const std::optional<QString>& error);
    void setDeleteError(const std::optional<QString>& error);
    void setSourceRefreshID(const QUuid& id);
    void clearDeleteError() { setDeleteError(std::nullopt); }

    // --- Rendering (app_model.cpp).
    // Redraws every installed desktop widget for the reason, then reloads `pages`, `installed`
    // and `log`, in that order, after a failure too. A failure's sentence goes to `renderError`,
    // a success clears it. Cancelled by the time the renderer answers, it changes nothing.
    QCoro::Task<void> render(RenderReason reason, CancellationToken token = {});
    // The installed widgets that show the page, in order, whatever their variant and size.
    QList<RenderJob> installedShowing(const QString& pageID) const;

    // --- Saving, deleting and exporting (page_saving.cpp).
    // The record's days merged into the user's, the page made and read back, the days stored,
    // the page stored with its fonts, then `pages`; a "page edit" render followed by a refresh of
    // the source rows, and the health access ask, run on their own afterwards. A page that does
    // not read back as its document is refused before anything is stored; a failed font save
    // takes back only the days this save added.
    QCoro::Task<Result<WidgetPage>> savePage(pages::WidgetJSON record, std::optional<WidgetPage> replaced) override;
    QCoro::Task<Result<WidgetPage>> savePage(EditedPage page) override;
    // Whether the store deleted the page. A failure sets `deleteError`; `pages` and the widget
    // timelines reload either way.
    bool deletePage(const WidgetPage& page);
    pages::WidgetJSON::Outcome<pages::WidgetJSON> exportFile(const WidgetPage& page) const override;
    ExchangeChecks exchangeChecks() const override;

    // --- Data-source rows (source_rows.cpp).
    // Rebuilds `sources` from a fresh load of every source of the shared hub, without "health"
    // and "device"; a refresh overtaken by a newer one or cancelled leaves `sources` alone.
    QCoro::Task<void> refreshSources(CancellationToken token = {});
    // Asks for access to the source, empties the shared data loadings, refreshes the rows and
    // renders with "manual".
    QCoro::Task<void> allowSource(QString key);
    // After a grant changed: empties the shared data loadings, refreshes the rows and renders
    // with "manual".
    QCoro::Task<void> reloadAfterAccessChange();

    static const QString reconstructionFailure;
    static const QString notFromEditorFailure;
    static constexpr char widgetKind[] = "HTMLSnapshotWidget";

Q_SIGNALS:
    void pagesChanged();
    void installedChanged();
    void sourcesChanged();
    void logChanged();
    void renderErrorChanged();
    void deleteErrorChanged();
    void sourceRefreshIDChanged();

private:
    // The page made and checked, then stored with its fonts; the follow-ups of a stored page.
    QCoro::Task<Result<WidgetPage>> storePage(QString html, QString name, std::optional<QString> pageID,
                                              QSet<QString> addedDayIDs);
    void followSave(const WidgetPage& saved);

    SpecialDaysModel& specialDays_;
    GoogleFontCache& fonts_;

    QList<WidgetPage> pages_;
    QList<RenderJob> installed_;
    QList<SourceRow> sources_;
    QStringList log_;
    std::optional<QString> renderError_;
    std::optional<QString> deleteError_;
    QUuid sourceRefreshID_;
};
