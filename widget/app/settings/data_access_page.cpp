/*
 * Builds a settings page with one row per kind of personal data and keeps the stored grant record,
 * the running stores and the controls on screen in step. The constructor makes the rows from a
 * static table and fills them with `refresh()`, which reads the record. A user's choice goes
 * through `choose()`, which writes the record, passes the new state to `stores_.apply` and
 * refreshes; changes to the picture folders take a similar path of their own. The Health row's
 * file controls hand their work to `HealthImports` and follow its signals. `changed_` gathers
 * grant and folder changes between `showEvent()` and `hideEvent()`, which then emits
 * `closedAfterChange()`.
 */
#include "widget/app/settings/data_access_page.h"

#include "WidgetDataWeather/device_location.h"
#include "platform/defaults/access_grants.h"
#include "platform/eventstore/event_store.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/linked_imports.h"
#include "platform/healthstore/import/workout_files.h"
#include "platform/photolibrary/library/photo_library.h"
#include "widget/traykit/style/text_styles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The strings are read with `fromLatin1`, so they must stay within Latin-1. The order of the table
// built from this type is the order of the rows, and its first entry doubles as the fallback of
// `textOf()`.
struct KindText {
    const char* kind;
    const char* title;
    const char* reads;
};

// What each kind reads and from where.
constexpr KindText kindTexts[] = {
    {AccessGrants::calendarKind, "Calendars",
     "Events of your calendars, from Evolution and the calendar folders on this computer."},
    {AccessGrants::remindersKind, "Reminders",
     "Your task lists and their to-dos, from Evolution and the calendar folders on this computer."},
    {AccessGrants::locationKind, "Location", "This computer's position, from the desktop's location service."},
    {AccessGrants::healthKind, "Health", "Steps, heart rate and workouts you imported into Widget Zindle's health store."},
    {AccessGrants::photosKind, "Photos", "Pictures in your Pictures folder, or only in the folders you choose."},
};

// Returns a reference into the static table, so it stays valid for the life of the program. A kind
// that isn't in the table gets the first entry, Calendars, rather than an error.
const KindText& textOf(const QString& kind) {
    for (const KindText& text : kindTexts)
        if (kind == QLatin1String(text.kind)) return text;
    return kindTexts[0];
}

// Calendars and reminders are both kept by the event store, and their allowed state is recorded as
// "fullAccess" where the other kinds use "authorized".
bool isEventKind(const QString& kind) {
    return kind == QLatin1String(AccessGrants::calendarKind) || kind == QLatin1String(AccessGrants::remindersKind);
}

// The record's text for allowed and refused, as each kind's owner reads it back.
QString allowedText(const QString& kind) {
    return isEventKind(kind) ? QStringLiteral("fullAccess") : QStringLiteral("authorized");
}
const QString deniedText = QStringLiteral("denied");
// Used for photos alone: access to the chosen folders instead of all pictures.
const QString limitedText = QStringLiteral("limited");

// The values are combo box indexes: they must follow the order in which `makeControl()` adds the
// items for photos, because `choosePhotos()` and `refresh()` compare and set the index through
// them.
enum PhotoChoice { allPictures, chosenFolders, noPictures };

// Gathers the kinds whose store reports itself restricted or, for health, not available. Four of
// the answers are read directly; the location's has to be awaited, so the whole check is a
// coroutine and its caller must cope with a late result.
QCoro::Task<QSet<QString>> runningUnavailable() {
    QSet<QString> none;
    if (EventStore::shared().authorizationStatus(EventStoreEntityType::event) == EventStoreAccess::restricted)
        none.insert(QString::fromLatin1(AccessGrants::calendarKind));
    if (EventStore::shared().authorizationStatus(EventStoreEntityType::reminder) == EventStoreAccess::restricted)
        none.insert(QString::fromLatin1(AccessGrants::remindersKind));
    if (!healthstore::HealthStore::shared().isAvailable()) none.insert(QString::fromLatin1(AccessGrants::healthKind));
    if (PhotoLibrary::shared().access() == PhotoLibraryAccess::restricted)
        none.insert(QString::fromLatin1(AccessGrants::photosKind));
    // The shared pointer lives in the coroutine's frame and so keeps the location object alive
    // until the awaited answer is in.
    const std::shared_ptr<DeviceLocation> location = DeviceLocation::shared();
    QCoro::Task<WidgetDataAuthorization> asking = location->authorization();
    if (co_await asking == WidgetDataAuthorization::restricted) none.insert(QString::fromLatin1(AccessGrants::locationKind));
    co_return none;
}

