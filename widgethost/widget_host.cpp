/*
 * Turns the widget registry and the rendered files into windows, and window events back into
 * application calls and registry writes. File changes go through a short timer into reloadAll,
 * which applies the registry, shows the current pictures and then renews the watches; entry timers
 * and clock jumps enter further down, at showCurrent. The state of a widget sits in a shared
 * record found by its id, so callbacks hold the id or a weak pointer. Edits from the menu or
 * dialog are written to the registry first and then read back, so widgets_ stays what was last
 * read.
 */
#include "widgethost/widget_host.h"

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"
#include "platform/intents/widget_intents.h"
#include "widget/renderstore/display_size.h"
#include "widget/renderstore/see_through_wallpaper.h"
#include "widgethost/application_calls.h"
#include "widgethost/host_logging.h"
#include "widgethost/setup_dialog.h"
#include "widgethost/shown_picture.h"
#include "widgethost/widget_window.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <limits>

WIDGET_LOGGING_CATEGORY(lcWidgetHost, "widgethost")

namespace {

constexpr auto placeholderHelp = "Its picture appears once the app has drawn it.";
constexpr auto unconfiguredTitle = "Choose what this widget shows";
constexpr auto unconfiguredHelp = "Right-click and pick Change Content.";

// Built on first use and shared by all callers. Window places are kept here under the widget's id,
// apart from the registry.
QSettings& positionSettings() {
    static QSettings settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                  QStringLiteral("/widget-host/positions.conf"),
                              QSettings::IniFormat);
    return settings;
}

// Rounds up so that a fractional size is not cut off: 155.5 points become 156 pixels.
QSize windowSize(HTMLWidgetSize size) {
    const QSizeF points = displaySize(size);
    return QSize(int(std::ceil(points.width())), int(std::ceil(points.height())));
}

}  // namespace

// What the host keeps for one widget while its window exists. Dropping the record from shown_
// destroys window and timer as soon as no local copy holds it.
struct WidgetHost::Shown {
    std::unique_ptr<WidgetWindow> window;
    QTimer entryTimer;
    // The render time of the manifest whose timeline ran out and was reported.
    std::optional<double> reportedRunOut;
    // The fault logged last, so that a lasting fault is logged once.
    QString fault;
    // Starts as the content's own description and is replaced when the app answers with a title.
    QString title;
    // Set when the call is sent, not when it is answered, so reloads in between do not ask again
    // for the same content.
    std::optional<WidgetTarget> titleAskedFor;
    // What the window shows pictures of; another content or size starts from the placeholder.
    std::optional<RenderJob> job;
};

// Only wires things up; nothing is read until start(). clock_ refers either to the caller's clock
// or to the host's own systemClock_.
WidgetHost::WidgetHost(const QDBusConnection& bus, SystemAppearance& appearance, HostClock* clock, QObject* parent)
    : QObject(parent), bus_(bus), appearance_(appearance), clock_(clock ? *clock : systemClock_) {
    reloadTimer_.setSingleShot(true);
    reloadTimer_.setInterval(10);
    freshPicturesTimer_.setSingleShot(true);
    connect(&reloadTimer_, &QTimer::timeout, this, &WidgetHost::reloadAll);
    connect(&freshPicturesTimer_, &QTimer::timeout, this, [this] {
        if (!freshPicturesWanted_) return;
        // The time noted here is what timelineRanOut counts the next interval from.
        freshPicturesWanted_ = false;
        lastFreshPicturesRequest_ = ContinuousClock::now();
        ApplicationCalls::requestFreshPictures(bus_);
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &WidgetHost::scheduleReload);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &WidgetHost::scheduleReload);
    connect(&appearance_, &SystemAppearance::changed, this, &WidgetHost::reloadAll);
    // A jump leaves the registry as it is, but current entries and running entry timers were
    // worked out from the earlier time, so they are chosen and started anew.
    connect(&clock_, &HostClock::jumped, this, &WidgetHost::showAllCurrent);
}

WidgetHost::~WidgetHost() = default;

