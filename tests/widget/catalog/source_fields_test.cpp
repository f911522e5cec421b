// The weather, calendar, reminder, device and location families: the weather measurement tables,
// the fields' ids, words, paths and units, and the scripts their expressions are made of.
#include "widget/catalog/visual_data_catalog.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace source_fields_test {

using VisualDataCatalog::WeatherMeasurement;

// Row order is kept, so a position found in this list with indexOf also addresses the row in the
// list it came from.
QStringList keys(const QList<WeatherMeasurement>& rows) {
    QStringList list;
    for (const WeatherMeasurement& row : rows)
        list << row.key;
    return list;
}

QStringList ids(const QList<VisualDataField>& fields) {
    QStringList list;
    for (const VisualDataField& field : fields)
        list << field.id;
    return list;
}

// A missing id records a failure without stopping the test, and the caller gets an empty static
// field instead of a null pointer. Tests can therefore read members straight from the result, and
// the reference stays valid after the call because neither the catalog's field nor the static one
// is a local copy.
const VisualDataField& field(const char* id) {
    const VisualDataField* found = VisualDataCatalog::field(QString::fromUtf8(id));
    EXPECT_TRUE(found) << id;
    static const VisualDataField none;
    return found ? *found : none;
}

// The daily list is the 38 base rows followed by the 29 day part rows once for each of three
// parts: 38 + 3 * 29 = 125. The parts therefore start at 38 (daytime), 67 (overnight) and 96
// (restOfDay), and adding a base or day part row moves all the later positions checked here.
TEST(WeatherMeasurements, ListsHoldTheirRows) {
    EXPECT_EQ(VisualDataCatalog::currentWeatherMeasurements().size(), 17);
    EXPECT_EQ(VisualDataCatalog::hourlyWeatherMeasurements().size(), 19);
    EXPECT_EQ(VisualDataCatalog::dailyWeatherBaseMeasurements().size(), 38);
    EXPECT_EQ(VisualDataCatalog::dayPartWeatherMeasurements().size(), 29);
    const QList<WeatherMeasurement>& daily = VisualDataCatalog::dailyWeatherMeasurements();
    // The size is asserted, not just expected, because the fixed positions read below must exist.
    ASSERT_EQ(daily.size(), 125);
    EXPECT_EQ(daily.mid(0, 38), VisualDataCatalog::dailyWeatherBaseMeasurements());
    EXPECT_EQ(daily.at(38), (WeatherMeasurement{"daytime.high", "Daytime high temperature", "°", "23°", "number", 0}));
    EXPECT_EQ(daily.at(67).key, QStringLiteral("overnight.high"));
    EXPECT_EQ(daily.at(96), (WeatherMeasurement{"restOfDay.high", "Rest of today high temperature", "°", "23°",
                                                "number", 0}));
    EXPECT_EQ(daily.last(), (WeatherMeasurement{"restOfDay.snowfallLiquidMax",
                                                "Rest of today maximum snowfall liquid equivalent", "mm", "0 mm",
                                                "number", 1}));
    const QStringList dailyKeys = keys(daily);
    // A day part row puts the part's name before the base title, which then goes on in lower case,
    // and joins part and key with a dot.
    EXPECT_EQ(daily.at(dailyKeys.indexOf("overnight.windCompass")).title,
              QStringLiteral("Overnight wind compass direction"));
    EXPECT_EQ(daily.at(dailyKeys.indexOf("restOfDay.precipitationChance")).title,
              QStringLiteral("Rest of today precipitation chance"));
    // uvIndex is a daily base row only, never a day part's.
    EXPECT_FALSE(keys(daily).contains(QStringLiteral("daytime.uvIndex")));
}

