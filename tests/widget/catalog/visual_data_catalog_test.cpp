// The catalog as a whole: its families in order, the records they make, lookup by id and the
// search with its ranks and range phrases.
#include "WidgetDataHealth/model/health_metric.h"
#include "widget/catalog/photo_text_fields.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QSet>

#include <gtest/gtest.h>

namespace visual_data_catalog_test {

using document::DataRange;

// Takes the pointer lists that the searches return and keeps their order, so comparing the result
// checks ranking as well as membership.
QStringList ids(const QList<const VisualDataField*>& fields) {
    QStringList list;
    for (const VisualDataField* field : fields)
        list.append(field->id);
    return list;
}

// Names and counts are gathered in step, so position i in one belongs to position i in the other.
// The counts add up to 476, which the joined list must match; a field added to a family changes
// that family's count here and shifts everything after it.
TEST(VisualDataCatalog, FamiliesJoinInCatalogOrder) {
    const QList<VisualDataCatalog::Family>& families = VisualDataCatalog::families();
    QStringList names;
    QList<qsizetype> counts;
    // Summed from the families rather than written out, so the checks below compare the joined
    // list with its real parts.
    qsizetype total = 0;
    for (const VisualDataCatalog::Family& family : families) {
        names << family.name;
        counts << family.fields->size();
        total += family.fields->size();
    }
    EXPECT_EQ(names, (QStringList{"dateTimeFields", "healthMetricFields", "healthProfileFields", "weatherNowFields",
                                  "weatherMeasurementFields", "calendarFields", "deviceStatusFields", "deviceFields",
                                  "locationFields", "webFields", "photoFields"}));
    EXPECT_EQ(counts, (QList<qsizetype>{13, 196, 7, 9, 144, 6, 6, 53, 28, 1, 13}));
    ASSERT_EQ(VisualDataCatalog::fields().size(), total);
    EXPECT_EQ(VisualDataCatalog::fields().first().id, QStringLiteral("date.weekdayDay"));
    EXPECT_EQ(VisualDataCatalog::fields().last().id, QStringLiteral("photos.count"));
    // Every id is unique, so every field is its id's field.
    EXPECT_EQ(VisualDataCatalog::fieldsByID().size(), total);
    // Built once: the same list every time.
    EXPECT_EQ(&VisualDataCatalog::fields(), &VisualDataCatalog::fields());
}

// Field i stands for metric i, followed by four fields that no metric backs: 192 + 4 = 196. Code
// that walks both lists by the same index has to stop at metrics.size().
TEST(VisualDataCatalog, HealthFamilyFollowsTheMetricCatalog) {
    const QList<VisualDataField>& health = VisualDataCatalog::healthMetricFields();
    const QList<HealthMetric>& metrics = HealthMetric::all();
    ASSERT_EQ(health.size(), metrics.size() + 4);
    for (qsizetype i = 0; i < metrics.size(); ++i) {
        EXPECT_EQ(health.at(i).id, QStringLiteral("health.") + metrics.at(i).key);
        // Asserted because the next line reads through it.
        ASSERT_TRUE(health.at(i).health);
        EXPECT_EQ(health.at(i).health->key, metrics.at(i).key);
    }
    QStringList last;
    // The three rings and the workouts carry no metric, so their health member is empty and must
    // be tested before use.
    for (qsizetype i = metrics.size(); i < health.size(); ++i) {
        last << health.at(i).id;
        EXPECT_FALSE(health.at(i).health);
    }
    EXPECT_EQ(last, (QStringList{"health.moveRing", "health.exerciseRing", "health.standRing", "health.workouts"}));
    // Out of the 192 metrics, 47 have a curated row and the other 145 are plain ones, a split that
    // decides their search rank in RanksAreMonotonicAndPlainMetricsComeLast.
    EXPECT_EQ(VisualDataCatalog::healthOverrides().size(), 47);
    // Every curated row names a metric of the catalog.
    for (auto row = VisualDataCatalog::healthOverrides().cbegin(); row != VisualDataCatalog::healthOverrides().cend(); ++row)
        EXPECT_TRUE(HealthMetric::byKey().contains(row.key())) << row.key().toStdString();
}

// One or more sample fields from the date and time, health, profile, web and photo families,
// compared member by member. The weather, calendar, device and location families have their own
// checks in source_fields_test.
TEST(VisualDataCatalog, RecordsCarryTheirFamiliesValues) {
    struct Case {
        const char* id;
        const char* category;
        const char* group;
        const char* title;
        const char* example;
        // Empty for date and time fields, which need no data source.
        std::optional<QString> source;
        // Compared as a list, so the order of the ranges counts too. The workouts and profile
        // fields use the health source but offer no ranges.
        QList<DataRange> ranges;
        bool supportsUnit;
        bool supportsTime;
        // Empty means no setting, which is not the same as 0: steps are set to 0 decimals, while
        // sleep, shown as hours and minutes, has none.
        std::optional<int> decimals;
        bool isPercent;
        std::optional<VisualDataField::Goal> goal;
        // False for fields that give text only, such as the blood type. The photo count is text
        // only too, even though it shows a number.
        bool hasValue;
    };
    const Case cases[] = {
        {"date.weekdayDay", "Date & Time", "Date", "Weekday and day", "Tue 14", {}, {}, false, false, {}, false, {}, false},
        {"time.dayProgress", "Date & Time", "Time", "Day so far", "58%", {}, {}, false, false, {}, true, {}, true},
        {"health.stepCount", "Health", "Activity", "Steps", "6,410 steps", QStringLiteral("health"),
         {DataRange::today, DataRange::yesterday, DataRange::thisWeek, DataRange::last7Days, DataRange::thisMonth},
         true, false, 0, false, VisualDataField::Goal::fixed(10000), true},
        {"health.restingHeartRate", "Health", "Heart", "Resting heart rate", "58 bpm", QStringLiteral("health"),
         {DataRange::latest, DataRange::today, DataRange::last7Days}, true, true, 0, false, {}, true},
        {"health.sleepAnalysis", "Health", "Sleep and mindfulness", "Sleep", "7h 12m", QStringLiteral("health"),
         {DataRange::lastNight, DataRange::last7Days}, false, true, {}, false, VisualDataField::Goal::fixed(480), true},
        {"health.oxygenSaturation", "Health", "Vitals and respiratory", "Blood oxygen", "97%", QStringLiteral("health"),
         {DataRange::latest, DataRange::today, DataRange::last7Days}, true, true, 0, true, {}, true},
        {"health.workouts", "Health", "Workouts", "Workouts this week", "2 workouts", QStringLiteral("health"), {}, true,
         false, {}, false, VisualDataField::Goal::fixed(5), true},
        {"health.profile.age", "Health", "Profile", "Age", "32 years", QStringLiteral("health"), {}, true, false, 0,
         false, {}, true},
        {"health.profile.bloodType", "Health", "Profile", "Blood type", "O+", QStringLiteral("health"), {}, false, false,
         {}, false, {}, false},
        {"web", "Web", "Web data", "Web data", "0.8918 EUR", QStringLiteral("web"), {}, true, false, {}, false, {}, true},
        {"photos.count", "Photos", "This photo", "Number of photos", "64 photos", QStringLiteral("photos"), {}, true,
         false, {}, false, {}, false},
        {"photos.place", "Photos", "This photo", "Town", "Tbilisi", QStringLiteral("photos"), {}, false, false, {},
         false, {}, false},
    };
    for (const Case& c : cases) {
        const VisualDataField* field = VisualDataCatalog::field(QString::fromUtf8(c.id));
        // Stops at an unknown id, because the lines after it dereference the pointer.
        ASSERT_TRUE(field) << c.id;
        EXPECT_EQ(field->category, QString::fromUtf8(c.category)) << c.id;
        EXPECT_EQ(field->group, QString::fromUtf8(c.group)) << c.id;
        EXPECT_EQ(field->title, QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(field->example, QString::fromUtf8(c.example)) << c.id;
        EXPECT_EQ(field->source, c.source) << c.id;
        EXPECT_EQ(field->ranges, c.ranges) << c.id;
        EXPECT_EQ(field->supportsUnit, c.supportsUnit) << c.id;
        EXPECT_EQ(field->supportsTime, c.supportsTime) << c.id;
        EXPECT_EQ(field->decimals, c.decimals) << c.id;
        EXPECT_EQ(field->isPercent, c.isPercent) << c.id;
        EXPECT_EQ(field->goal, c.goal) << c.id;
        EXPECT_EQ(field->valueJS.has_value(), c.hasValue) << c.id;
    }
    // Only the two progress fields of the date and time family are percentages.
    for (const VisualDataField& field : VisualDataCatalog::dateTimeFields())
        EXPECT_EQ(field.isPercent, field.id.endsWith(QLatin1String("Progress"))) << field.id.toStdString();
}

// The kind of goal takes part in the comparison along with its content, so a fixed goal and a
// script goal differ whatever they hold.
TEST(VisualDataCatalog, GoalsAreEqualByCaseAndValue) {
    using Goal = VisualDataField::Goal;
    EXPECT_EQ(Goal::fixed(5), Goal::fixed(5));
    EXPECT_NE(Goal::fixed(5), Goal::fixed(6));
    EXPECT_EQ(Goal::data(QStringLiteral("return 1;")), Goal::data(QStringLiteral("return 1;")));
    EXPECT_NE(Goal::data(QStringLiteral("return 1;")), Goal::data(QStringLiteral("return 2;")));
    EXPECT_NE(Goal::fixed(0), Goal::data(QString()));
}

// Ids are matched as they stand, with no trimming, case folding or prefix match. A title such as
// "steps" finds nothing here either; matching by words is the job of search.
TEST(VisualDataCatalog, LookupIsExact) {
    ASSERT_TRUE(VisualDataCatalog::field(QStringLiteral("health.stepCount")));
    EXPECT_EQ(VisualDataCatalog::field(QStringLiteral("health.stepCount"))->title, QStringLiteral("Steps"));
    for (const char* id : {"health.stepcount", "Health.stepCount", " health.stepCount", "health.stepCount ",
                           "steps", "health.", ""})
        EXPECT_FALSE(VisualDataCatalog::field(QString::fromUtf8(id))) << id;
}

// Letters are lowered, accents dropped and the subscript two turned into a plain 2, and each run
// of other characters becomes one space, with none left at the ends. Letters of other scripts
// survive. Camel case is not split, so weekdayDay becomes weekdayday, and text made only of
// punctuation or blanks becomes empty.
TEST(VisualDataCatalog, NormalizedSearchText) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cardio fitness (VO\u2082 max)", "cardio fitness vo2 max"},
        {"  Walking + running distance ", "walking running distance"},
        {"Äpfel und Birnen", "apfel und birnen"},
        {"date.weekdayDay", "date weekdayday"},
        {"Tbilisi — თბილისი 2023", "tbilisi თბილისი 2023"},
        {"", ""},
        {" \t-- ", ""},
    };
    for (const auto& [text, normalized] : cases)
        EXPECT_EQ(normalizedSearchText(QString::fromUtf8(text)), QString::fromUtf8(normalized)) << text;
}

