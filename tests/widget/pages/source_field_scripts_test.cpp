// The weather, calendar, reminder, device and location fields' scripts in the web engine: the
// landed sources' samples as W.data, and hand-made payloads for the edge cases. The harness
// runs in Europe/Berlin; the draw is Wednesday 4 March 2026 09:00 there.
#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/binding_texts_page.h"
#include "widget/catalog/field_page_entries.h"
#include "widget/catalog/visual_data_catalog.h"
#include "widget/data/application_data_hub.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_compiler.h"
#include "widget/pages/runtime_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace source_field_scripts_test {

using document::DataBinding;

// Milliseconds since 1970 for 08:00 UTC, which is 09:00 in Berlin in winter. The expected times
// and weekdays below all follow from it.
constexpr qint64 at = 1772611200000;
constexpr qint64 minute = 60000;

// What a case changes about its binding. Leaving decimals empty keeps the field's own number
// format, and leaving place empty reads the data under its plain name.
struct Options {
    bool showUnit = true;
    std::optional<qint64> decimals;
    std::optional<document::Place> place;
};

DataBinding binding(const QString& field, const Options& options = {}) {
    DataBinding made;
    made.field = field;
    made.showUnit = options.showUnit;
    made.decimals = options.decimals;
    made.place = options.place;
    return made;
}

// The result is a JavaScript expression and not strict JSON, so data may use bare keys. The data
// goes in last, so a percent sign inside it is not replaced.
QString drawWith(const QString& data) {
    return QStringLiteral("{locale: 'en-US', renderedAt: %1, data: %2}").arg(at).arg(data);
}

// The progress of each field against a goal of 100: the value itself for a value within 0 to
// 100, null without one.
QJsonValue values(WebPageHarness& page, const QStringList& ids, const QString& W) {
    // The script calls window.texts, so the loaded page must define it. The tests call this while
    // a page from bindingTextsPage is loaded.
    const Result<QJsonValue> answer =
        page.probe(QStringLiteral("(() => { const W = %1; window.texts(W); return %2.map(f => veProgress({field: f, "
                                  "goal: 100}, W)); })()")
                       .arg(W, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(
                                   QJsonDocument::Compact))));
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // and null returned, which then fails the caller's comparison too.
    if (!answer) {
        ADD_FAILURE() << answer.error().message.toStdString();
        return {};
    }
    return *answer;
}

// One row of a table: a field, how it is bound, and the text it must show.
struct Case {
    const char* field;
    Options options;
    const char* text;
};

// Each case's text with the data, one page for the lot.
void expectTexts(WebPageHarness& page, const QList<Case>& cases, const QString& data) {
    // The two lists are filled in step, so text i on the page belongs to case i.
    QList<DataBinding> bindings;
    QStringList expected;
    for (const Case& c : cases) {
        bindings << binding(QString::fromUtf8(c.field), c.options);
        expected << QString::fromUtf8(c.text);
    }
    // Loading replaces the page before it, and this one stays loaded after the return. That lets a
    // test read values for the same fields afterwards.
    ASSERT_TRUE(page.load(bindingTextsPage(bindings)));
    const QStringList shown = bindingTexts(page, drawWith(data));
    ASSERT_EQ(shown.size(), expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown.at(i), expected.at(i)) << cases.at(i).field << " with " << data.toStdString();
}

// The context is fixed to the draw time, so samples that depend on the clock come out the same on
// each run. The JSON is put into the draw object as it is.
QString sampleData() {
    const WidgetDataContext context{Instant::fromMillisecondsSince1970(at), WidgetCalendar::current(),
                                    QStringLiteral("en-US")};
    return applicationDataHub().sampleSnapshot(context).json;
}