void WidgetHost::start() {
    // Comes before the first reload because rewatch lists this folder without checking that it
    // exists. A failure is logged and the start goes on.
    if (auto made = SharedContainer::folder(QStringLiteral("WidgetCenter")); !made)
        qCWarning(lcWidgetHost) << "no shared container:" << made.error().message;
    reloadAll();
}

// An unknown id yields an empty record and so null. The record keeps ownership, so the pointer
// ends with the widget's entry in shown_.
WidgetWindow* WidgetHost::window(const QString& id) const {
    const auto shown = shown_.value(id);
    return shown ? shown->window.get() : nullptr;
}

// Walks widgets_ rather than the hash, which gives the windows in registry order.
QList<WidgetWindow*> WidgetHost::windows() const {
    QList<WidgetWindow*> result;
    for (const auto& widget : widgets_) {
        if (auto* shownWindow = window(widget.id)) result.append(shownWindow);
    }
    return result;
}

// A running timer is not restarted, so a steady stream of changes cannot put the reload off:
// events at 0 and 8 ms give one reload at about 10 ms, not 18.
void WidgetHost::scheduleReload() {
    if (!reloadTimer_.isActive()) reloadTimer_.start();
}

// When the registry cannot be read, the last list and its windows stay and their pictures are
// still refreshed; the fault is logged once until a read succeeds. The registry comes first
// because both showing and watching go by widgets_.
void WidgetHost::reloadAll() {
    auto registry = HostRegistry::installedWidgets();
    if (registry) {
        registryFaultLogged_ = false;
        applyRegistry(*registry);
    } else if (!registryFaultLogged_) {
        registryFaultLogged_ = true;
        qCWarning(lcWidgetHost).noquote() << "widget registry not read:" << registry.error().message;
    }
    showAllCurrent();
    rewatch();
    Q_EMIT reloaded();
}

// Builds the full list of paths and hands the watcher just the difference. QFileSystemWatcher
// drops a file that is deleted or replaced by renaming, so such a file counts as missing here and
// is added again; without this its next change would go unnoticed.
void WidgetHost::rewatch() {
    QStringList wanted;
    const auto root = SharedContainer::root();
    if (root) {
        const QString center = *root + QStringLiteral("/WidgetCenter");
        wanted << center;
        // The files are watched besides their folder because a folder reports entries that come
        // and go, not a file rewritten in place.
        for (const char* file : {WidgetCenter::registryFile, WidgetCenter::generationsFile}) {
            const QString path = *root + QLatin1Char('/') + QLatin1String(file);
            if (QFileInfo::exists(path)) wanted << path;
        }
        const QString renders = *root + QStringLiteral("/Renders");
        for (const auto& widget : widgets_) {
            const auto size = WidgetCenter::sizeOfFamily(widget.info.family);
            if (!widget.info.content || !size) continue;
            const auto folder = RenderManifest::pageFolder(widget.info.content->pageID);
            if (folder && QFileInfo::exists(*folder)) {
                wanted << *folder;
                const auto manifest = RenderManifest::fileURL(RenderJob{*widget.info.content, *size});
                if (manifest && QFileInfo::exists(*manifest)) wanted << *manifest;
            } else {
                // Without a page folder the nearest parent is watched instead. Once the folder
                // appears, the resulting reload comes back here and moves the watch to it.
                wanted << (QFileInfo::exists(renders) ? renders : *root);
            }
        }
    }
    // Widgets showing the same page contribute the same paths.
    wanted.removeDuplicates();
    QStringList watched = watcher_.files() + watcher_.directories();
    QStringList stale;
    for (const QString& path : watched) {
        if (!wanted.contains(path)) stale << path;
    }
    if (!stale.isEmpty()) watcher_.removePaths(stale);
    QStringList missing;
    for (const QString& path : wanted) {
        if (!watched.contains(path)) missing << path;
    }
    if (!missing.isEmpty()) watcher_.addPaths(missing);
}