// Each part is normalized and joined with a space, and repeats stay in. For date.year that gives
// "year", "date", "date time" and "date year" for title, group, category and id. The id's dot
// becomes a space, so its parts can be found as separate words.
TEST(VisualDataCatalog, SearchTextsJoinTitleGroupCategoryIdAndKeywords) {
    EXPECT_EQ(VisualDataCatalog::field(QStringLiteral("date.year"))->searchText,
              QStringLiteral("year date date time date year"));
    EXPECT_EQ(VisualDataCatalog::field(QStringLiteral("photos.taken"))->searchText,
              QStringLiteral("date taken this photo photos photos taken photo"));
    EXPECT_EQ(VisualDataCatalog::field(QStringLiteral("health.stepCount"))->searchText,
              QStringLiteral("steps activity health health stepcount walk walking pedometer steps stepcount step count "
                             "health"));
}

// The expected ids come from the catalog itself, so a new field needs no change here unless it is
// a web or photo field. The third blank text has only punctuation and normalizes to empty, which
// must act like no text at all.
TEST(VisualDataCatalog, SearchLeavesOutWebAndPhotosAndKeepsOrderForABlankText) {
    QStringList candidates;
    for (const VisualDataField& field : VisualDataCatalog::fields()) {
        if (field.id != QLatin1String("web") && field.category != QLatin1String("Photos"))
            candidates << field.id;
    }
    for (const char* blank : {"", "   ", "-- ·"})
        EXPECT_EQ(ids(VisualDataCatalog::search(QString::fromUtf8(blank))), candidates) << blank;
    // "photo" is a keyword of every photo field, so an empty result shows that those fields are
    // left out before matching.
    EXPECT_TRUE(VisualDataCatalog::search(QStringLiteral("photo")).isEmpty());
    EXPECT_TRUE(VisualDataCatalog::search(QStringLiteral("internet")).isEmpty());
}