TEST_F(WebPageTest, WeatherTexts) {
    // Leaves out the unit sign: 47.6 shows as "48%" by default and as "48" with this.
    const Options hidden{.showUnit = false};
    // Readings are rounded for display: 21.4 gives 21°, 11.6 gives 12°, and 1015.25 gives 1,015.3
    // with the en-US grouping. An absent reading and an empty condition text both show the dash,
    // while isDaylight being false is a reading and shows "No".
    expectTexts(page,
                {{"weather.temperature", {}, "21°"},
                 {"weather.temperature", hidden, "21"},
                 {"weather.feelsLike", {}, "–"},
                 {"weather.condition", {}, "–"},
                 {"weather.emoji", {}, "–"},
                 {"weather.humidity", {}, "48%"},
                 {"weather.humidity", hidden, "48"},
                 {"weather.highLow", {}, "H:23° L:12°"},
                 {"weather.high", {}, "23°"},
                 {"weather.rainChance", {}, "10%"},
                 {"weather.isDaylight", {}, "No"},
                 {"weather.pressure", {}, "1,015.3 hPa"},
                 {"weather.today.uvIndex", {}, "4"},
                 {"weather.today.daytime.high", {}, "–"},
                 {"weather.today.overnight.low", {}, "9°"},
                 {"weather.unit", {}, "C"}},
                QStringLiteral("{weather: {status: 'ok', unit: 'C', current: {temperature: 21.4, text: '', humidity: "
                               "47.6, isDaylight: false, pressure: 1015.25}, days: [{high: 23.4, low: 11.6, "
                               "precipitationChance: 10, uvIndex: 4, overnight: {low: 8.6}}]}}"));
    // Values are not rounded as the texts are: humidity stays 47.6, true becomes 1, and the
    // missing daytime record gives null. The fields asked for were bound by the table above, whose
    // page is still loaded.
    const QString ok = drawWith(QStringLiteral("{weather: {status: 'ok', current: {humidity: 47.6, isDaylight: true}, "
                                               "days: [{high: 23.4}]}}"));
    EXPECT_EQ(values(page, {"weather.humidity", "weather.today.daytime.high", "weather.isDaylight"}, ok),
              QJsonValue(QJsonArray{47.6, QJsonValue(), 1}));
    // A first day without a record of its own shows "–" too.
    expectTexts(page, {{"weather.highLow", {}, "–"}, {"weather.high", {}, "–"}},
                QStringLiteral("{weather: {status: 'ok', current: {}, days: []}}"));
}

TEST_F(WebPageTest, WeatherOffShowsTheSourceOffTextAndNoValue) {
    // The ids come from the catalog, so a weather field added to either family is covered without
    // a change here.
    QStringList ids;
    for (const auto* family : {&VisualDataCatalog::weatherNowFields(), &VisualDataCatalog::weatherMeasurementFields()})
        for (const VisualDataField& field : *family)
            ids << field.id;
    QList<DataBinding> bindings;
    for (const QString& id : ids)
        bindings << binding(id);
    ASSERT_TRUE(page.load(bindingTextsPage(bindings)));
    // The status alone decides the text, and each field must show the same one whatever it would
    // normally display.
    for (const auto& [status, text] : {std::pair{"denied", "Allow Weather access"}, {"failed", "Weather unavailable"}}) {
        const QString W = drawWith(QStringLiteral("{weather: {status: '%1'}}").arg(QString::fromUtf8(status)));
        EXPECT_EQ(bindingTexts(page, W), QStringList(ids.size(), QString::fromUtf8(text))) << status;
        const QJsonArray none = values(page, ids, W).toArray();
        // Checked first because all_of is true for an empty list, which is also what a failed
        // probe would give.
        EXPECT_EQ(none.size(), ids.size());
        EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](const QJsonValue& v) { return v.isNull(); })) << status;
    }
}