// The four source lists may share keys, but a shared key must carry the same title, unit, example,
// kind and decimals wherever it appears. The combined daily list is left out because its day part
// keys have a prefix and its titles differ.
TEST(WeatherMeasurements, AKeyReadsTheSameInEveryList) {
    QHash<QString, WeatherMeasurement> seen;
    int distinct = 0;
    for (const auto* list : {&VisualDataCatalog::currentWeatherMeasurements(),
                             &VisualDataCatalog::hourlyWeatherMeasurements(),
                             &VisualDataCatalog::dailyWeatherBaseMeasurements(),
                             &VisualDataCatalog::dayPartWeatherMeasurements()}) {
        for (const WeatherMeasurement& row : *list) {
            // The first row met for a key becomes the reference, and later rows with that key are
            // compared with it as a whole, so a difference in one member is enough to fail.
            const auto found = seen.constFind(row.key);
            if (found == seen.cend()) {
                seen.insert(row.key, row);
                ++distinct;
            } else {
                EXPECT_EQ(*found, row) << row.key.toStdString();
            }
        }
    }
    // The lists hold 17 + 19 + 38 + 29 = 103 rows, so 48 of them repeat a key already seen. A new
    // key raises this number only if no other list has it.
    EXPECT_EQ(distinct, 55);
    // The sun and moon times all share one example. A key that is in none of the lists fails here
    // too, since value() then returns a default row without that example.
    for (const char* key : {"sunrise", "sunset", "astronomicalDawn", "nauticalDawn", "civilDawn", "solarNoon",
                            "civilDusk", "nauticalDusk", "astronomicalDusk", "solarMidnight", "moonrise", "moonset"})
        EXPECT_EQ(seen.value(QString::fromUtf8(key)).example, QStringLiteral("06:58")) << key;
    // One or more rows of each kind: number, bool, time and text. Rows that are not numbers carry
    // 0 as their last member, which is not passed on as a decimals setting of the field made from
    // them.
    for (const WeatherMeasurement& expected :
         {WeatherMeasurement{"pressure", "Air pressure", "hPa", "1015 hPa", "number", 1},
          WeatherMeasurement{"isDaylight", "Daylight", "", "Yes", "bool", 0},
          WeatherMeasurement{"highTime", "Time of high temperature", "", "14:00", "time", 0},
          WeatherMeasurement{"moonPhase", "Moon phase", "", "Waxing crescent", "text", 0},
          WeatherMeasurement{"windDirection", "Wind direction", "°", "225°", "number", 0},
          WeatherMeasurement{"condition", "Condition", "", "Mostly Clear", "text", 0}})
        EXPECT_EQ(seen.value(expected.key), expected) << expected.key.toStdString();
    // No current key repeats a weather now field.
    for (const char* key : {"temperature", "feelsLike", "text", "emoji", "humidity"})
        EXPECT_FALSE(keys(VisualDataCatalog::currentWeatherMeasurements()).contains(QString::fromUtf8(key))) << key;
}