// Every word of the text has to match: "age" alone finds the profile field, but "Größe age" finds
// nothing. Case and the subscript two make no difference, because the text is normalized like the
// search texts.
TEST(VisualDataCatalog, SearchFindsAndRanks) {
    struct Case {
        const char* text;
        // The ids expected at the head of the result, in order; more may follow. An empty list
        // means that nothing at all may be found.
        QStringList first;
    };
    const Case cases[] = {
        {"vo2", {"health.vo2Max"}},
        {"VO₂", {"health.vo2Max"}},
        {"HEART RATE", {"health.heartRate", "health.heartRateVariabilitySDNN", "health.heartRateVariabilityRMSSD"}},
        {"steps", {"health.stepCount"}},
        {"greeting", {"time.greeting"}},
        {"Größe age", {}},
        {"age", {"health.profile.age"}},
    };
    for (const Case& c : cases) {
        const QStringList found = ids(VisualDataCatalog::search(QString::fromUtf8(c.text)));
        // mid() returns fewer ids when the result is too short, so a missing hit fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(found.mid(0, c.first.size()), c.first) << c.text;
        if (c.first.isEmpty())
            EXPECT_TRUE(found.isEmpty()) << c.text;
    }
}

// A lower rank is a better match, and results must come in rising rank. searchRank is given text
// that is already normalized, while search normalizes its own, which is why both forms of the
// query are used here.
TEST(VisualDataCatalog, RanksAreMonotonicAndPlainMetricsComeLast) {
    const QString query = normalizedSearchText(QStringLiteral("heart rate"));
    const QList<const VisualDataField*> found = VisualDataCatalog::search(QStringLiteral("heart rate"));
    ASSERT_GE(found.size(), 4);
    EXPECT_EQ(found.at(0)->searchRank(query), 0);
    EXPECT_EQ(found.at(1)->searchRank(query), 2);
    int previous = 0;
    bool seenPlain = false;
    for (const VisualDataField* field : found) {
        const int rank = field->searchRank(query);
        EXPECT_GE(rank, previous) << field->id.toStdString();
        previous = rank;
        // Plain means a field backed by a metric that has no curated row. Fields without a metric,
        // such as the profile ones, are not plain, and the health test comes first because the key
        // is read through it.
        const bool plain = field->health && !VisualDataCatalog::healthOverrides().contains(field->health->key);
        // Checks both directions: plain metrics rank 5 or worse, and everything else ranks better
        // than 5.
        EXPECT_EQ(plain, rank >= 5) << field->id.toStdString();
        if (seenPlain)
            EXPECT_TRUE(plain) << field->id.toStdString();
        seenPlain = seenPlain || plain;
    }
    // Without a plain metric among the results, the checks on their place at the end would pass
    // with nothing tested.
    EXPECT_TRUE(seenPlain);
    // Category equality ranks 1: "health" puts curated Health fields before every plain metric.
    EXPECT_EQ(VisualDataCatalog::field(QStringLiteral("health.stepCount"))->searchRank(QStringLiteral("health")), 1);
    // The same field ranks differently by query: "greet" gives 2, "hello" gives 4, and both stay
    // ahead of the plain metrics, which start at 5.
    EXPECT_EQ(VisualDataCatalog::field(QStringLiteral("time.greeting"))->searchRank(QStringLiteral("greet")), 2);
    EXPECT_EQ(VisualDataCatalog::field(QStringLiteral("time.greeting"))->searchRank(QStringLiteral("hello")), 4);
}