// Countdowns, start times, counts and the texts for refused access. In the case with two events,
// the one that ended at 08:00 is no longer next but still counts for today, while tomorrow's is
// next but not counted.
TEST_F(WebPageTest, CalendarAndReminderTexts) {
    // Start and end are offsets from the draw time in milliseconds, so a negative start lies in
    // the past.
    const auto events = [](std::initializer_list<std::pair<qint64, qint64>> spans) {
        QStringList list;
        for (const auto& [start, end] : spans)
            list << QStringLiteral("{title: 'E', start: %1, end: %2}").arg(at + start).arg(at + end);
        return QStringLiteral("{calendar: {status: 'ok', events: [%1]}}").arg(list.join(QStringLiteral(", ")));
    };
    struct Countdown {
        std::pair<qint64, qint64> span;
        const char* text;
    };
    // Thirty seconds round up to one minute, and full hours drop the minutes. An event that began
    // five minutes ago shows "Now", and one a full day ahead shows its weekday, Thursday.
    for (const Countdown& c : {Countdown{{30000, 60 * minute}, "in 1 min"},
                               Countdown{{90 * minute, 120 * minute}, "in 1 h 30 min"},
                               Countdown{{120 * minute, 180 * minute}, "in 2 h"},
                               Countdown{{-5 * minute, 55 * minute}, "Now"},
                               Countdown{{24 * 60 * minute, 25 * 60 * minute}, "Thursday"}})
        expectTexts(page, {{"calendar.nextCountdown", {}, c.text}}, events({c.span}));
    // An event that has ended is passed over; tomorrow's start carries its short weekday.
    expectTexts(page,
                {{"calendar.nextTitle", {}, "E"},
                 {"calendar.nextTime", {}, "Thu 9:00\u202fAM"},
                 {"calendar.todayCount", {}, "1 event"},
                 {"calendar.todayCount", {.showUnit = false}, "1"}},
                events({{-120 * minute, -60 * minute}, {24 * 60 * minute, 25 * 60 * minute}}));
    // Ninety minutes after 09:00 is 10:30 on the same day, so no weekday is added. The space
    // before AM is a narrow no-break one, and an ordinary space would not match.
    expectTexts(page, {{"calendar.nextTime", {}, "10:30\u202fAM"}}, events({{90 * minute, 120 * minute}}));
    // Only all-day events left: no next event, yet today counts them.
    const QString allDay = QStringLiteral("{calendar: {status: 'ok', events: [{title: 'Holiday', allDay: true, start: "
                                          "%1, end: %2}]}}")
                               .arg(at - 9 * 60 * minute)
                               .arg(at + 15 * 60 * minute);
    // The event runs from midnight, nine hours before the draw, to the next midnight, fifteen
    // hours after it.
    expectTexts(page,
                {{"calendar.nextTitle", {}, "No upcoming events"},
                 {"calendar.nextCountdown", {}, "No upcoming events"},
                 {"calendar.todayCount", {}, "1 event"}},
                allDay);
    // Both sources are refused in one draw, so each field must name its own source in its text.
    const QString denied = QStringLiteral("{calendar: {status: 'denied'}, reminders: {status: 'denied'}}");
    expectTexts(page,
                {{"calendar.nextTitle", {}, "Allow Calendar access"},
                 {"calendar.nextTime", {}, "Allow Calendar access"},
                 {"calendar.nextCountdown", {}, "Allow Calendar access"},
                 {"calendar.todayCount", {}, "Allow Calendar access"},
                 {"reminders.dueToday", {}, "Allow Reminders access"}},
                denied);
    // A refused source has no count, which is null and not zero.
    EXPECT_EQ(values(page, {"calendar.todayCount", "reminders.dueToday"}, drawWith(denied)),
              QJsonValue(QJsonArray{QJsonValue(), QJsonValue()}));

    // Due today: open, due before the next midnight, overdue included.
    const QString reminders =
        QStringLiteral("{reminders: {status: 'ok', reminders: [{title: 'Done', completed: true, due: %1},"
                       " {title: 'Someday', completed: false}, {title: 'Late', completed: false, due: %1},"
                       " {title: 'Soon', completed: false, due: %2}, {title: 'Later', completed: false, due: %3}]}}")
            .arg(at - 24 * 60 * minute)
            .arg(at + 60 * minute)
            .arg(at + 48 * 60 * minute);
    // Late was due yesterday and Soon is due at 10:00, which makes two. Done is completed, Someday
    // has no date and Later is two days away. The next title is Someday, the first open one in the
    // list, though Late has the earlier date.
    expectTexts(page, {{"reminders.dueToday", {}, "2 reminders"}, {"reminders.nextTitle", {}, "Someday"}}, reminders);
    EXPECT_EQ(values(page, {"reminders.dueToday"}, drawWith(reminders)), QJsonValue(QJsonArray{2}));
    // Only a completed reminder is left: the title field says so, while the count still shows a
    // zero in the plural.
    expectTexts(page, {{"reminders.nextTitle", {}, "All done"}, {"reminders.dueToday", {}, "0 reminders"}},
                QStringLiteral("{reminders: {status: 'ok', reminders: [{title: 'Done', completed: true, due: 1}]}}"));
}