TEST(WeatherFields, NowFieldsShareThePrefix) {
    const QList<VisualDataField>& now = VisualDataCatalog::weatherNowFields();
    EXPECT_EQ(ids(now), (QStringList{"weather.temperature", "weather.feelsLike", "weather.condition", "weather.emoji",
                                     "weather.high", "weather.low", "weather.highLow", "weather.humidity",
                                     "weather.rainChance"}));
    // Each text script opens with the same guard, which leaves early with the veOff message when
    // the weather source is not usable. The prefix ends in "const v = ", so what differs between
    // the fields starts with the expression for v.
    for (const VisualDataField& f : now) {
        EXPECT_EQ(f.category, QStringLiteral("Weather"));
        EXPECT_EQ(f.group, QStringLiteral("Weather"));
        EXPECT_EQ(f.source, QStringLiteral("weather"));
        EXPECT_EQ(f.keywords.last(), QStringLiteral("weather"));
        EXPECT_TRUE(f.textJS.startsWith(QStringLiteral(
            "const w = veOk(W, 'weather'); if (!w) return veOff(W.data && W.data.weather, 'Weather'); const v = ")));
        // These test that the optionals are empty; decimals holding 0 would count as set and fail.
        EXPECT_FALSE(f.decimals);
        EXPECT_FALSE(f.help);
    }
    // The text and value scripts read the same path but end differently. With v at 22.6 the text
    // rounds to 23 and adds the degree sign only if o.unit is set, while the value stays 22.6. If
    // veFin turns v down, the text is a dash and the value is null.
    const VisualDataField& high = field("weather.high");
    EXPECT_EQ(high.title, QStringLiteral("Today's high"));
    EXPECT_EQ(high.textJS, QStringLiteral("const w = veOk(W, 'weather'); if (!w) return veOff(W.data && "
                                          "W.data.weather, 'Weather'); const v = w.days && w.days[0] && "
                                          "w.days[0].high;return veFin(v) ? Math.round(v) + (o.unit ? '°' : '') : "
                                          "'–';"));
    // The value script's guard returns null where the text script returns a message, so a caller
    // that wants a number never receives words from it.
    EXPECT_EQ(high.valueJS, QStringLiteral("const w = veOk(W, 'weather'); if (!w) return null; const v = w.days && "
                                           "w.days[0] && w.days[0].high;return veFin(v) ? v : null;"));
    // A high and low pair and an emoji are not a single number, so these fields have text only.
    EXPECT_FALSE(field("weather.highLow").valueJS);
    EXPECT_FALSE(field("weather.emoji").valueJS);
    EXPECT_TRUE(field("weather.humidity").isPercent);
    EXPECT_EQ(field("weather.rainChance").keywords,
              (QStringList{"precipitation", "rain", "umbrella", "weather"}));
    EXPECT_EQ(field("weather.highLow").example, QStringLiteral("H:23° L:12°"));
}