// Turns the record's text back into the enum of the store that owns the kind and sets it there. A
// text that doesn't convert leaves the store as it was, and so does an unknown kind. `folders`
// matters for photos and is ignored for the rest.
void applyRunning(const QString& kind, const QString& state, const QStringList& folders) {
    if (isEventKind(kind)) {
        const auto type = kind == QLatin1String(AccessGrants::calendarKind) ? EventStoreEntityType::event
                                                                            : EventStoreEntityType::reminder;
        if (const auto access = fromRawValue<EventStoreAccess>(state)) EventStore::shared().setAuthorizationStatus(type, *access);
    } else if (kind == QLatin1String(AccessGrants::locationKind)) {
        if (const auto access = fromRawValue<WidgetDataAuthorization>(state))
            DeviceLocation::shared()->setAuthorizationStatus(*access);
    } else if (kind == QLatin1String(AccessGrants::healthKind)) {
        if (const auto access = fromRawValue<healthstore::HealthAccess>(state))
            healthstore::HealthStore::shared().setAuthorizationStatus(*access);
    } else if (kind == QLatin1String(AccessGrants::photosKind)) {
        if (const std::optional<PhotoLibraryAccess> access = photoLibraryAccessFromRawText(state))
            PhotoLibrary::shared().setAccess(*access, folders);
    }
}

}  // namespace

DataAccessPage::Stores DataAccessPage::Stores::running() {
    // The values fill the struct by position, so their order must match the fields `apply`,
    // `unavailable`, `healthImports`. The imports object is the shared one; the page keeps a plain
    // pointer and doesn't own it.
    return {applyRunning, runningUnavailable, &healthstore::HealthImports::shared()};
}

// The words are both what the activity dialog shows and what `askActivity()` looks up with
// `activityForWord()`. A word which that lookup doesn't know would be imported as
// `Workout::other`, so a new entry here needs a match there.
const QStringList& DataAccessPage::activityChoices() {
    static const QStringList choices{
        QStringLiteral("Running"),  QStringLiteral("Walking"),         QStringLiteral("Hiking"),
        QStringLiteral("Cycling"),  QStringLiteral("Swimming"),        QStringLiteral("Rowing"),
        QStringLiteral("Paddling"), QStringLiteral("Downhill Skiing"), QStringLiteral("Cross Country Skiing"),
        QStringLiteral("Snowboarding"), QStringLiteral("Other")};
    return choices;
}

const QStringList& DataAccessPage::kinds() {
    // Built from the table on first use, so the rows and their order can't drift from `kindTexts`.
    static const QStringList list = [] {
        QStringList made;
        for (const KindText& text : kindTexts) made.append(QString::fromLatin1(text.kind));
        return made;
    }();
    return list;
}

DataAccessPage::DataAccessPage(DefaultsStore defaults, Stores stores, QWidget* parent)
    : QWidget(parent), defaults_(std::move(defaults)), stores_(std::move(stores)) {
    setObjectName(QStringLiteral("dataaccess"));
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 16, 16, 16);
    columnLayout->setSpacing(12);
    // The rows must exist before `refresh()` runs below, since it reads `rows_` for every kind. It
    // also uses the folder widgets without a null check, and those are made with the photos row,
    // so the table has to keep that kind.
    for (const QString& kind : kinds()) columnLayout->addWidget(makeRow(kind));
    columnLayout->addStretch(1);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the width of the scroll area, so the word-wrapped texts reflow
    // instead of being cut off.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    refresh();
}

