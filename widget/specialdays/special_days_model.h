// The application's one model of the user's special days: the list in the special-days file,
// handed to the data sources' process-wide copy and announced with "SpecialDaysChanged" when it
// changes. The list screens, the editor's trays, the gallery, the settings and the save of a
// widget that carries days all go through it.
#pragma once

#include "WidgetDataKit/special_day.h"
#include "WidgetDataKit/special_day_store.h"
#include "platform/foundation/result.h"

#include <QList>
#include <QObject>

#include <functional>

class SpecialDaysModel : public QObject {
    Q_OBJECT

public:
    // The file the model reads and writes, asked for at every read and write.
    using StoreSource = std::function<SpecialDayStore()>;

    // Reads the file once and hands the list to the process-wide copy; posts nothing.
    explicit SpecialDaysModel(StoreSource store = appGroupStore, QObject* parent = nullptr);

    // The one model of the process, made on first use on the GUI thread.
    static SpecialDaysModel& shared();
    // "SpecialDays/days.json" in the application group's container, the special-days source's file.
    static SpecialDayStore appGroupStore();

    const QList<SpecialDay>& days() const { return days_; }

    // Writes a list that differs from `days` (the store's error is returned and nothing else
    // happens), reloads, and empties the renderers' shared data loadings. The same list writes
    // nothing.
    Result<void> setDays(const QList<SpecialDay>& days);
    // Reads the file again; a changed list becomes `days`, the process-wide copy and a
    // "SpecialDaysChanged" notice. A file that exists but does not read whole leaves the list as
    // it is (the store keeps that file aside before its next write).
    void reload();
    // Lets the days linked to calendar events follow their events. The special-days source
    // registers the work; until then nothing is linked and nothing happens.
    void followCalendar();
    using FollowCalendar = std::function<void(SpecialDaysModel& model)>;
    static void setFollowCalendar(FollowCalendar follow);

Q_SIGNALS:
    void daysChanged();

private:
    StoreSource store_;
    QList<SpecialDay> days_;
};