// The fields come from the measurement lists in order: 17 current rows at 0 to 16, the 125 daily
// rows at 17 to 141, then unit and asOf at 142 and 143, which makes 144. Changing a measurement
// list therefore shifts the positions here as well.
TEST(WeatherFields, MeasurementFieldsFollowTheirRows) {
    const QList<VisualDataField>& fields = VisualDataCatalog::weatherMeasurementFields();
    ASSERT_EQ(fields.size(), 144);
    EXPECT_EQ(fields.first().id, QStringLiteral("weather.cloudCover"));
    EXPECT_EQ(fields.at(16).id, QStringLiteral("weather.symbol"));
    EXPECT_EQ(fields.at(17).id, QStringLiteral("weather.today.uvIndex"));
    EXPECT_EQ(fields.at(141).id, QStringLiteral("weather.today.restOfDay.snowfallLiquidMax"));
    EXPECT_EQ(ids(fields).mid(142), (QStringList{"weather.unit", "weather.asOf"}));
    struct Case {
        const char* id;
        const char* title;
        const char* group;
        // The dots of a row's key become optional chaining steps, so restOfDay.windSpeed reads
        // d.days?.[0]?.restOfDay?.windSpeed. A missing day or day part then yields undefined
        // instead of throwing inside the page script.
        const char* path;
        const char* example;
        // Set for number rows only. The daytime.high row is a number with 0 decimals and its field
        // has 0, while the isDaylight row is a bool with 0 and its field has none.
        std::optional<int> decimals;
        bool percent;
        // Whether the field has a value script. Numbers and bools do; clock times such as sunrise
        // and words such as the unit are text only.
        bool value;
    };
    const Case cases[] = {
        {"weather.cloudCover", "Cloud cover", "Current conditions", "d.current?.cloudCover", "20%", 0, true, true},
        {"weather.isDaylight", "Daylight", "Current conditions", "d.current?.isDaylight", "Yes", {}, false, true},
        {"weather.today.uvIndex", "Today's uv index", "Today's forecast", "d.days?.[0]?.uvIndex", "4", 0, false, true},
        {"weather.today.sunrise", "Today's sunrise", "Today's forecast", "d.days?.[0]?.sunrise", "06:58", {}, false,
         false},
        {"weather.today.daytime.high", "Today's daytime high temperature", "Today's forecast",
         "d.days?.[0]?.daytime?.high", "23°", 0, false, true},
        {"weather.today.restOfDay.windSpeed", "Today's rest of today wind speed", "Today's forecast",
         "d.days?.[0]?.restOfDay?.windSpeed", "12 km/h", 1, false, true},
        {"weather.unit", "Temperature unit", "Current conditions", "d.unit", "C", {}, false, false},
        {"weather.asOf", "Weather updated at", "Current conditions", "d.asOf", "10:28", {}, false, false},
    };
    for (const Case& c : cases) {
        const VisualDataField& f = field(c.id);
        EXPECT_EQ(f.title, QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(f.group, QString::fromUtf8(c.group)) << c.id;
        EXPECT_EQ(f.category, QStringLiteral("Weather")) << c.id;
        // The text before and the semicolon after pin both ends of the path, so a longer or
        // shorter path does not pass as a match.
        EXPECT_TRUE(f.textJS.contains(QStringLiteral("const v = ") + QString::fromUtf8(c.path) + QLatin1Char(';')))
            << c.id;
        EXPECT_EQ(f.example, QString::fromUtf8(c.example)) << c.id;
        EXPECT_EQ(f.decimals, c.decimals) << c.id;
        EXPECT_EQ(f.isPercent, c.percent) << c.id;
        EXPECT_EQ(f.valueJS.has_value(), c.value) << c.id;
        EXPECT_EQ(f.keywords, (QStringList{f.id, f.group, "weather"})) << c.id;
    }
}

// The calendar family also holds the two reminder fields, which read their own source, so family
// and source are not the same thing.
TEST(CalendarAndStatusFields, RecordsAndScripts) {
    EXPECT_EQ(ids(VisualDataCatalog::calendarFields()),
              (QStringList{"calendar.nextTitle", "calendar.nextTime", "calendar.nextCountdown", "calendar.todayCount",
                           "reminders.dueToday", "reminders.nextTitle"}));
    EXPECT_EQ(ids(VisualDataCatalog::deviceStatusFields()),
              (QStringList{"device.battery", "device.charging", "device.storageFree", "device.storageUsed",
                           "device.systemVersion", "device.model"}));
    EXPECT_EQ(field("calendar.todayCount").goal, VisualDataField::Goal::fixed(8));
    EXPECT_EQ(field("reminders.dueToday").goal, VisualDataField::Goal::fixed(10));
    EXPECT_EQ(field("reminders.dueToday").group, QStringLiteral("Reminders"));
    // Completed reminders and those without a due time are skipped; the loose != null also catches
    // undefined. There is an upper bound but no lower one, so overdue reminders count: one open
    // since yesterday, one completed and one undated give 1.
    EXPECT_EQ(field("reminders.dueToday").valueJS,
              QStringLiteral("const r = veOk(W, 'reminders'); if (!r) return null; const due = (r.reminders || [])"
                             ".filter(x => !x.completed && x.due != null && x.due < veMidnight(W, 1)); return "
                             "due.length;"));
    // The test is on the event's end, so an event already running still counts as next until it is
    // over. All-day events are passed over, and find takes the first match in the order the events
    // arrive in.
    EXPECT_EQ(field("calendar.nextTitle").textJS,
              QStringLiteral("const c = veOk(W, 'calendar'); if (!c) return veOff(W.data && W.data.calendar, "
                             "'Calendar'); const e = (c.events || []).find(e => !e.allDay && e.end > W.renderedAt); "
                             "if (!e) return 'No upcoming events'; return e.title;"));
    // The same words are returned whether the device source is unusable or only the storage
    // reading is missing, so this script does not go through veOff as the calendar one does.
    EXPECT_EQ(field("device.storageFree").textJS,
              QStringLiteral("const d = veOk(W, 'device'); if (!d) return 'Storage unavailable'; const s = d.storage; "
                             "return s && veFin(s.availableGB) ? veNum(s.availableGB, W, o, 1) + (o.unit ? ' GB free' "
                             ": '') : 'Storage unavailable';"));
    // The battery field is the only one of the six with a help text and time support. Its help
    // text also serves as the reference for other device fields in DeviceAndLocationFields.
    for (const VisualDataField& f : VisualDataCatalog::deviceStatusFields()) {
        EXPECT_EQ(f.isPercent, f.id == "device.battery" || f.id == "device.storageUsed") << f.id.toStdString();
        EXPECT_EQ(f.supportsTime, f.id == "device.battery") << f.id.toStdString();
        EXPECT_EQ(f.help.has_value(), f.id == "device.battery") << f.id.toStdString();
    }
    EXPECT_EQ(field("device.systemVersion").title, QStringLiteral("iOS version"));
    EXPECT_EQ(field("device.systemVersion").example, QStringLiteral("iOS 27.0"));
    EXPECT_TRUE(field("device.systemVersion").textJS.contains(QStringLiteral("(i.system || 'iOS')")));
}

// Both families are checked by position as well as by id, so moving a row is a failure even if its
// contents stay the same. These device fields are a separate family from deviceStatusFields,
// though both use ids that start with "device.".
TEST(DeviceAndLocationFields, RowsThroughThePathBuilder) {
    const QList<VisualDataField>& device = VisualDataCatalog::deviceFields();
    const QList<VisualDataField>& location = VisualDataCatalog::locationFields();
    ASSERT_EQ(device.size(), 53);
    ASSERT_EQ(location.size(), 28);
    EXPECT_EQ(device.first().id, QStringLiteral("device.lowPowerMode"));
    EXPECT_EQ(device.at(20).id, QStringLiteral("device.uptime"));
    EXPECT_EQ(device.last().id, QStringLiteral("device.audioInputAvailable"));
    EXPECT_EQ(location.first().id, QStringLiteral("location.latitude"));
    EXPECT_EQ(location.last().id, QStringLiteral("location.postalCode"));
    QStringList percent;
    // Percent ids are collected over the whole family and compared as one list, which catches a
    // field wrongly marked as a percentage as well as one that lost its mark.
    for (const VisualDataField& f : device) {
        if (f.isPercent)
            percent << f.id;
        EXPECT_EQ(f.category, QStringLiteral("Device"));
        EXPECT_EQ(f.keywords, (QStringList{f.id, f.group, "device"}));
    }
    EXPECT_EQ(percent, (QStringList{"device.brightness", "device.memoryUsed", "device.cpuUsage", "device.volume"}));
    // A set is used because only which groups occur matters here, not their order or how many
    // fields each has.
    QSet<QString> groups;
    for (const VisualDataField& f : device)
        groups.insert(f.group);
    EXPECT_EQ(groups, (QSet<QString>{"Battery", "Phone", "Screen", "Storage", "Memory", "Processor", "Network", "Audio"}));

    // Sent bytes are summed over every cellular interface with a usable count, so 100 and 250 give
    // 350. The some() test comes first because reduce starts from 0: without it, having no reading
    // at all would look like zero bytes sent instead of null.
    const QString counter = QStringLiteral(
        "d.network?.interfaces?.some(i => i.type === \"cellular\" && veFin(i.sentBytes)) ? d.network.interfaces"
        ".filter(i => i.type === \"cellular\" && veFin(i.sentBytes)).reduce((sum,i) => sum + i.sentBytes, 0) : null");
    EXPECT_TRUE(field("device.cellularSentBytes").textJS.contains(QStringLiteral("const v = ") + counter + ";"));
    // The difference is divided by 1000, so times 90000 apart give 90, and Math.max keeps it from
    // going below zero if the boot time lies after asOf. Without both times the result is null.
    EXPECT_TRUE(field("device.uptime").textJS.contains(QStringLiteral(
        "const v = veFin(d.asOf) && veFin(d.bootedAt) ? Math.max(0, (d.asOf - d.bootedAt) / 1000) : null;")));
    EXPECT_EQ(field("device.screenScale").example, QStringLiteral("3×"));
    EXPECT_EQ(field("device.cpuUsageSince").decimals, std::nullopt);
    EXPECT_FALSE(field("device.cpuUsageSince").valueJS);
    EXPECT_TRUE(field("device.bluetoothAudio").valueJS);
    // Help: the byte counters keep theirs; Wi-Fi and audio readings say they are not read here.
    for (const VisualDataField& f : device) {
        // Inside the loop this bool hides the script string of the same name declared above.
        const bool counter = f.id.endsWith(QLatin1String("Bytes"));
        // && binds before ||, so this means the whole Audio group, or a wifi id that is not a byte
        // counter. Wi-Fi counters are left out because they must keep the counter help text.
        const bool unread = f.group == QLatin1String("Audio") || f.id.startsWith(QLatin1String("device.wifi")) && !counter;
        if (counter)
            EXPECT_EQ(f.help, QStringLiteral("Interface counters since interface start; may reset or wrap. These are "
                                             "not billing totals."));
        else if (unread)
            EXPECT_EQ(f.help, field("device.battery").help) << f.id.toStdString();
        else
            EXPECT_FALSE(f.help) << f.id.toStdString();
    }

    struct Case {
        const char* id;
        const char* group;
        const char* title;
        const char* example;
        bool supportsUnit;
        // Empty for fields that are not numbers, which differs from 0: the floor is a whole number
        // with 0 decimals, the city has none set.
        std::optional<int> decimals;
    };
    const Case cases[] = {
        {"location.latitude", "Position", "Latitude", "41.71510", true, 5},
        {"location.speed", "Position", "Speed", "0 m/s", true, 1},
        {"location.floor", "Position", "Floor", "2", false, 0},
        {"location.simulated", "Position", "Simulated location", "No", false, {}},
        {"location.asOf", "Position", "Location fix time", "10:40", false, {}},
        {"location.city", "Place", "City", "Tbilisi", false, {}},
        {"location.postalCode", "Place", "Postal code", "0108", false, {}},
    };
    for (const Case& c : cases) {
        const VisualDataField& f = field(c.id);
        EXPECT_EQ(f.group, QString::fromUtf8(c.group)) << c.id;
        EXPECT_EQ(f.title, QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(f.example, QString::fromUtf8(c.example)) << c.id;
        EXPECT_EQ(f.supportsUnit, c.supportsUnit) << c.id;
        EXPECT_EQ(f.decimals, c.decimals) << c.id;
        EXPECT_EQ(f.source, QStringLiteral("location")) << c.id;
    }
    // Row order carries meaning here: rows 0 to 9 have a unit and a value, rows 10 to 12 a value
    // but no unit, and rows from 13 on are text only. A new row has to be placed in the matching
    // stretch and the limits moved with it.
    for (qsizetype i = 0; i < location.size(); ++i) {
        EXPECT_EQ(location.at(i).supportsUnit, i < 10) << i;
        EXPECT_EQ(location.at(i).valueJS.has_value(), i < 13) << i;
        EXPECT_FALSE(location.at(i).help);
    }
    // Only the presence of a sample is required; its wording is free.
    EXPECT_FALSE(field("location.street").example.isEmpty());
}

// The extra source belongs to single fields, not to the family: networkType is also a device field
// and loads device alone. The ids here start with "device.", so the location source cannot be read
// off the id. The empty optional asks for the needs without a range.
TEST(SourceFields, WifiFieldsAlsoLoadLocation) {
    for (const char* id : {"device.wifiName", "device.wifiBSSID", "device.wifiSecurity"})
        EXPECT_EQ(field(id).needs(std::nullopt).sources, (QSet<QString>{"device", "location"})) << id;
    EXPECT_EQ(field("device.networkType").needs(std::nullopt).sources, QSet<QString>{"device"});
    EXPECT_EQ(field("reminders.dueToday").needs(std::nullopt).sources, QSet<QString>{"reminders"});
}

}  // namespace source_fields_test