// The range phrase may stand before or after the words: "weekly steps" and "steps this week" both
// leave "steps" to search for and return thisWeek. A phrase counts only with a field that offers
// its range, so "steps last night" finds nothing and returns no range, since steps have no
// lastNight, while "sleep last night" works.
TEST(VisualDataCatalog, SearchWithRangeReadsWholePhrases) {
    struct Case {
        const char* text;
        QStringList first;
        std::optional<DataRange> range;
    };
    const Case cases[] = {
        {"steps", {"health.stepCount"}, std::nullopt},
        {"steps last night", {}, std::nullopt},
        {"steps this week", {"health.stepCount"}, DataRange::thisWeek},
        {"weekly steps", {"health.stepCount"}, DataRange::thisWeek},
        {"sleep last night", {"health.sleepAnalysis"}, DataRange::lastNight},
        {"resting heart rate now", {"health.restingHeartRate"}, DataRange::latest},
        {"steps last 7 days", {"health.stepCount"}, DataRange::last7Days},
        {"steps nowhere", {}, std::nullopt},
        {"", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto [found, range] = VisualDataCatalog::searchWithRange(QString::fromUtf8(c.text));
        EXPECT_EQ(range, c.range) << c.text;
        // *c.text is zero for the empty text, so that row checks only the returned range and says
        // nothing about the fields found.
        if (c.first.isEmpty() && *c.text)
            EXPECT_TRUE(found.isEmpty()) << c.text;
        else if (*c.text)
            EXPECT_EQ(ids(found).mid(0, c.first.size()), c.first) << c.text;
        // The range filters the whole result, not just the leading ids, so each hit has to offer
        // it.
        for (const VisualDataField* field : found) {
            if (c.range)
                EXPECT_TRUE(field->ranges.contains(*c.range)) << c.text << " " << field->id.toStdString();
        }
    }
}

// Entries follow the photo text table row by row, and their scripts are built from the ids. They
// have no value script and no ranges, and only the count can show a unit.
TEST(VisualDataCatalog, PhotoTextEntries) {
    const QList<VisualDataField>& entries = makePhotoTextEntries();
    ASSERT_EQ(entries.size(), photoTextFields().size());
    ASSERT_EQ(entries.size(), 13);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const VisualDataField& entry = entries.at(i);
        EXPECT_EQ(entry.id, photoTextFields().at(i).id);
        EXPECT_EQ(entry.supportsUnit, entry.id == QLatin1String("photos.count")) << entry.id.toStdString();
        // mid(7) cuts off "photos.", which is seven characters long, so photos.count passes
        // "count" to vePhotoText. An id with another prefix would pass the wrong name.
        EXPECT_EQ(entry.textJS, QStringLiteral("return vePhotoText(W, o, \"") + entry.id.mid(7) + QStringLiteral("\");"));
        EXPECT_FALSE(entry.valueJS);
        EXPECT_TRUE(entry.ranges.isEmpty());
        EXPECT_EQ(entry.keywords, QStringList{QStringLiteral("photo")});
    }
    // Comparing addresses shows that both functions return the same list, not two equal copies.
    EXPECT_EQ(&photoFields(), &makePhotoTextEntries());
}

}  // namespace visual_data_catalog_test
