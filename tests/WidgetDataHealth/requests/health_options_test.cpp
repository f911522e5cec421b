// Reading a manifest's "health" value: the whole-value check, profile and ring days, the named
// series and workout lists with their name rule, limits and item problems; merging, the stable
// keys and the coded form.
#include "WidgetDataHealth/requests/health_queries.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace health_options_test {

// The text is wrapped in an array because QJsonDocument takes only an array or object at the top
// level. A bare `5` is parsed as `[5]` and its first element handed back. Text that fails to parse
// is reported by the check below, and the empty array then yields an Undefined value.
QJsonValue json(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(text).toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.array().first();
}

// Object members are written in key order, so the expected strings in these tests must list their
// keys alphabetically.
QString compact(const QJsonValue& value) { return QString::fromUtf8(*JsonWriter::compact(value)); }

// A series object for each name.
QString seriesNamed(const QStringList& names) {
    // Names are put between quotes as they are, without escaping, so they must hold no quote or
    // backslash. Their order here has no effect: QJsonObject sorts its keys when the text is
    // parsed.
    QStringList entries;
    for (const QString& name : names) entries.append(QStringLiteral("\"%1\":{\"metric\":\"stepCount\"}").arg(name));
    return QStringLiteral("{\"series\":{%1}}").arg(entries.join(u','));
}