// Builds the frame of one kind: title, state and control on the top line, the explanation below,
// then the extra controls for photos or health. The state label stays empty here; `refresh()`
// fills it through the pointers stored in `rows_`.
QWidget* DataAccessPage::makeRow(const QString& kind) {
    const KindText& text = textOf(kind);
    auto* row = new QFrame;
    row->setObjectName(rowName(kind));
    row->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QString::fromLatin1(text.title));
    title->setFont(traykit::textStyleFont(traykit::TextStyle::body, QFont::DemiBold));
    auto* state = new QLabel;
    state->setObjectName(stateName(kind));
    state->setTextFormat(Qt::PlainText);
    QWidget* control = makeControl(kind);
    control->setObjectName(controlName(kind));
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(state);
    top->addSpacing(8);
    top->addWidget(control);
    layout->addLayout(top);

    auto* reads = new QLabel(QString::fromLatin1(text.reads));
    reads->setWordWrap(true);
    reads->setFont(traykit::textStyleFont(traykit::TextStyle::footnote));
    layout->addWidget(reads);
    if (kind == QLatin1String(AccessGrants::photosKind)) layout->addWidget(makeFolders());
    // Without an imports object the health widgets stay null. That holds because the methods that
    // use them are reached from `makeHealthImports()` and the connections it makes.
    if (kind == QLatin1String(AccessGrants::healthKind) && stores_.healthImports) layout->addWidget(makeHealthImports());

    rows_.insert(kind, Row{row, state, control});
    return row;
}

// Health gets a check box, the other kinds a combo box, and `refresh()` tells them apart by
// casting. Their signals also fire when `refresh()` sets them from code; `choose()` ignores those
// calls through `updating_`. An unchecked box can mean refused or not yet asked, so the state
// label beside it carries the difference.
QWidget* DataAccessPage::makeControl(const QString& kind) {
    if (kind == QLatin1String(AccessGrants::healthKind)) {
        auto* toggle = new QCheckBox(QStringLiteral("On"));
        connect(toggle, &QCheckBox::toggled, this,
                [this, kind](bool on) { choose(kind, on ? allowedText(kind) : deniedText); });
        return toggle;
    }
    auto* choice = new QComboBox;
    // Shown while the index is -1, which is what `refresh()` sets when the recorded state matches
    // no item.
    choice->setPlaceholderText(QStringLiteral("Choose"));
    if (kind == QLatin1String(AccessGrants::photosKind)) {
        choice->addItems({QStringLiteral("All pictures"), QStringLiteral("Chosen folders"), QStringLiteral("None")});
        connect(choice, &QComboBox::currentIndexChanged, this, &DataAccessPage::choosePhotos);
    } else {
        choice->addItems({QStringLiteral("Allow"), QStringLiteral("Don't Allow")});
        connect(choice, &QComboBox::currentIndexChanged, this, [this, kind](int index) {
            // Index -1 means that the selection was cleared, not that the user refused; without
            // the test it would count as "Don't Allow".
            if (index >= 0) choose(kind, index == 0 ? allowedText(kind) : deniedText);
        });
    }
    return choice;
}

