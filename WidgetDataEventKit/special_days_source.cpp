/*
 * Loads the user's special days, brings the linked ones up to date and describes the result to
 * widgets. loadPayload reads the stored list, passes it through resolveDays, which asks
 * linkOccurrences for the event behind a linked day, and wraps what comes back in SpecialDaysData.
 * toJson, fromJson and the schemas deal with the same JSON shape, so their key names must agree.
 * moments works on a finished payload and picks the timed days coming up within 48 hours, while
 * the sample methods supply days without asking the event store.
 */
#include "WidgetDataEventKit/special_days_source.h"

#include "WidgetDataKit/schema.h"
#include "platform/eventstore/event_store.h"
#include "platform/foundation/shared_container.h"

#include <QJsonArray>
#include <algorithm>

// MARK: - Payload

QJsonObject SpecialDaysData::toJson() const {
    QJsonArray array;
    for (const SpecialDay& day : days) array.append(day.toJSON());
    return QJsonObject{{QStringLiteral("days"), array}};
}

std::optional<SpecialDaysData> SpecialDaysData::fromJson(const QJsonValue& value) {
    const QJsonValue days = value.toObject().value(QStringLiteral("days"));
    // For a value that isn't an object, toObject() gives an empty one, so the lookup above yields
    // undefined instead of failing. A missing key ends here too, while an empty array is valid and
    // gives a payload without days.
    if (!value.isObject() || !days.isArray()) return std::nullopt;
    SpecialDaysData data;
    for (const QJsonValue& element : days.toArray()) {
        Result<SpecialDay> day = SpecialDay::fromJSON(element);
        if (!day) return std::nullopt;
        data.days.append(std::move(*day));
    }
    return data;
}

namespace {

// The choices come from the enum's own cases and raw texts, so a case added to the enum appears in
// the schema without a change here.
template <RawTextEnum E>
Schema specialDayChoices() {
    QStringList values;
    for (const E value : allCases<E>()) values.append(rawValue(value));
    return Schema::oneOf(values);
}

}  // namespace

const Schema& SpecialDaysSource::linkSchema() {
    // Built on the first call and kept for the life of the process, so callers may hold on to the
    // reference. C++ makes this first initialization safe between threads.
    static const Schema schema = Schema::object(
        QStringLiteral("SpecialDayLink"),
        {Schema::Field::optional(QStringLiteral("externalID"), Schema::string(),
                                 QStringLiteral("The event's external identifier (its iCalendar UID).")),
         Schema::Field::optional(QStringLiteral("eventID"), Schema::string(),
                                 QStringLiteral("The event's identifier (its iCalendar UID).")),
         Schema::Field::required(QStringLiteral("calendar"), Schema::string(), QStringLiteral("Its calendar's name.")),
         Schema::Field::required(QStringLiteral("title"), Schema::string(), QStringLiteral("The event's title.")),
         Schema::Field::required(QStringLiteral("date"), Schema::day(),
                                 QStringLiteral("The day of the time it follows, as last seen.")),
         Schema::Field::optional(QStringLiteral("time"), Schema::string(),
                                 QStringLiteral("Its start time, as last seen (absent: all day).")),
         Schema::Field::optional(QStringLiteral("repeating"), Schema::boolean(), QStringLiteral("The event repeats.")),
         Schema::Field::optional(QStringLiteral("every"), Schema::boolean(),
                                 QStringLiteral("Follows every time it repeats.")),
         Schema::Field::optional(QStringLiteral("missing"), Schema::boolean(),
                                 QStringLiteral("No longer in Calendar: the day keeps its last known date."))});
    return schema;
}