// Reads a whole "health" value per case. A wrong type gives a sentence of the whole-value check,
// while a whole number outside the bounds gives the `health.ringDays` sentence. Either way the
// faulty part stays at its default and the readable rest is kept: `{"profile": true, "colour":
// "red"}` still reads profile as true.
TEST(HealthOptionsRead, TheWholeValue) {
    // An Undefined value stands for a manifest without the key and must read as defaults with no
    // problem. The ringDays rows sit on both sides of each bound: 0 and 3661 are refused and leave
    // it absent, 1 and 3660 are kept.
    const struct {
        const char* name;
        QJsonValue value;
        bool profile;
        std::optional<qint64> ringDays;
        QStringList problems;  // exact; "schema" stands for one sentence of the whole-value check
    } cases[] = {
        {"no health key", QJsonValue(QJsonValue::Undefined), false, {}, {}},
        {"not an object", json("5"), false, {}, {"schema"}},
        {"profile true", json(R"({"profile": true})"), true, {}, {}},
        {"profile false", json(R"({"profile": false})"), false, {}, {}},
        {"profile as text", json(R"({"profile": "yes"})"), false, {}, {"schema"}},
        {"ringDays 0", json(R"({"ringDays": 0})"), false, {}, {"health.ringDays must be 1\u20133660."}},
        {"ringDays 1", json(R"({"ringDays": 1})"), false, 1, {}},
        {"ringDays 3660", json(R"({"ringDays": 3660})"), false, 3660, {}},
        {"ringDays 3661", json(R"({"ringDays": 3661})"), false, {}, {"health.ringDays must be 1\u20133660."}},
        {"ringDays as text", json(R"({"ringDays": "7"})"), false, {}, {"schema"}},
        {"ringDays not whole", json(R"({"ringDays": 7.5})"), false, {}, {"schema"}},
        {"an extra key", json(R"({"profile": true, "colour": "red"})"), true, {}, {"schema"}},
        {"series not an object", json(R"({"series": [1]})"), false, {}, {"schema"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HealthOptions::Reading reading = HealthOptions::read(c.value);
        EXPECT_EQ(reading.options.profile, c.profile);
        EXPECT_EQ(reading.options.ringDays, c.ringDays);
        // No case holds a readable series or workout list, so both maps must stay empty, also when
        // `series` is an array.
        EXPECT_TRUE(reading.options.series.isEmpty());
        EXPECT_TRUE(reading.options.workoutLists.isEmpty());
        // The sizes must agree before the loop below, since it indexes both lists with the same
        // number. An extra or repeated sentence fails here.
        ASSERT_EQ(reading.problems.size(), c.problems.size()) << reading.problems.join(u'|').toStdString();
        for (qsizetype i = 0; i < c.problems.size(); ++i) {
            if (c.problems.at(i) == QLatin1String("schema")) {
                // The wording of these sentences is left open. Fixed is only that the path starts
                // with `health` and that the schema's root sign `$` doesn't show through.
                EXPECT_TRUE(reading.problems.at(i).startsWith(QLatin1String("health"))) << reading.problems.at(i).toStdString();
                EXPECT_FALSE(reading.problems.at(i).contains(u'$')) << reading.problems.at(i).toStdString();
            } else {
                EXPECT_EQ(reading.problems.at(i), c.problems.at(i));
            }
        }
    }
}

// Item names come in sorted key order, and the name check comes before the limit. In the first
// case `2days` is refused, S01 to S16 fill the sixteen places, `my-steps` is refused without
// taking a place, and `steps` is the seventeenth usable name, which ends the reading. In the
// second case `a` ends it, so `z-z` gets no sentence.
TEST(HealthOptionsRead, NamesLimitsAndItemProblems) {
    QStringList upper;
    // Padding to two digits gives S01 to S16, so that sorted order is also numeric order.
    // Upper-case letters sort before lower-case ones, which puts all sixteen ahead of `steps` and
    // `a`.
    for (int i = 1; i <= 16; ++i) upper.append(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')));
    const QString forty(40, u'a');
    // One `b` and forty `c` make 41 characters, one over the limit. The different first letter
    // keeps it apart from the forty `a` and sorts it after them.
    const QString fortyOne = QLatin1Char('b') + QString(40, u'c');
    // `read` holds the expected series names in sorted order; left empty, the names aren't
    // compared, as in the workout list case. `problems` holds the beginnings of the expected
    // sentences, not their full text.
    const struct {
        const char* name;
        QString value;
        QStringList read;
        QStringList problems;
    } cases[] = {
        {"seventeen names: the lower-case one is left out first, unusable names do not count",
         seriesNamed(upper + QStringList{"steps", "2days", "my-steps"}), upper,
         {QStringLiteral("health.series: \u201C2days\u201D isn't a usable name: use letters, digits and _, starting with a letter."),
          QStringLiteral("health.series: \u201Cmy-steps\u201D isn't a usable name: use letters, digits and _, starting with a letter."),
          QStringLiteral("health.series: at most 16; \u201Csteps\u201D and later ones are left out.")}},
        {"nothing after the limit is looked at", seriesNamed(upper + QStringList{"a", "z-z"}), upper,
         {QStringLiteral("health.series: at most 16; \u201Ca\u201D and later ones are left out.")}},
        {"40 characters are usable, 41 are not", seriesNamed({forty, fortyOne}), {forty},
         {QStringLiteral("health.series: \u201C") + fortyOne +
          QStringLiteral("\u201D isn't a usable name: use letters, digits and _, starting with a letter.")}},
        {"a query that reads but fails its check stays",
         R"({"series":{"bad":{"metric":"stepz"},"good":{"metric":"stepCount"}}})", {"bad", "good"},
         {QStringLiteral("health.series.bad: no metric called \u201Cstepz\u201D. See the metric table.")}},
        {"a query that breaks its schema stays with its problems once",
         R"({"series":{"odd":{"metric":"stepCount","samples":"many"}}})", {"odd"},
         {QStringLiteral("health.series.odd: samples: ") }},
        {"workout lists: at most 4",
         R"({"workoutLists":{"A":{},"B":{},"C":{},"D":{"limit":0},"E":{}}})", {},
         {QStringLiteral("health.workoutLists.D: `limit` must be 1\u2013200."),
          QStringLiteral("health.workoutLists: at most 4; \u201CE\u201D and later ones are left out.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HealthOptions::Reading reading = HealthOptions::read(json(c.value));
        if (!c.read.isEmpty()) EXPECT_EQ(reading.options.series.keys(), c.read);
        // The exact count shows that a query which breaks its schema is reported once, by the
        // item, and not a second time by the whole-value check.
        ASSERT_EQ(reading.problems.size(), c.problems.size()) << reading.problems.join(u'|').toStdString();
        for (qsizetype i = 0; i < c.problems.size(); ++i)
            EXPECT_TRUE(reading.problems.at(i).startsWith(c.problems.at(i))) << reading.problems.at(i).toStdString();
    }
}

// One faulty item must not cost the others anything: `odd` has an unknown bucket, yet `steps`,
// `runs`, the profile and the ring days are read in full.
TEST(HealthOptionsRead, ItemsKeepWhatTheyRead) {
    const HealthOptions::Reading reading = HealthOptions::read(json(
        R"({"series":{"steps":{"metric":"stepCount","days":30,"bucket":"week"},"odd":{"metric":"heartRate","bucket":"fortnight"}},)"
        R"("workoutLists":{"runs":{"activities":["running"],"limit":5}},"profile":true,"ringDays":7})"));
    // An item inside the options must equal the same item read alone by `fromManifest`, so both
    // routes give the same query.
    EXPECT_EQ(reading.options.series.value("steps"),
              HealthSeriesQuery::fromManifest(json(R"({"metric":"stepCount","days":30,"bucket":"week"})")));
    // The unreadable query stays in the map under its name with its metric and its problems, so a
    // caller can still tell which series failed and why.
    const HealthSeriesQuery odd = reading.options.series.value("odd");
    EXPECT_EQ(odd.metric, QStringLiteral("heartRate"));
    EXPECT_FALSE(odd.parseProblems.isEmpty());
    EXPECT_EQ(reading.options.workoutLists.value("runs").limit, 5);
    EXPECT_TRUE(reading.options.profile);
    EXPECT_EQ(reading.options.ringDays, 7);
    // The item's own sentences, not those of the whole-value check at "$.series.odd".
    ASSERT_EQ(reading.problems.size(), odd.parseProblems.size());
    for (qsizetype i = 0; i < odd.parseProblems.size(); ++i)
        EXPECT_EQ(reading.problems.at(i), QStringLiteral("health.series.odd: ") + odd.parseProblems.at(i));
}

// Each item is renamed with the position of its options in the list, `p0_` for the first and `p1_`
// for the second. Both inputs have a series called `steps`, and without the prefix one would
// overwrite the other.
TEST(HealthOptionsMerging, RenamesItemsAndCombinesTheRest) {
    const HealthSeriesQuery steps = HealthSeriesQuery::fromManifest(json(R"({"metric":"stepCount"})"));
    const HealthSeriesQuery heart = HealthSeriesQuery::fromManifest(json(R"({"metric":"heartRate"})"));
    const HealthWorkoutQuery runs = HealthWorkoutQuery::fromManifest(json(R"({"limit":3})"));
    // The braces fill series, workoutLists, profile and ringDays in this order, so reordering the
    // members of HealthOptions changes what these lines mean.
    const HealthOptions first{{{"steps", steps}}, {{"runs", runs}}, false, 7};
    const HealthOptions second{{{"steps", heart}}, {}, true, 30};
    const HealthOptions third{{}, {}, false, {}};

    const HealthOptions merged = HealthOptions::merging({first, second, third});
    EXPECT_EQ(merged.series, (QMap<QString, HealthSeriesQuery>{{"p0_steps", steps}, {"p1_steps", heart}}));
    EXPECT_EQ(merged.workoutLists, (QMap<QString, HealthWorkoutQuery>{{"p0_runs", runs}}));
    // One input that asks for the profile is enough. For the ring days, 7, 30 and absent give 30:
    // an input without a value doesn't clear what the others asked for.
    EXPECT_TRUE(merged.profile);
    EXPECT_EQ(merged.ringDays, 30);

    // With no value in any input the ring days stay absent instead of becoming a number, and
    // merging an empty list gives empty options.
    EXPECT_EQ(HealthOptions::merging({third, third}).ringDays, std::nullopt);
    EXPECT_TRUE(HealthOptions::merging({}).isEmpty());
    EXPECT_FALSE(HealthOptions::merging({third}).profile);

    // Profile alone, ring days alone or a workout list alone is enough to make the options
    // non-empty. A profile of false counts as nothing asked for.
    const struct {
        HealthOptions options;
        bool empty;
    } emptiness[] = {
        {third, true}, {first, false}, {{{}, {}, true, {}}, false}, {{{}, {}, false, 1}, false},
        {{{}, {{"runs", runs}}, false, {}}, false},
    };
    for (const auto& c : emptiness) EXPECT_EQ(c.options.isEmpty(), c.empty);
}

TEST(HealthOptionsFingerprint, StableKeysOfTheJsonForm) {
    // The literal pins the key itself. The next check computes its expectation with the same hash
    // function, so a change in that function would show only here.
    EXPECT_EQ(HealthOptions().fingerprint(), QStringLiteral("31ie6blfhkkks"));
    // The key is the hash of the compact JSON form with sorted keys. A false profile and empty
    // maps are written out, while absent ring days leave no key, so any change to that form
    // changes the fingerprints.
    EXPECT_EQ(HealthOptions().fingerprint(), fnv1aBase36(QByteArray(R"({"profile":false,"series":{},"workoutLists":{}})")));

    const HealthOptions::Reading reading =
        HealthOptions::read(json(R"({"series":{"s":{"metric":"stepCount","days":30}},"ringDays":7})"));
    // The manifest text has `metric` before `days`, the hashed text has them sorted. The order in
    // which a manifest writes its keys therefore has no influence on the fingerprint.
    EXPECT_EQ(reading.options.fingerprint(),
              fnv1aBase36(QByteArray(
                  R"({"profile":false,"ringDays":7,"series":{"s":{"days":30,"metric":"stepCount"}},"workoutLists":{}})")));

    // Parse problems are not part of the key.
    HealthOptions withProblems = reading.options;
    withProblems.series["s"].parseProblems = QStringList{"bad"};
    EXPECT_EQ(withProblems.fingerprint(), reading.options.fingerprint());

    // A list of strings is hashed as a compact JSON array, so an empty list is the hash of `[]`.
    // The next check shows that the slash is not escaped and that the letter outside ASCII goes in
    // as UTF-8.
    EXPECT_EQ(healthFingerprint({}), fnv1aBase36(QByteArray("[]")));
    EXPECT_EQ(healthFingerprint({"steps", "a/b", "\u00FC"}),
              fnv1aBase36(QStringLiteral("[\"steps\",\"a/b\",\"\u00FC\"]").toUtf8()));
    // Simply joined, both lists would read `abc`. The quotes and commas of the array keep the
    // borders between the strings in the key.
    EXPECT_NE(healthFingerprint({"ab", "c"}), healthFingerprint({"a", "bc"}));
}

TEST(HealthOptionsCoded, QueriesCarryTheirParseProblemsAndKeepThem) {
    // Three kinds of item are coded here: `odd` can't be read, `steps` is fine, and `runs` reads
    // well but has a limit its check refuses.
    const HealthOptions::Reading reading = HealthOptions::read(json(
        R"({"series":{"odd":{"metric":"stepCount","bucket":"fortnight"},"steps":{"metric":"stepCount","days":3}},)"
        R"("workoutLists":{"runs":{"limit":0}},"ringDays":7})"));
    const QJsonObject coded = reading.options.coded();
    const HealthSeriesQuery odd = reading.options.series.value("odd");
    // What is left of an unreadable query is its metric, and its sentences travel beside it under
    // `problems`. The bucket that couldn't be read is gone, so they can't be worked out again
    // after decoding.
    EXPECT_EQ(coded.value("series").toObject().value("odd").toObject(),
              (QJsonObject{{"metric", "stepCount"}, {"problems", QJsonArray::fromStringList(odd.parseProblems)}}));
    // A query without parse problems gets no `problems` key, so its coded form is just its JSON
    // form.
    EXPECT_EQ(compact(coded.value("series").toObject().value("steps")), QStringLiteral(R"({"days":3,"metric":"stepCount"})"));
    // A check problem is computed again, not carried.
    EXPECT_EQ(compact(coded.value("workoutLists")), QStringLiteral(R"({"runs":{"limit":0}})"));
    EXPECT_EQ(coded.value("ringDays").toInteger(), 7);

    // Equality takes in the parse problems, so this comparison fails if decoding loses them.
    const HealthOptions decoded = HealthOptions::fromCoded(coded);
    EXPECT_EQ(decoded, reading.options);
    // Without its problems the unreadable query would read as the default 7 days.
    EXPECT_EQ(decoded.series.value("odd").problems(), odd.problems());
    EXPECT_FALSE(decoded.series.value("odd").problems().isEmpty());
    // The limit of 0 came through the coded form unchanged, and `problems()` on the decoded query
    // arrives at the same sentence from it.
    EXPECT_EQ(decoded.workoutLists.value("runs").problems(), QStringList{"`limit` must be 1\u2013200."});
}

}  // namespace health_options_test