// Made once, with the photos row. The box is always built, but `refresh()` shows it just while the
// recorded photo grant is "limited".
QWidget* DataAccessPage::makeFolders() {
    folderBox_ = new QWidget;
    folderBox_->setObjectName(QStringLiteral("dataaccess.photos.box"));
    auto* layout = new QVBoxLayout(folderBox_);
    layout->setContentsMargins(0, 4, 0, 0);
    folderList_ = new QListWidget;
    folderList_->setObjectName(QStringLiteral("dataaccess.photos.folders"));
    folderList_->setMaximumHeight(96);
    layout->addWidget(folderList_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add Folder…"));
    add->setObjectName(QStringLiteral("dataaccess.photos.add"));
    removeFolder_ = new QPushButton(QStringLiteral("Remove"));
    removeFolder_->setObjectName(QStringLiteral("dataaccess.photos.remove"));
    removeFolder_->setEnabled(false);
    buttons->addWidget(add);
    buttons->addWidget(removeFolder_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &DataAccessPage::addFolder);
    connect(removeFolder_, &QPushButton::clicked, this, &DataAccessPage::removeFolder);
    // The row is -1 when nothing is selected, for example after the list was cleared, and then
    // there is nothing to remove.
    connect(folderList_, &QListWidget::currentRowChanged, this,
            [this](int row) { removeFolder_->setEnabled(row >= 0); });
    return folderBox_;
}

// Shows the present state first and connects the signals afterwards, because an import may already
// have run or be running when the page is built. The order inside matters: the report label must
// exist before `showHealthReports()`, and the link list and its Remove button before
// `refreshHealthLinks()`.
QWidget* DataAccessPage::makeHealthImports() {
    healthstore::HealthImports* imports = stores_.healthImports;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("dataaccess.health.box"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 0);

    auto* top = new QHBoxLayout;
    auto* importFiles = new QPushButton(QStringLiteral("Import Files…"));
    importFiles->setObjectName(QStringLiteral("dataaccess.health.import"));
    healthBusy_ = new QLabel(QStringLiteral("Importing…"));
    healthBusy_->setObjectName(QStringLiteral("dataaccess.health.busy"));
    healthBusy_->setVisible(imports->isBusy());
    top->addWidget(importFiles);
    top->addWidget(healthBusy_);
    top->addStretch(1);
    layout->addLayout(top);

    healthReport_ = new QLabel;
    healthReport_->setObjectName(QStringLiteral("dataaccess.health.report"));
    // Plain text keeps characters that look like markup in a report line as they are.
    healthReport_->setTextFormat(Qt::PlainText);
    healthReport_->setWordWrap(true);
    healthReport_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    healthReport_->setFont(traykit::textStyleFont(traykit::TextStyle::footnote));
    layout->addWidget(healthReport_);
    showHealthReports(imports->lastReports());

    auto* caption = new QLabel(QStringLiteral("Linked Files and Folders"));
    caption->setFont(traykit::textStyleFont(traykit::TextStyle::footnote, QFont::DemiBold));
    layout->addWidget(caption);
    healthLinks_ = new QListWidget;
    healthLinks_->setObjectName(QStringLiteral("dataaccess.health.links"));
    healthLinks_->setMaximumHeight(96);
    layout->addWidget(healthLinks_);
    auto* buttons = new QHBoxLayout;
    auto* addFile = new QPushButton(QStringLiteral("Add File…"));
    addFile->setObjectName(QStringLiteral("dataaccess.health.addFile"));
    auto* addFolder = new QPushButton(QStringLiteral("Add Folder…"));
    addFolder->setObjectName(QStringLiteral("dataaccess.health.addFolder"));
    removeHealthLink_ = new QPushButton(QStringLiteral("Remove"));
    removeHealthLink_->setObjectName(QStringLiteral("dataaccess.health.removeLink"));
    buttons->addWidget(addFile);
    buttons->addWidget(addFolder);
    buttons->addWidget(removeHealthLink_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    refreshHealthLinks();

    connect(importFiles, &QPushButton::clicked, this, &DataAccessPage::chooseHealthFiles);
    connect(addFile, &QPushButton::clicked, this, [this] { addHealthLink(false); });
    connect(addFolder, &QPushButton::clicked, this, [this] { addHealthLink(true); });
    connect(removeHealthLink_, &QPushButton::clicked, this, &DataAccessPage::removeHealthLink);
    connect(healthLinks_, &QListWidget::currentRowChanged, this, [this](int row) { removeHealthLink_->setEnabled(row >= 0); });
    connect(imports, &healthstore::HealthImports::linksChanged, this, &DataAccessPage::refreshHealthLinks);
    connect(imports, &healthstore::HealthImports::busyChanged, healthBusy_, &QLabel::setVisible);
    // Splits the result of an import: finished files are listed in the label, files that name no
    // activity go to `askActivity()`. The label must be set first, since `askActivity()` takes the
    // lines to keep from its text.
    connect(imports, &healthstore::HealthImports::imported, this, [this](const QList<healthstore::ImportReport>& reports) {
        QStringList unnamed;
        for (const healthstore::ImportReport& report : reports)
            if (report.needsActivity) unnamed.append(report.path);
        showHealthReports(reports);
        if (!unnamed.isEmpty()) askActivity(unnamed);
    });
    return box;
}

void DataAccessPage::showHealthReports(const QList<healthstore::ImportReport>& reports) {
    // Starts from the kept lines so that a second import adds to the first one's result. With
    // three files of which one names no activity, the first pass shows two lines; `askActivity()`
    // keeps them, and the repeated import of the third file brings the label to three.
    QStringList lines = keptReportLines_;
    for (const healthstore::ImportReport& report : reports)
        if (!report.needsActivity) lines.append(report.line());
    healthReport_->setText(lines.join(QLatin1Char('\n')));
    healthReport_->setVisible(!lines.isEmpty());
}

// Opens the dialog without blocking; the answer arrives through `filesSelected`, and the dialog
// deletes itself once closed. The import reports back later through the `imported` signal
// connected in `makeHealthImports()`.
void DataAccessPage::chooseHealthFiles() {
    auto* dialog = new QFileDialog(window(), QStringLiteral("Import Health Files"), QDir::homePath());
    dialog->setObjectName(QStringLiteral("dataaccess.health.dialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters({QStringLiteral("Workout files and database exports (*.gpx *.tcx *.gz *.db *.sqlite)"),
                            QStringLiteral("All files (*)")});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Turns null when the page is destroyed, so the handler can tell that there is no page left to
    // work on.
    const QPointer<DataAccessPage> self(this);
    connect(dialog, &QFileDialog::filesSelected, this, [self](const QStringList& files) {
        if (!self || files.isEmpty()) return;
        // A new batch starts with an empty report; otherwise lines kept from an earlier batch
        // would be shown above its own.
        self->keptReportLines_.clear();
        // The activity is asked once, when a file names none.
        self->stores_.healthImports->importFiles(files, healthstore::ImportOptions{std::nullopt});
    });
    dialog->open();
}

// Asks one activity for all the given files and imports them again with it. The lines now in the
// label are saved first, because the next `showHealthReports()` replaces the label's text.
void DataAccessPage::askActivity(const QStringList& paths) {
    // The empty case is handled apart because splitting an empty string gives a list with one
    // empty entry, which would show up as a blank first line.
    keptReportLines_ = healthReport_->text().isEmpty() ? QStringList() : healthReport_->text().split(QLatin1Char('\n'));
    auto* dialog = new QInputDialog(window());
    dialog->setObjectName(QStringLiteral("dataaccess.health.activity"));
    dialog->setWindowTitle(QStringLiteral("Workout Activity"));
    dialog->setLabelText(paths.size() == 1 ? QStringLiteral("The file doesn't say which activity its workouts are. Import them as:")
                                           : QStringLiteral("%1 files don't say which activity their workouts are. Import them as:")
                                                 .arg(paths.size()));
    dialog->setComboBoxItems(activityChoices());
    // With a fixed list the answer is one of the words from `activityChoices()` and can't be free
    // text.
    dialog->setComboBoxEditable(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    const QPointer<DataAccessPage> self(this);
    connect(dialog, &QInputDialog::textValueSelected, this, [self, paths](const QString& choice) {
        if (!self) return;
        // The options now carry an activity in either case: the one found for the word, or
        // `Workout::other` when the lookup finds none. The first import passed none, which is how
        // the files came to be asked about.
        const std::optional<healthstore::ActivityWord> word = healthstore::activityForWord(choice);
        self->stores_.healthImports->importFiles(
            paths, healthstore::ImportOptions{word ? word->activityType : healthstore::Workout::other});
    });
    // Cancelling starts no import for these files. The kept lines are dropped so they don't lead
    // the next report, while the label goes on showing them until then.
    connect(dialog, &QDialog::rejected, this, [self] {
        if (self) self->keptReportLines_.clear();
    });
    dialog->open();
}

// Picks one file or one folder, depending on `folder`, and hands its path to the imports. The list
// isn't changed here: `refreshHealthLinks()` follows the `linksChanged` signal. Links aren't part
// of the grant record, so `changed_` stays as it is.
void DataAccessPage::addHealthLink(bool folder) {
    auto* dialog = new QFileDialog(window(), folder ? QStringLiteral("Link a Folder") : QStringLiteral("Link a File"),
                                   QDir::homePath());
    dialog->setObjectName(QStringLiteral("dataaccess.health.linkDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (folder) dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    const QPointer<DataAccessPage> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString& chosen) {
        if (!self || chosen.isEmpty()) return;
        self->keptReportLines_.clear();
        self->stores_.healthImports->link(chosen);
    });
    dialog->open();
}

void DataAccessPage::removeHealthLink() {
    const QListWidgetItem* item = healthLinks_->currentItem();
    // Takes the path from the item's data and not from its text, which may end in " (missing)".
    // `toString()` yields a string of its own, so the path outlasts the item if the list is
    // rebuilt while `unlink()` runs.
    if (item) stores_.healthImports->unlink(item->data(Qt::UserRole).toString());
}

void DataAccessPage::refreshHealthLinks() {
    const healthstore::HealthImports* imports = stores_.healthImports;
    // Read before `clear()`, which deletes the items. The selection is kept by path, so it
    // survives even when the link's text gains or loses " (missing)".
    const QString current = healthLinks_->currentItem() ? healthLinks_->currentItem()->data(Qt::UserRole).toString() : QString();
    const QStringList missing = imports->missingLinks();
    healthLinks_->clear();
    for (const QString& link : imports->links()) {
        auto* item = new QListWidgetItem(missing.contains(link) ? QStringLiteral("%1 (missing)").arg(link) : link, healthLinks_);
        item->setData(Qt::UserRole, link);
        if (link == current) healthLinks_->setCurrentItem(item);
    }
    // Set directly as well as by signal, because the first call comes before `currentRowChanged`
    // is connected.
    removeHealthLink_->setEnabled(healthLinks_->currentRow() >= 0);
}

// Reads the record anew on each call, so the result reflects the latest write. A kind with no
// grant yields a null string, which equals none of the state words and therefore ends up as "Not
// asked yet".
QString DataAccessPage::grant(const QString& kind) const {
    return AccessGrants(defaults_).grant(kind).value_or(QString());
}

// A missing key gives an empty list, and entries that aren't strings are skipped. Adding or
// removing a folder writes this filtered list back, so such entries disappear with the next
// change.
QStringList DataAccessPage::folders() const {
    QStringList list;
    for (const QJsonValue& folder : defaults_.array(QString::fromLatin1(PhotoLibrary::foldersKey)).value_or(QJsonArray()))
        if (folder.isString()) list.append(folder.toString());
    return list;
}

QString DataAccessPage::stateText(const QString& kind) const {
    // Availability is tested before the record: a location recorded as "authorized" still reads
    // "Not available on this computer" when its store reports itself restricted.
    if (unavailable_.contains(kind)) return QString::fromLatin1(notAvailable);
    const QString state = grant(kind);
    if (state == QLatin1String("restricted")) return QString::fromLatin1(notAvailable);
    // "limited" counts as allowed for photos alone; for another kind it would fall through to "Not
    // asked yet".
    if (state == allowedText(kind) || (kind == QLatin1String(AccessGrants::photosKind) && state == limitedText))
        return QString::fromLatin1(allowed);
    // "writeOnly" gives no right to read, so it is shown as not allowed.
    if (state == deniedText || state == QLatin1String("writeOnly")) return QString::fromLatin1(notAllowed);
    return QString::fromLatin1(notAsked);
}

void DataAccessPage::refresh() {
    // Setting the controls below fires the same signals as a click. The flag makes `choose()`
    // return at once, so a refresh can't write to the record or call itself again. It must be
    // cleared at the end, or the user's next choice would be ignored.
    updating_ = true;
    for (const QString& kind : kinds()) {
        const Row& row = rows_[kind];
        row.state->setText(stateText(kind));
        const QString state = grant(kind);
        if (auto* toggle = qobject_cast<QCheckBox*>(row.control)) {
            toggle->setChecked(state == allowedText(kind));
        } else if (auto* choice = qobject_cast<QComboBox*>(row.control)) {
            // Starts at -1, which shows the placeholder. For a calendar, "fullAccess" gives 0,
            // "denied" gives 1, and other texts such as "writeOnly" leave it at -1.
            int index = -1;
            if (kind == QLatin1String(AccessGrants::photosKind))
                index = state == allowedText(kind) ? allPictures : state == limitedText ? chosenFolders
                                                               : state == deniedText ? noPictures : -1;
            else
                index = state == allowedText(kind) ? 0 : state == deniedText ? 1 : -1;
            choice->setCurrentIndex(index);
        }
    }
    const bool limited = grant(QString::fromLatin1(AccessGrants::photosKind)) == limitedText;
    folderBox_->setVisible(limited);
    // Copied before `clear()` deletes the items, so the same folder can be selected again
    // afterwards. If it is gone from the list, nothing is selected and Remove is disabled.
    const QString current = folderList_->currentItem() ? folderList_->currentItem()->text() : QString();
    folderList_->clear();
    folderList_->addItems(folders());
    const QList<QListWidgetItem*> kept = folderList_->findItems(current, Qt::MatchExactly);
    folderList_->setCurrentItem(kept.isEmpty() ? nullptr : kept.first());
    removeFolder_->setEnabled(folderList_->currentRow() >= 0);
    updating_ = false;
}

// The one path by which the controls change a grant. It returns early while `refresh()` is setting
// the controls and when the state is already recorded, so choosing the same value again neither
// calls the store nor sets `changed_`. The record is written before the refresh, which reads the
// new state from it.
void DataAccessPage::choose(const QString& kind, const QString& state) {
    if (updating_ || grant(kind) == state) return;
    AccessGrants(defaults_).setGrant(kind, state);
    // Photos pass the chosen folders with every state, so the store gets both together; other
    // kinds pass an empty list.
    if (stores_.apply) stores_.apply(kind, state, kind == QLatin1String(AccessGrants::photosKind) ? folders() : QStringList());
    changed_ = true;
    refresh();
}

void DataAccessPage::choosePhotos(int choice) {
    // Without this test -1 would reach the last branch below and be taken for "None".
    if (choice < 0) return;
    const QString kind = QString::fromLatin1(AccessGrants::photosKind);
    choose(kind, choice == allPictures ? allowedText(kind) : choice == chosenFolders ? limitedText : deniedText);
}

void DataAccessPage::addFolder() {
    auto* dialog = new QFileDialog(window(), QStringLiteral("Choose a Folder of Pictures"), QDir::homePath());
    dialog->setObjectName(QStringLiteral("dataaccess.photos.dialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    const QPointer<DataAccessPage> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString& chosen) {
        if (!self || chosen.isEmpty()) return;
        // Resolves symbolic links, so one folder reached by two paths is stored once: if /a/pics
        // links to /b/pics, choosing either gives /b/pics and the second choice ends at the
        // `contains` test. The result is empty for a path that doesn't exist; the cleaned path is
        // used then.
        const QString canonical = QFileInfo(chosen).canonicalFilePath();
        const QString folder = canonical.isEmpty() ? QDir::cleanPath(chosen) : canonical;
        QStringList list = self->folders();
        if (list.contains(folder)) return;
        list.append(folder);
        self->defaults_.setValue(QString::fromLatin1(PhotoLibrary::foldersKey), QJsonArray::fromStringList(list));
        const QString kind = QString::fromLatin1(AccessGrants::photosKind);
        // Calls the store directly because the grant itself is unchanged, and `choose()` would
        // return early on an equal state. The recorded state is passed again together with the new
        // list.
        if (self->stores_.apply) self->stores_.apply(kind, self->grant(kind), list);
        self->changed_ = true;
        self->refresh();
    });
    dialog->open();
}

// Takes the selected folder out of the stored list. Removing the last one leaves the grant at
// "limited" with an empty list; the state doesn't change by itself.
void DataAccessPage::removeFolder() {
    const QListWidgetItem* item = folderList_->currentItem();
    if (!item) return;
    QStringList list = folders();
    // Removes every entry with this text, should the stored list hold it more than once.
    list.removeAll(item->text());
    defaults_.setValue(QString::fromLatin1(PhotoLibrary::foldersKey), QJsonArray::fromStringList(list));
    const QString kind = QString::fromLatin1(AccessGrants::photosKind);
    if (stores_.apply) stores_.apply(kind, grant(kind), list);
    changed_ = true;
    refresh();
}

void DataAccessPage::showKind(const QString& kind) {
    const auto row = rows_.constFind(kind);
    // A kind without a row is ignored.
    if (row == rows_.cend()) return;
    scroll_->ensureWidgetVisible(row->row);
    row->control->setFocus(Qt::OtherFocusReason);
}

void DataAccessPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each showing starts a new count of changes. The rows are read again because the record may
    // have been written while the page was hidden, and they appear at once with the last known
    // availability; `refreshAvailability()` updates them when the stores have answered.
    changed_ = false;
    refresh();
    (void)refreshAvailability();
}

void DataAccessPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!changed_) return;
    // Cleared before the signal, so a handler that causes another hide doesn't get a second one
    // for the same change. Handlers therefore see `changed()` as false.
    changed_ = false;
    Q_EMIT closedAfterChange();
}

QCoro::Task<void> DataAccessPage::refreshAvailability() {
    if (!stores_.unavailable) co_return;
    // The page may be destroyed while the stores are being asked. This pointer lives in the
    // coroutine's frame and is tested after the wait, before any member is touched.
    const QPointer<DataAccessPage> self(this);
    QCoro::Task<QSet<QString>> asking = stores_.unavailable();
    const QSet<QString> none = co_await asking;
    if (!self) co_return;
    // Replaces the whole set, so a kind that has become available again loses its mark. The
    // refresh then redraws the state texts with it.
    self->unavailable_ = none;
    self->refresh();
}