TEST_F(WebPageTest, DeviceTexts) {
    const Options hidden{.showUnit = false};
    // The payload holds several edges at once. The start lies 1,000,000 ms before asOf, more
    // storage is free than the total, two Wi-Fi interfaces have byte counts and a third has none,
    // and the list of audio outputs is present but empty.
    const QString device = QStringLiteral(
        "{device: {status: 'ok', asOf: %1, bootedAt: %2, brightness: 64, lowPowerMode: true,"
        " battery: {level: 82, state: 'charging'}, storage: {totalGB: 60, availableGB: 71.43, usedPercent: 72},"
        " screen: {scale: 3}, cpu: {cores: 6}, device: {system: 'Linux', systemVersion: '6.1', model: 'Desk'},"
        " network: {interfaces: [{name: 'en0', type: 'wifi', addresses: ['192.168.1.20', 'fe80::1'], receivedBytes: 100},"
        "  {name: 'en1', type: 'wifi', addresses: [], receivedBytes: 200}, {name: 'en2', type: 'wifi', addresses: []}]},"
        " audio: {outputs: []}}}")
                               .arg(at)
                               .arg(at - 1000000);
    // Used storage is 60 - 71.43, shown as 0 GB and not as a negative number. The Wi-Fi bytes add
    // up to 100 + 200 = 300, and uptime is 1,000 s. With no cellular interface its bytes show the
    // dash and not zero. Free storage has one decimal unless the binding asks for two.
    expectTexts(page,
                {{"device.battery", {}, "82%"},
                 {"device.battery", hidden, "82"},
                 {"device.charging", {}, "Charging"},
                 {"device.storageFree", {}, "71.4 GB free"},
                 {"device.storageFree", hidden, "71.4"},
                 {"device.storageFree", {.decimals = 2}, "71.43 GB free"},
                 {"device.storageUsed", {}, "72%"},
                 {"device.systemVersion", {}, "Linux 6.1"},
                 {"device.model", {}, "Desk"},
                 {"device.lowPowerMode", {}, "Yes"},
                 {"device.brightness", {}, "64%"},
                 {"device.brightness", hidden, "64"},
                 {"device.screenScale", {}, "3 ×"},
                 {"device.storageUsedGB", {}, "0 GB"},
                 {"device.uptime", {}, "1,000 s"},
                 {"device.uptime", hidden, "1,000"},
                 {"device.cpuCores", {}, "6"},
                 {"device.cpuCores", {.decimals = 2}, "6.00"},
                 {"device.localIPv4", {}, "192.168.1.20"},
                 {"device.localIPv6", {}, "fe80::1"},
                 {"device.networkInterfaces", {}, "en0, en1, en2"},
                 {"device.wifiReceivedBytes", {}, "300 B"},
                 {"device.cellularReceivedBytes", {}, "–"},
                 {"device.bluetoothAudio", {}, "No"},
                 {"device.audioOutputs", {}, "–"},
                 {"device.memoryFree", {}, "–"},
                 {"device.cpuUsageSince", {}, "–"}},
                device);
    // Yes and no become 1 and 0. The empty output list is a definite no and gives 0, but a missing
    // interface gives null.
    EXPECT_EQ(values(page, {"device.lowPowerMode", "device.bluetoothAudio", "device.cellularReceivedBytes"},
                     drawWith(device)),
              QJsonValue(QJsonArray{1, 0, QJsonValue()}));
    // Without a battery, an interface list, an audio record or a restart time.
    const QString bare = QStringLiteral("{device: {status: 'ok', asOf: %1, network: {interfaces: [{name: 'c', type: "
                                        "'cellular', addresses: ['fe80::2'], sentBytes: 5}]}}}")
                             .arg(at);
    // Battery and storage have a text of their own when their record is missing, and the other
    // fields show the dash. The only address is an IPv6 one, so the IPv4 field has none, and the 5
    // bytes sent belong to cellular alone.
    expectTexts(page,
                {{"device.battery", {}, "Battery unavailable"},
                 {"device.charging", {}, "Battery unavailable"},
                 {"device.storageFree", {}, "Storage unavailable"},
                 {"device.systemVersion", {}, "–"},
                 {"device.uptime", {}, "–"},
                 {"device.localIPv4", {}, "–"},
                 {"device.wifiSentBytes", {}, "–"},
                 {"device.cellularSentBytes", {}, "5 B"},
                 {"device.bluetoothAudio", {}, "–"}},
                bare);
    // Bluetooth audio is null here because the audio record is missing. The empty list in the
    // payload before gave 0.
    EXPECT_EQ(values(page, {"device.battery", "device.uptime", "device.bluetoothAudio"}, drawWith(bare)),
              QJsonValue(QJsonArray{QJsonValue(), QJsonValue(), QJsonValue()}));
    // When the whole source has failed, fields differ: battery and storage name themselves, system
    // version and model show the dash, and the rest of the table names the device.
    expectTexts(page,
                {{"device.battery", {}, "Battery unavailable"},
                 {"device.charging", {}, "Battery unavailable"},
                 {"device.storageFree", {}, "Storage unavailable"},
                 {"device.storageUsed", {}, "Storage unavailable"},
                 {"device.systemVersion", {}, "–"},
                 {"device.model", {}, "–"},
                 {"device.lowPowerMode", {}, "Device unavailable"},
                 {"device.volume", {}, "Device unavailable"}},
                QStringLiteral("{device: {status: 'failed'}}"));
    // Battery asks for access under its own name, while asOf asks for the device's.
    expectTexts(page, {{"device.battery", {}, "Allow Battery access"}, {"device.asOf", {}, "Allow Device access"}},
                QStringLiteral("{device: {status: 'denied'}}"));
}