// Matches windows to the new list by id: going from a, b to b, c drops a, leaves b's window alone
// and makes one for c. The old widgets_ must be read before it is overwritten. A changed size or
// content of a known widget is left to showCurrent.
void WidgetHost::applyRegistry(const QList<HostRegistry::HostWidget>& widgets) {
    QSet<QString> ids;
    for (const auto& widget : widgets) ids.insert(widget.id);
    for (const auto& widget : std::as_const(widgets_)) {
        if (!ids.contains(widget.id)) shown_.remove(widget.id);
    }
    widgets_ = widgets;
    for (qsizetype index = 0; index < widgets_.size(); ++index) {
        const auto& widget = widgets_.at(index);
        if (shown_.contains(widget.id)) continue;
        auto shown = std::make_shared<Shown>();
        shown->entryTimer.setSingleShot(true);
        // A coarse timer may fire minutes late for an entry an hour ahead.
        shown->entryTimer.setTimerType(Qt::PreciseTimer);
        shown->window = std::make_unique<WidgetWindow>(widget.id);
        WidgetWindow* created = shown->window.get();
        const QString id = widget.id;
        // Looks the widget up by id when the timer fires, so the content last read is used.
        // Capturing the shared record would make its own timer's connection keep it alive.
        connect(&shown->entryTimer, &QTimer::timeout, this, [this, id] {
            for (const auto& current : std::as_const(widgets_)) {
                if (current.id == id) showCurrent(current);
            }
        });
        connect(created, &WidgetWindow::tapped, this, [this, id](const QString& action) { tap(id, action); });
        connect(created, &WidgetWindow::moved, this, [this, id](QPoint position) { rememberPosition(id, position); });
        connect(created, &WidgetWindow::changeContentRequested, this, [this, id] { openSetUp(id); });
        connect(created, &WidgetWindow::changeSizeRequested, this, [this, id] { openSetUp(id, true); });
        connect(created, &WidgetWindow::removeRequested, this, [this, id] { removeWidget(id); });
        // A family without a known size still gets a small window.
        const auto size = WidgetCenter::sizeOfFamily(widget.info.family).value_or(HTMLWidgetSize::small);
        created->setFixedSize(windowSize(size));
        created->move(placeFor(id, index));
        // Forces the native window into being, which the hints need. They are set before show()
        // because an X11 window manager reads the initial state when the window is mapped.
        created->winId();
        created->setDesktopHints();
        shown_.insert(id, shown);
        created->show();
    }
}

void WidgetHost::showAllCurrent() {
    for (const auto& widget : std::as_const(widgets_)) showCurrent(widget);
}

