/*
 * Keeps the stored special days in memory and spreads a changed list to the process-wide copy and
 * to listeners. A save does not set the list itself: it writes the file and then reloads, so
 * changes are announced from one place.
 */
#include "widget/specialdays/special_days_model.h"

#include "platform/foundation/logging.h"
#include "platform/foundation/notification_bus.h"
#include "platform/foundation/shared_container.h"
#include "widget/render/bridge/html_widget_renderer.h"

SpecialDaysModel::SpecialDaysModel(StoreSource store, QObject* parent) : QObject(parent), store_(std::move(store)) {
    days_ = store_().read().days;
    SpecialDayList::setCurrent(days_);
}

SpecialDaysModel& SpecialDaysModel::shared() {
    // Never deleted, so no destructor runs at process exit, when other statics may already be
    // gone.
    static SpecialDaysModel* model = new SpecialDaysModel();
    return *model;
}

SpecialDayStore SpecialDaysModel::appGroupStore() {
    return SpecialDayStore::forAppGroup(QString::fromLatin1(SharedContainer::groupIdentifier));
}

Result<void> SpecialDaysModel::setDays(const QList<SpecialDay>& days) {
    if (days == days_) return {};
    const Result<void> saved = store_().save(days);
    if (!saved) return saved;
    reload();
    HTMLWidgetRenderer::clearDataLoadings();
    return {};
}

void SpecialDaysModel::reload() {
    SpecialDayStore::Loaded loaded = store_().read();
    if (loaded.state == SpecialDayStore::FileState::unreadable) {
        qCWarning(lcData) << "special days file unreadable; keeping" << days_.size() << "days";
        return;
    }
    // An equal list ends here, so a reload that finds nothing new signals nobody.
    if (loaded.days == days_) return;
    days_ = std::move(loaded.days);
    // Set before the signal and the notice, so that whoever reacts to them finds the new list in
    // both places.
    SpecialDayList::setCurrent(days_);
    Q_EMIT daysChanged();
    NotificationBus::instance().post(QStringLiteral("SpecialDaysChanged"));
}

namespace {

SpecialDaysModel::FollowCalendar& registeredFollow() {
    static SpecialDaysModel::FollowCalendar follow;
    return follow;
}

}  // namespace

void SpecialDaysModel::setFollowCalendar(FollowCalendar follow) { registeredFollow() = std::move(follow); }

void SpecialDaysModel::followCalendar() {
    if (registeredFollow()) registeredFollow()(*this);
}