TEST_F(WebPageTest, LocationTexts) {
    // A fix with coordinates but no place record and no vertical accuracy, so those fields have
    // nothing to read.
    const QString fix = QStringLiteral("{location: {status: 'ok', latitude: 41.7151, longitude: 44.8271, altitude: "
                                       "450, speed: 1.5, course: 225, floor: 2, simulated: false}}");
    // Coordinates show four decimals by default. Two decimals round 41.7151 to 41.72, and hiding
    // the unit drops only the degree sign.
    expectTexts(page,
                {{"location.latitude", {}, "41.7151°"},
                 {"location.latitude", {.decimals = 2}, "41.72°"},
                 {"location.latitude", {.showUnit = false}, "41.7151"},
                 {"location.altitude", {}, "450 m"},
                 {"location.speed", {}, "1.5 m/s"},
                 {"location.course", {}, "225°"},
                 {"location.floor", {}, "2"},
                 {"location.simulated", {}, "No"},
                 {"location.verticalAccuracy", {}, "–"}},
                fix);
    // Without a place every Place field shows "–".
    QList<DataBinding> bindings;
    // Picks the fields by their catalog group, so the test follows the catalog and not a list of
    // ids.
    for (const VisualDataField& field : VisualDataCatalog::locationFields()) {
        if (field.group == QLatin1String("Place"))
            bindings << binding(field.id);
    }
    // The exact count keeps the comparisons below from passing on an empty selection. A field
    // added to the group means changing this number and the two lists of 13.
    ASSERT_EQ(bindings.size(), 13);
    ASSERT_TRUE(page.load(bindingTextsPage(bindings)));
    EXPECT_EQ(bindingTexts(page, drawWith(fix)), QStringList(13, QStringLiteral("–")));
    // The same page is drawn again with access refused, and the dash gives way to the request for
    // access.
    EXPECT_EQ(bindingTexts(page, drawWith(QStringLiteral("{location: {status: 'denied'}}"))),
              QStringList(13, QStringLiteral("Allow Location access")));
}