const Schema& SpecialDaysSource::daySchema() {
    // Building this schema calls linkSchema(), which must not call back: entering a static's
    // initialization again while it is still running is undefined behaviour.
    static const Schema schema = Schema::object(
        QStringLiteral("SpecialDay"),
        {Schema::Field::required(QStringLiteral("id"), Schema::string(),
                                 QStringLiteral("Stable identifier (a layer picks days by it).")),
         Schema::Field::required(QStringLiteral("name"), Schema::string(),
                                 QStringLiteral("As the user named it; may be empty.")),
         Schema::Field::required(QStringLiteral("date"), Schema::day(),
                                 QStringLiteral("Its day; a repeating day's first time; a since-day's start.")),
         Schema::Field::required(QStringLiteral("symbol"), Schema::string(),
                                 QStringLiteral("Name of its icon in the built-in icon set.")),
         Schema::Field::required(QStringLiteral("weight"), Schema::string(), QStringLiteral("The icon's weight.")),
         Schema::Field::required(QStringLiteral("color"), Schema::color(), QStringLiteral("Its colour.")),
         Schema::Field::required(QStringLiteral("counts"), specialDayChoices<SpecialDayCounts>(),
                                 QStringLiteral("Counts down to it (`until`) or up since it (`since`).")),
         Schema::Field::required(QStringLiteral("repeats"), specialDayChoices<SpecialDayRepeats>(),
                                 QStringLiteral("How often it comes back.")),
         Schema::Field::optional(
             QStringLiteral("monthDay"), specialDayChoices<SpecialDayMonthDay>(),
             QStringLiteral("With `repeats: month`: on its date (absent), or the first or last of its weekday.")),
         Schema::Field::optional(QStringLiteral("time"), Schema::string(),
                                 QStringLiteral("\"HH:mm\", 24-hour local: countdowns in hours count to it.")),
         Schema::Field::optional(QStringLiteral("born"), Schema::integer(),
                                 QStringLiteral("A birthday's year of birth: \"%1 turns 5\".")
                                     .arg(QString::fromUtf16(sampleChild))),
         Schema::Field::optional(QStringLiteral("added"), Schema::day(),
                                 QStringLiteral("When it was added: where a progress bar to a one-off day starts.")),
         Schema::Field::optional(QStringLiteral("icon"), Schema::string(),
                                 QStringLiteral("Its icon as a PNG data URI, black on clear: a mask to fill with `color`.")),
         Schema::Field::optional(QStringLiteral("link"), linkSchema(), QStringLiteral("The calendar event it follows."))});
    return schema;
}

const Schema& SpecialDaysData::schema() {
    static const Schema schema = Schema::object(
        QStringLiteral("SpecialDaysData"),
        {Schema::Field::required(QStringLiteral("days"), Schema::array(SpecialDaysSource::daySchema()),
                                 QStringLiteral("Every special day, in the order the user added them (gone-by ones too)."))});
    return schema;
}

// MARK: - Source

SpecialDaysSource::SpecialDaysSource(QString key, SpecialDayStore days, std::shared_ptr<EventStore> store)
    : key_(std::move(key)), days_(std::move(days)), store_(std::move(store)) {}

std::shared_ptr<const SpecialDaysSource> SpecialDaysSource::shared() {
    // The lambda runs once, on the first call, and later calls copy the same pointer. Its empty
    // deleter lets the source hold the event store through a shared_ptr, as the constructor
    // requires, without ever deleting an object it doesn't own.
    static const std::shared_ptr<const SpecialDaysSource> source = [] {
        // The shared store lives for the process.
        std::shared_ptr<EventStore> store(&EventStore::shared(), [](EventStore*) {});
        return std::make_shared<const SpecialDaysSource>(
            QString::fromLatin1(applicationKey),
            SpecialDayStore::forAppGroup(QString::fromLatin1(SharedContainer::groupIdentifier)), std::move(store));
    }();
    return source;
}