// Works everything out anew from the files and the clock, so a reload, an entry timer and a clock
// jump can all call it. Content leads to manifest, entry, look and picture; a missing manifest or
// entry returns early with the timer stopped, and the next attempt then comes from a later reload
// or clock jump.
void WidgetHost::showCurrent(const HostRegistry::HostWidget& widget) {
    const auto shown = shown_.value(widget.id);
    if (!shown) return;
    WidgetWindow* shownWindow = shown->window.get();
    const auto size = WidgetCenter::sizeOfFamily(widget.info.family).value_or(HTMLWidgetSize::small);
    if (shownWindow->size() != windowSize(size)) shownWindow->setFixedSize(windowSize(size));
    shown->entryTimer.stop();

    // Logs when the text differs from the last one. A shown picture or a new job clears it, so the
    // same fault is logged again if it returns.
    const auto noteFault = [&](const QString& fault) {
        if (shown->fault != fault) qCWarning(lcWidgetHost).noquote() << fault;
        shown->fault = fault;
    };
    // Keeps a picture already on screen when a newer one cannot be read; a picture of another job
    // was removed below before this is called.
    const auto placeholder = [&] {
        if (!shownWindow->hasPicture())
            shownWindow->showPlaceholder(shown->title, QCoreApplication::translate("WidgetHost", placeholderHelp));
    };

    if (!widget.info.content) {
        // Forgetting the job makes content chosen later count as new, even if it is the same as
        // before.
        shown->job.reset();
        shownWindow->showPlaceholder(QCoreApplication::translate("WidgetHost", unconfiguredTitle),
                                     QCoreApplication::translate("WidgetHost", unconfiguredHelp));
        return;
    }
    const WidgetTarget content = *widget.info.content;
    const RenderJob job{content, size};
    if (shown->job != job) {
        shown->job = job;
        shown->fault.clear();
        shown->reportedRunOut.reset();
        // When just the size changes, the title already held still fits and no second call is
        // sent; for other content the description stands in until the app answers.
        shownWindow->showPlaceholder(shown->titleAskedFor == content ? shown->title : content.description(),
                                     QCoreApplication::translate("WidgetHost", placeholderHelp));
    }
    if (shown->titleAskedFor != content) {
        shown->titleAskedFor = content;
        shown->title = content.description();
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(WidgetIntents::busName), QLatin1String(WidgetIntents::objectPath),
            QLatin1String(WidgetIntents::interfaceName), QStringLiteral("WidgetContentTitle"));
        call << content.pageID << content.variant.value_or(QString());
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        // The widget may be removed before the answer arrives; a strong pointer would keep its
        // window alive until then.
        const std::weak_ptr<Shown> weak = shown;
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [weak](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QString> reply = *finished;
            const auto alive = weak.lock();
            if (!alive || reply.isError() || reply.value().isEmpty()) return;
            alive->title = reply.value();
            if (!alive->window->hasPicture())
                alive->window->showPlaceholder(alive->title, QCoreApplication::translate("WidgetHost", placeholderHelp));
        });
    }

    const auto manifestPath = RenderManifest::fileURL(job);
    // No manifest yet is a normal state and is not logged, unlike one that exists but does not
    // load.
    if (!manifestPath || !QFileInfo::exists(*manifestPath)) {
        placeholder();
        return;
    }
    const auto manifest = RenderManifest::load(job);
    if (!manifest) {
        noteFault(QStringLiteral("render manifest of %1 not read").arg(job.label()));
        placeholder();
        return;
    }
    // Read once, so that the current entry and the wait for the next are worked out from the same
    // moment.
    const Instant now = clock_.now();
    const auto index = ShownPicture::currentEntry(*manifest, now);
    if (!index) {
        placeholder();
        return;
    }
    const RenderEntry& entry = manifest->entries.at(*index);
    const QString appearance = appearance_.current();
    const ShownPicture::Look look = ShownPicture::lookFor(entry, appearance);
    auto picture = ShownPicture::loadPicture(content.pageID, look.imageFile, look.pixels);
    if (!picture) {
        noteFault(QStringLiteral("picture of %1 not decoded").arg(job.label()));
        placeholder();
    } else {
        shown->fault.clear();
        if (manifest->seeThrough && look.frostFile) {
            const HomeScreenSpot spot = widget.info.spots.value(rawValue(size), HomeScreenSpot{});
            const auto mask = ShownPicture::loadPicture(content.pageID, *look.frostFile, std::nullopt);
            const auto piece = SeeThroughWallpaper::piece(appearance, size, spot.row, spot.column);
            // If the mask or the wallpaper piece is missing, the picture is shown as it was
            // decoded.
            if (mask && piece) *picture = ShownPicture::composeSeeThrough(*picture, *mask, *piece);
        }
        shownWindow->showPicture(*picture, look.hotspots, QSizeF(manifest->width, manifest->height));
    }

    if (const auto next = ShownPicture::nextEntryDate(*manifest, now)) {
        // Rounds up so the timer does not aim before the date: 1.2004 s becomes 1201 ms. The wait
        // is capped at the int range, about 24.8 days; for an entry 30 days ahead the timer fires
        // early, finds the same entry current and waits for the rest.
        const double milliseconds = std::ceil(next->secondsSince(now) * 1000.0);
        shown->entryTimer.start(int(std::clamp(milliseconds, 0.0, double(std::numeric_limits<int>::max()))));
    } else if (shown->reportedRunOut != manifest->renderedAt.secondsSince1970) {
        shown->reportedRunOut = manifest->renderedAt.secondsSince1970;
        timelineRanOut(*shown);
    }
}