// A binding with a place of its own reads that place's location and weather entries.
TEST_F(WebPageTest, APlaceOfItsOwnReadsThatPlace) {
    // In thousandths, 42.2679 rounds to 42268 and 42.6946 to 42695. With the offsets of 90000 and
    // 180000 this gives the suffix At132268x222695 used in the data below.
    const document::Place kutaisi{QStringLiteral("Kutaisi"), std::nullopt, 42.2679, 42.6946};
    // The city is bound twice, without and with the place, so reading the wrong entry would show.
    // The data has no plain weather entry, so the temperature can come only from the one for the
    // place.
    ASSERT_TRUE(page.load(bindingTextsPage({binding(QStringLiteral("location.city")),
                                     binding(QStringLiteral("location.city"), {.place = kutaisi}),
                                     binding(QStringLiteral("weather.temperature"), {.place = kutaisi})})));
    // The entries a place loads under: its latitude and longitude in thousandths, offset.
    const QString data = QStringLiteral("{location: {status: 'ok', place: {city: 'Tbilisi'}}, locationAt132268x222695: "
                                        "{status: 'ok', place: {city: 'Kutaisi'}}, weatherAt132268x222695: {status: "
                                        "'ok', current: {temperature: 17.2}}}");
    EXPECT_EQ(bindingTexts(page, drawWith(data)), (QStringList{"Tbilisi", "Kutaisi", "17°"}));
}

// Weather and location bound with a place of their own load for that place, except in a list
// row; the Wi-Fi fields load the device's location too.
TEST(SourceFieldNeeds, APlaceOfItsOwnLoadsForThePlace) {
    const document::Place oslo{QStringLiteral("Oslo"), std::nullopt, 59.9139, 10.7522};
    // The Wi-Fi name is given a place as well, but it loads nothing for it and adds device and
    // location to the plain sources. Weather is needed only for the place, so it is missing from
    // those.
    const VisualDataNeeds needs =
        pages::bindingNeeds({binding(QStringLiteral("weather.today.sunrise"), {.place = oslo}),
                             binding(QStringLiteral("location.city"), {.place = oslo}),
                             binding(QStringLiteral("device.wifiName"), {.place = oslo})},
                            &VisualDataCatalog::pageEntries());
    EXPECT_EQ(needs.sources, (QSet<QString>{"device", "location"}));
    EXPECT_EQ(needs.places.value(oslo), (QSet<QString>{"weather", "location"}));
    // With item scope the place is ignored, and the same kind of binding needs the plain weather
    // source instead.
    DataBinding row = binding(QStringLiteral("weather.temperature"), {.place = oslo});
    row.scope = document::Scope::item;
    const VisualDataNeeds inRow = pages::bindingNeeds({row}, &VisualDataCatalog::pageEntries());
    EXPECT_EQ(inRow.sources, QSet<QString>{"weather"});
    EXPECT_TRUE(inRow.places.isEmpty());
}