QCoro::Task<QList<SpecialDay>> SpecialDaysSource::resolveDays(QList<SpecialDay> days, WidgetDataContext context) const {
    // Tested before the access, so a list without links, or an empty one, comes back without
    // touching the store.
    if (std::none_of(days.cbegin(), days.cend(), [](const SpecialDay& day) { return day.hasLink(); })) co_return days;
    if (store_->authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return days;
    // Linked days are looked up one after another, each waiting for the one before. The reference
    // stays valid across the wait because the list belongs to the coroutine and isn't resized.
    for (SpecialDay& day : days) {
        if (!day.hasLink()) continue;
        const QList<SpecialDayOccurrence> found = co_await linkOccurrences(day, context);
        // An empty result is passed on as well: what becomes of a day whose event wasn't found is
        // decided in resolved(), not here.
        day = day.resolved(found, context.now, context.calendar);
    }
    co_return days;
}

QCoro::Task<Result<SpecialDaysData>> SpecialDaysSource::loadPayload(WidgetDataContext context,
                                                                    CancellationToken token) const {
    QList<SpecialDay> resolved = co_await resolveDays(days_.load(), std::move(context));
    // The token is looked at once, after the lookups. Cancelling during them doesn't cut them
    // short, but their result is dropped and the caller gets the cancellation error.
    if (token.isCancelled()) co_return failure(cancellationError());
    co_return SpecialDaysData{std::move(resolved)};
}

// The list itself needs no permission, so the source reports itself authorized whatever the
// calendar access is. That access is checked in resolveDays, where lacking it leaves the days with
// their stored dates.
QCoro::Task<WidgetDataAuthorization> SpecialDaysSource::authorization() const {
    co_return WidgetDataAuthorization::authorized;
}

QCoro::Task<WidgetDataAuthorization> SpecialDaysSource::requestAuthorization() const {
    co_return WidgetDataAuthorization::authorized;
}

// A change in the event store can move the date of a linked day, so its notification is the one
// named here.
QStringList SpecialDaysSource::changeNotifications() const {
    return {QString::fromLatin1(EventStore::changedNotification)};
}

QList<Instant> SpecialDaysSource::moments(const SpecialDaysData& payload, const WidgetDataContext& context) const {
    // 172,800 seconds are 48 hours, and both ends are left out. With now at Monday 10:00, a day
    // timed 07:40 on Wednesday is listed, while one timed 10:00 on Wednesday is not.
    const Instant limit = context.now.addingSeconds(172'800);
    const WidgetCalendar device = WidgetCalendar::current();
    QList<Instant> moments;
    for (const SpecialDay& day : payload.days) {
        if (day.isSince()) continue;
        const auto clock = day.clock();
        // Without a clock time there is no moment within the day to aim at. "07:40" comes back as
        // hour 7 and minute 40.
        if (!clock) continue;
        const auto noon = SpecialDay::dateOf(day.date, device);
        if (!noon) continue;
        // The clock time on that day in the draw's calendar: a time in a daylight-saving gap
        // becomes the gap's end, a repeated one its first occurrence.
        DateComponents components = context.calendar.components(*noon);
        components.hour = clock->first;
        components.minute = clock->second;
        components.second = 0;
        // Both were copied along with the date. They are cleared so that the moment rests on the
        // calendar day and the clock time alone.
        components.nanosecond.reset();
        components.weekday.reset();
        const auto moment = context.calendar.date(components);
        // Moments keep the order of the days, not of time, and two days at the same time give the
        // same moment twice.
        if (moment && context.now < *moment && *moment < limit) moments.append(*moment);
    }
    return moments;
}

// MARK: - Descriptor and samples

WidgetDataDescriptor SpecialDaysSource::descriptor() const {
    // These texts state rules that other code carries out, such as linked days arriving already
    // updated by resolveDays. A change in that behaviour needs the matching sentence changed as
    // well.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Special days"),
        QStringLiteral("The user's own special days, one list for the whole app: trips, birthdays, anniversaries, "
                       "payday, and days that count up since they began (together, a new job). Each has a name, a "
                       "date, an icon and a colour; some come back every year, month, two weeks or week, and some "
                       "follow an event in the user's calendar."),
        SpecialDaysData::schema(), std::nullopt, {},
        {QStringLiteral("No permission. Days that follow a calendar event read it with the app's Calendar access; "
                        "without it they keep the date they last had.")},
        {QStringLiteral("A repeating day's times are its rule's days on or after `date`: every year on its month and "
                        "day (February 29 is the 28th in other years), every month on its date's day (the 31st is a "
                        "shorter month's last day) or the first or last of its weekday (`monthDay`), every two weeks "
                        "or every week on its weekday."),
         QStringLiteral("A day with `counts: \"since\"` counts up from `date` (\"together 1,205 days\"); it doesn't "
                        "repeat."),
         QStringLiteral("`icon` is the day's symbol as a black PNG data URI: use it as a CSS mask filled with "
                        "`color`. It may be missing; draw a dot then."),
         QStringLiteral("A day with `link` follows a calendar event: its date has already been updated from the "
                        "event. `link.missing` means the event is no longer in Calendar: say so if there's room "
                        "(\"no longer in Calendar\")."),
         QStringLiteral("`time` (\"07:40\") is for countdowns in hours; a timed day is over at its time, an untimed "
                        "one at the end of its day.")});
    return descriptor;
}

SpecialDaysData SpecialDaysSource::sample(const WidgetDataContext& context) const {
    // Sample dates are counted from the context's today, so the sample looks the same whenever it
    // is drawn: 12 is twelve days ahead, -12 twelve days ago.
    const auto day = [&](int days) { return SpecialDay::key(context.startOfDay(days), context.calendar); };
    const int year = context.calendar.components(context.now).year.value_or(2000);
    const auto made = [](QString id, QString name, QString date, QString symbol, QString color, SpecialDayCounts counts,
                         SpecialDayRepeats repeats) {
        SpecialDay special;
        special.id = std::move(id);
        special.name = std::move(name);
        special.date = std::move(date);
        special.symbol = std::move(symbol);
        special.weight = QStringLiteral("semibold");
        special.color = std::move(color);
        special.counts = counts;
        special.repeats = repeats;
        return special;
    };

    // The one sample with a time, an added date and a link. Added 20 days ago and due in 12, it
    // puts a progress bar at 20 of 32 days.
    SpecialDay trip = made(QStringLiteral("trip"), QStringLiteral("Trip to ") + QString::fromUtf16(sampleCity), day(12),
                           QStringLiteral("airplane"), QStringLiteral("#0A84FF"), SpecialDayCounts::until,
                           SpecialDayRepeats::never);
    trip.time = QStringLiteral("07:40");
    trip.added = day(-20);
    // The link copies the trip's name, date and time, so it is filled after them; made earlier, it
    // would lack the time and read as an all-day event.
    SpecialDayLink link;
    link.externalID = QStringLiteral("sample-flight");
    link.eventID = QStringLiteral("sample-flight");
    link.calendar = QStringLiteral("Personal");
    link.title = trip.name;
    link.date = trip.date;
    link.time = trip.time;
    trip.link = link;

    const QString child = QString::fromUtf16(sampleChild);
    SpecialDay birthday = made(child.toLower(), child, day(23), QStringLiteral("birthday.cake.fill"),
                               QStringLiteral("#FF375F"), SpecialDayCounts::until, SpecialDayRepeats::year);
    // In 2030 this gives 2025, so a birthday that falls within the same year is the fifth.
    birthday.born = year - 5;

    // The rent's date has already passed, which shows a repeating day whose next time comes from
    // its rule. The last day lies 1,205 days back, the count quoted in the descriptor's text.
    return SpecialDaysData{{trip, birthday,
                            made(QStringLiteral("rent"), QStringLiteral("Rent"), day(-12), QStringLiteral("house.fill"),
                                 QStringLiteral("#FF9F0A"), SpecialDayCounts::until, SpecialDayRepeats::month),
                            made(QStringLiteral("together"), QStringLiteral("Together"), day(-1205),
                                 QStringLiteral("heart.fill"), QStringLiteral("#FF375F"), SpecialDayCounts::since,
                                 SpecialDayRepeats::never)}};
}

// The made-up days stand in just when the day store has no file location. Otherwise the stored
// days are given, even if there are none, and linked ones keep their stored dates, as this call
// can't wait for the event store.
SpecialDaysData SpecialDaysSource::configuredSample(const WidgetDataContext& context) const {
    if (!days_.url) return sample(context);
    return SpecialDaysData{days_.load()};
}