// Widgets that run out while the timer is active share its one request. With the last request 5
// minutes ago the wait is 10 minutes; after 20 minutes, or with no request yet, it is zero.
void WidgetHost::timelineRanOut(Shown&) {
    freshPicturesWanted_ = true;
    if (freshPicturesTimer_.isActive()) return;
    const auto interval = durationFromSeconds(freshPicturesInterval);
    const ContinuousClock::Duration now = ContinuousClock::now();
    const ContinuousClock::Duration wait =
        lastFreshPicturesRequest_ ? std::max(ContinuousClock::Duration{}, *lastFreshPicturesRequest_ + interval - now)
                                  : ContinuousClock::Duration{};
    freshPicturesTimer_.start(int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
}

void WidgetHost::tap(const QString& id, const QString& action) {
    for (const auto& widget : std::as_const(widgets_)) {
        if (widget.id != id) continue;
        const auto size = WidgetCenter::sizeOfFamily(widget.info.family);
        if (size) ApplicationCalls::sendTap(bus_, action, *size, widget.info.content);
    }
}

void WidgetHost::rememberPosition(const QString& id, QPoint position) {
    positionSettings().setValue(id, position);
    positionSettings().sync();
}

QPoint WidgetHost::placeFor(const QString& id, qsizetype index) const {
    const QVariant stored = positionSettings().value(id);
    if (stored.canConvert<QPoint>() && stored.isValid()) return stored.toPoint();
    // New windows step down diagonally: index 0 at (40, 40), index 3 at (136, 136), and index 8
    // starts over at (40, 40).
    return QPoint(40 + int(index % 8) * 32, 40 + int(index % 8) * 32);
}

void WidgetHost::removeWidget(const QString& id) {
    if (auto removed = HostRegistry::remove(id); !removed) {
        qCWarning(lcWidgetHost).noquote() << "widget not removed:" << removed.error().message;
        return;
    }
    // The stored place goes after the registry entry, so a failed removal keeps both. The window
    // itself is dropped by the reload.
    positionSettings().remove(id);
    reloadAll();
}

// An empty id matches no widget and sets up a new one, starting from small; an id that is not in
// the list does nothing. The dialog's handler works on the copy taken here.
void WidgetHost::openSetUp(const QString& id, bool sizeFirst) {
    std::optional<HostRegistry::HostWidget> existing;
    for (const auto& widget : std::as_const(widgets_)) {
        if (widget.id == id) existing = widget;
    }
    if (!id.isEmpty() && !existing) return;
    const auto size =
        existing ? WidgetCenter::sizeOfFamily(existing->info.family).value_or(HTMLWidgetSize::small) : HTMLWidgetSize::small;
    std::optional<WidgetTarget> content = existing ? existing->info.content : std::nullopt;
    std::optional<HomeScreenSpot> spot;
    if (existing && existing->info.spots.contains(rawValue(size))) spot = existing->info.spots.value(rawValue(size));
    auto* dialog = new SetupDialog(bus_, content, size, spot);
    dialog->setObjectName(QStringLiteral("host.setup"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, existing] {
        const auto choice = dialog->choice();
        if (!choice) return;
        const QString family = HostRegistry::familyName(choice->size);
        // Spots are kept per size: choosing medium adds or replaces the medium spot and leaves the
        // small one for a later change back.
        QMap<QString, HomeScreenSpot> spots = existing ? existing->info.spots : QMap<QString, HomeScreenSpot>{};
        spots.insert(rawValue(choice->size), choice->spot);
        Result<void> written;
        if (existing) {
            HostRegistry::HostWidget changed = *existing;
            changed.info.family = family;
            changed.info.content = choice->content;
            changed.info.spots = spots;
            written = HostRegistry::change(changed);
        } else if (auto added = HostRegistry::add(family, choice->content, spots); !added) {
            written = failure(added.error());
        }
        if (!written) {
            qCWarning(lcWidgetHost).noquote() << "widget set-up not saved:" << written.error().message;
            return;
        }
        // Reached after a successful write. The app is asked to refresh the content, and the
        // reload shows what is already rendered or the placeholder until files arrive.
        ApplicationCalls::sendTap(bus_, QLatin1String(ApplicationCalls::refreshAction), choice->size, choice->content);
        reloadAll();
    });
    dialog->show();
    if (sizeFirst) dialog->focusSize();
}