// The landed sources' samples: every weather measurement the sample carries shows a reading.
TEST_F(WebPageTest, SamplesShowEveryCarriedWeatherMeasurement) {
    const QString data = sampleData();
    QList<DataBinding> bindings;
    QStringList paths;
    for (const VisualDataField& field : VisualDataCatalog::weatherMeasurementFields()) {
        bindings << binding(field.id);
        // Cuts off the eight characters of "weather." and turns the rest into a path in the
        // payload. "today.uvIndex" becomes "days.0.uvIndex" and "humidity" becomes
        // "current.humidity", while unit and asOf lie at the top and stay as they are.
        QString path = field.id.mid(8);
        if (path.startsWith(QLatin1String("today.")))
            path = QStringLiteral("days.0.") + path.mid(6);
        else if (path != QLatin1String("unit") && path != QLatin1String("asOf"))
            path = QStringLiteral("current.") + path;
        paths << path;
    }
    ASSERT_TRUE(page.load(bindingTextsPage(bindings)));
    const QStringList shown = bindingTexts(page, drawWith(data));
    ASSERT_EQ(shown.size(), paths.size());
    // Follows each path through the sample's weather record and stops quietly where a parent is
    // missing. The loose comparison treats null and undefined alike as not carried.
    const Result<QJsonValue> carried = page.probe(
        QStringLiteral("%1.map(p => p.split('.').reduce((o, k) => o == null ? undefined : o[k], (%2).weather) != null)")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact)),
                 data));
    ASSERT_TRUE(carried) << carried.error().message.toStdString();
    int checked = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // A measurement the sample does not carry may show the dash, so it is left out of the
        // check.
        if (!carried->toArray().at(i).toBool())
            continue;
        ++checked;
        EXPECT_NE(shown.at(i), QStringLiteral("–")) << bindings.at(i).field.toStdString();
    }
    // Without a lower bound the test would pass with nothing checked, for instance if the paths no
    // longer matched the payload.
    EXPECT_GE(checked, 100);
}

// A page binding one field of each source, drawn with the samples, shows their four texts.
TEST_F(WebPageTest, SamplesDrawTheFourSourcesTexts) {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    const QStringList fields{"weather.highLow", "calendar.nextCountdown", "device.storageFree", "location.city"};
    // The layers are 18 high and start 24 apart, at 4, 28, 52 and 76, so no text covers another.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        document::Layer text = document::makeLayer(document::LayerKind::text);
        text.id = QStringLiteral("text-%1").arg(i);
        text.binding = binding(fields.at(i));
        text.placement = document::Placement{8, 4 + 24.0 * static_cast<double>(i), 84, 18};
        document.layers.append(text);
    }
    const QString html = pages::pageHTML(document, QStringLiteral("Sources"), std::nullopt, pages::PageContributors{});
    ASSERT_TRUE(page.load(html.toUtf8()));
    const QString data = sampleData();
    // This replaces the compiled page, which is why that one is loaded a second time before it is
    // drawn.
    ASSERT_TRUE(page.load(bindingTextsPage({binding(fields.at(0)), binding(fields.at(1)), binding(fields.at(2)),
                                     binding(fields.at(3))})));
    const QStringList expected{"H:23° L:12°", "in 30 min", "71.4 GB free", "Tbilisi"};
    // The texts are checked alone first. If only the compiled page fails afterwards, the cause
    // lies in compiling or drawing and not in the fields' scripts.
    EXPECT_EQ(bindingTexts(page, drawWith(data)), expected);
    ASSERT_TRUE(page.load(html.toUtf8()));
    // renderWidget is awaited before the text is read, so the layers are complete by then. The
    // sample data goes in as the last argument, which keeps percent signs in it from being
    // replaced.
    const Result<QJsonValue> shown = page.probe(
        QStringLiteral("(async () => { await window.renderWidget({family: 'medium', width: 360, height: 240,"
                       " appearance: 'light', locale: 'en-US', renderedAt: %1, data: %2});"
                       " return document.getElementById('ve-layers').innerText; })()")
            .arg(at)
            .arg(data));
    ASSERT_TRUE(shown) << shown.error().message.toStdString();
    // The layers' text comes back as one string, so each expected text is searched for in it.
    for (const QString& text : expected)
        EXPECT_TRUE(shown->toString().contains(text)) << text.toStdString() << " in " << shown->toString().toStdString();
    EXPECT_TRUE(page.grab(QStringLiteral("catalog-source-fields")));
}

}  // namespace source_field_scripts_test
