// The data-access page: one row per kind of the grant record (Calendars, Reminders, Location,
// Health, Photos) with what is read and from where, its state and its control. A change is
// written at once to the record, in the text the kind's owner reads back, and set in the
// running store; when the page closes after a change, `closedAfterChange` is emitted once.
#pragma once

#include "platform/defaults/defaults_store.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace healthstore {
class HealthImports;
struct ImportReport;
}  // namespace healthstore

class DataAccessPage final : public QWidget {
    Q_OBJECT

public:
    // What the page reaches beside the record: the running stores.
    struct Stores {
        // Sets a kind's new state (its record text; for "photos" with the chosen folders).
        std::function<void(const QString& kind, const QString& state, const QStringList& folders)> apply;
        // The kinds whose store reports none on this computer.
        std::function<QCoro::Task<QSet<QString>>()> unavailable;
        // The health imports the Health row's controls use; none: the row has no import controls.
        healthstore::HealthImports* healthImports = nullptr;

        // The application's stores: the event store, the device location, the health store and
        // the photo library.
        static Stores running();
    };

    static constexpr char notAsked[] = "Not asked yet";
    static constexpr char allowed[] = "Allowed";
    static constexpr char notAllowed[] = "Not allowed";
    static constexpr char notAvailable[] = "Not available on this computer";

    // The kinds in the page's order.
    static const QStringList& kinds();

    // `defaults` holds the grant record and the chosen picture folders.
    DataAccessPage(DefaultsStore defaults, Stores stores, QWidget* parent = nullptr);

    // The state text of a kind as shown.
    QString stateText(const QString& kind) const;
    // Brings the kind's row into view and focuses its control.
    void showKind(const QString& kind);
    // Whether a change was made since the page was last shown.
    bool changed() const { return changed_; }

    static QString rowName(const QString& kind) { return QStringLiteral("dataaccess.row.") + kind; }
    static QString stateName(const QString& kind) { return QStringLiteral("dataaccess.state.") + kind; }
    static QString controlName(const QString& kind) { return QStringLiteral("dataaccess.control.") + kind; }

    // The activity asked once for imported workouts whose file names none: the table's words.
    static const QStringList& activityChoices();

Q_SIGNALS:
    // The page went off screen (window closed, another tab) after a change.
    void closedAfterChange();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row {
        QWidget* row = nullptr;
        QLabel* state = nullptr;
        QWidget* control = nullptr;
    };

    QWidget* makeRow(const QString& kind);
    QWidget* makeControl(const QString& kind);
    QWidget* makeFolders();
    QWidget* makeHealthImports();
    void chooseHealthFiles();
    void addHealthLink(bool folder);
    void removeHealthLink();
    void refreshHealthLinks();
    void showHealthReports(const QList<healthstore::ImportReport>& reports);
    void askActivity(const QStringList& paths);
    // Reads every row's state from the record.
    void refresh();
    QCoro::Task<void> refreshAvailability();
    void choose(const QString& kind, const QString& state);
    void choosePhotos(int choice);
    void addFolder();
    void removeFolder();
    QStringList folders() const;
    QString grant(const QString& kind) const;

    DefaultsStore defaults_;
    Stores stores_;
    QHash<QString, Row> rows_;
    QSet<QString> unavailable_;
    QWidget* folderBox_ = nullptr;
    QListWidget* folderList_ = nullptr;
    QPushButton* removeFolder_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QListWidget* healthLinks_ = nullptr;
    QPushButton* removeHealthLink_ = nullptr;
    QLabel* healthReport_ = nullptr;
    QLabel* healthBusy_ = nullptr;
    // Report lines kept while the files that named no activity are imported again.
    QStringList keptReportLines_;
    bool changed_ = false;
    bool updating_ = false;
};
