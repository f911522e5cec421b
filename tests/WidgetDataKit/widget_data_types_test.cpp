// The shared value types: statuses, access states, error sentences, descriptors and the
// day arithmetic of the load context.
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataKit/widget_data_descriptor.h"
#include "WidgetDataKit/widget_data_error.h"
#include "WidgetDataKit/widget_data_status.h"
#include "platform/foundation/locale_text.h"

#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace widget_data_types_test {

namespace {

// Compares statuses, access states, errors, descriptors and day starts with literal values, so a
// renamed or reordered case shows up here. The sentence tests set the default locale through
// LocaleScope, because the seconds are printed in it. The descriptor tests ask refusal for a
// verdict and let the constructor stop a child process on a bad schema. The context tests take a
// wall-clock time in a named zone from contextIn and check where the days around it start.
TEST(WidgetDataStatus, RawTextsBothWays) {
    const QStringList statusTexts{"ok", "notDetermined", "denied", "restricted", "failed"};
    // Checked before the loop, so the indexes below stay in range and an added case fails here.
    // The order counts as well: case number i must have text number i.
    ASSERT_EQ(allCases<WidgetDataStatus>().size(), statusTexts.size());
    for (qsizetype i = 0; i < statusTexts.size(); ++i) {
        EXPECT_EQ(rawValue(allCases<WidgetDataStatus>()[i]), statusTexts[i]);
        EXPECT_EQ(fromRawValue<WidgetDataStatus>(statusTexts[i]), allCases<WidgetDataStatus>()[i]);
    }
    const QStringList accessTexts{"authorized", "notDetermined", "denied", "restricted"};
    ASSERT_EQ(allCases<WidgetDataAuthorization>().size(), accessTexts.size());
    for (qsizetype i = 0; i < accessTexts.size(); ++i) {
        EXPECT_EQ(rawValue(allCases<WidgetDataAuthorization>()[i]), accessTexts[i]);
        EXPECT_EQ(fromRawValue<WidgetDataAuthorization>(accessTexts[i]), allCases<WidgetDataAuthorization>()[i]);
    }
    // Matching is exact. Other letter case, a trailing space, another spelling and the empty text
    // all give no value.
    for (const char* unknown : {"FAILED", "Ok", "", "ok ", "authorised"}) {
        EXPECT_FALSE(fromRawValue<WidgetDataStatus>(QString::fromLatin1(unknown)).has_value()) << unknown;
        EXPECT_FALSE(fromRawValue<WidgetDataAuthorization>(QString::fromLatin1(unknown)).has_value()) << unknown;
    }
    // Granted access is "authorized" as an access state but "ok" as a status, so the texts of one
    // type can't be read as the other throughout.
    EXPECT_FALSE(fromRawValue<WidgetDataStatus>(QStringLiteral("authorized")).has_value());
    const auto statuses = allCases<WidgetDataStatus>();
    const auto grants = allCases<WidgetDataAuthorization>();
    // A set drops duplicates, so the full size shows that the listed cases are all different.
    EXPECT_EQ(QSet<WidgetDataStatus>(statuses.begin(), statuses.end()).size(), 5);
    EXPECT_EQ(QSet<WidgetDataAuthorization>(grants.begin(), grants.end()).size(), 4);
}

TEST(WidgetDataStatus, DecodesOnlyTextsThatNameACase) {
    EXPECT_EQ(decodeWidgetDataStatus(QJsonValue(QStringLiteral("failed"))), WidgetDataStatus::failed);
    EXPECT_EQ(decodeWidgetDataAuthorization(QJsonValue(QStringLiteral("denied"))), WidgetDataAuthorization::denied);
    // A text in the wrong case, a number and JSON null are all refused. None of them falls back to
    // a default case.
    for (const QJsonValue& refused : {QJsonValue(QStringLiteral("FAILED")), QJsonValue(1), QJsonValue()}) {
        EXPECT_FALSE(decodeWidgetDataStatus(refused).has_value());
        EXPECT_FALSE(decodeWidgetDataAuthorization(refused).has_value());
    }
}

// Only authorized changes its name, to ok. No access state leads to failed.
TEST(WidgetDataStatus, FromAccessStateCaseForCase) {
    EXPECT_EQ(widgetDataStatus(WidgetDataAuthorization::authorized), WidgetDataStatus::ok);
    EXPECT_EQ(widgetDataStatus(WidgetDataAuthorization::notDetermined), WidgetDataStatus::notDetermined);
    EXPECT_EQ(widgetDataStatus(WidgetDataAuthorization::denied), WidgetDataStatus::denied);
    EXPECT_EQ(widgetDataStatus(WidgetDataAuthorization::restricted), WidgetDataStatus::restricted);
}

// Changes the default locale for one scope and puts the old one back, also when a failed assertion
// leaves the test early. The default belongs to the whole process, so without this later tests
// would print numbers in the wrong format.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    // Members are initialised before the constructor body runs, so this still picks up the old
    // default. Setting it in the body after setDefault would save the new locale instead.
    QLocale saved_ = QLocale();
};

TEST(WidgetDataError, Sentences) {
    // Fixes the decimal and grouping marks, which would otherwise follow the settings of the
    // machine.
    const LocaleScope scope{QLocale::c()};
    const struct {
        WidgetDataError error;
        const char* code;
        const char* sentence;
    } cases[] = {
        {WidgetDataError::timedOut(8), "timedOut", "Timed out after 8 s"},
        {WidgetDataError::timedOut(0.5), "timedOut", "Timed out after 0.5 s"},
        {WidgetDataError::timedOut(1234.5), "timedOut", "Timed out after 1,234.5 s"},
        {WidgetDataError::notFound(QStringLiteral("x")), "notFound", "Not found: x"},
        {WidgetDataError::unsupportedAction(QStringLiteral("x")), "unsupportedAction", "Unsupported action 'x'"},
        {WidgetDataError::invalidArgument(QStringLiteral("x")), "invalidArgument", "Missing or invalid argument in 'x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(c.error.errorDescription(), QString::fromUtf8(c.sentence));
        // The typed error becomes a general Error here. Its code and sentence go along, and the
        // kind can still be recovered from the result.
        const Error error = c.error;
        EXPECT_EQ(error.code, QString::fromLatin1(c.code));
        EXPECT_EQ(error.description(), QString::fromUtf8(c.sentence));
        EXPECT_EQ(widgetDataErrorKind(error), c.error.kind);
    }
    // An error made from a plain message belongs to no kind, so the lookup gives nothing rather
    // than a nearest match.
    EXPECT_FALSE(widgetDataErrorKind(Error(QStringLiteral("Something else."))).has_value());
}

TEST(WidgetDataError, SecondsFollowTheCurrentLocale) {
    // German swaps the two marks: 0.5 prints as "0,5" and 1234.5 as "1.234,5". The same default
    // locale also decides the language tag.
    const LocaleScope scope{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(currentLocaleTag(), QStringLiteral("de-DE"));
    EXPECT_EQ(WidgetDataError::timedOut(0.5).errorDescription(), QStringLiteral("Timed out after 0,5 s"));
    EXPECT_EQ(WidgetDataError::timedOut(1234.5).errorDescription(), QStringLiteral("Timed out after 1.234,5 s"));
}

TEST(WidgetDataError, EqualityBySameCaseAndCarriedValue) {
    EXPECT_EQ(WidgetDataError::notFound(QStringLiteral("x")), WidgetDataError::notFound(QStringLiteral("x")));
    EXPECT_NE(WidgetDataError::notFound(QStringLiteral("x")), WidgetDataError::notFound(QStringLiteral("y")));
    // The same carried text under another case is a different error, so equality can't rest on the
    // text alone.
    EXPECT_NE(WidgetDataError::notFound(QStringLiteral("x")), WidgetDataError::unsupportedAction(QStringLiteral("x")));
    EXPECT_EQ(WidgetDataError::timedOut(8), WidgetDataError::timedOut(8.0));
    EXPECT_NE(WidgetDataError::timedOut(8), WidgetDataError::timedOut(8.5));
}

// Wraps fields in an object schema, the only shape a descriptor takes. An empty list is still an
// object and is accepted.
Schema payload(QList<Schema::Field> fields) { return Schema::object(QStringLiteral("Payload"), std::move(fields)); }

TEST(WidgetDataDescriptor, RefusesNonObjectsAndReservedFields) {
    const Schema::Field count = Schema::Field::required(QStringLiteral("count"), Schema::integer(), {});
    // No value means the schema is accepted; a value is the reason for refusing it.
    EXPECT_FALSE(WidgetDataDescriptor::refusal(payload({count})).has_value());
    // The top level itself must be an object. An array of acceptable objects is refused, and so is
    // a schema that allows anything.
    EXPECT_TRUE(WidgetDataDescriptor::refusal(Schema::array(payload({count}))).has_value());
    EXPECT_TRUE(WidgetDataDescriptor::refusal(Schema::any()).has_value());
    // The names "error" and "status" are refused whether the field is optional, as here, or
    // required, as below.
    EXPECT_TRUE(WidgetDataDescriptor::refusal(
                    payload({count, Schema::Field::optional(QStringLiteral("error"), Schema::string(), {})}))
                    .has_value());
    EXPECT_TRUE(WidgetDataDescriptor::refusal(
                    payload({Schema::Field::required(QStringLiteral("status"), Schema::string(), {})}))
                    .has_value());
    // Only the payload's own fields are reserved.
    EXPECT_FALSE(WidgetDataDescriptor::refusal(
                     payload({Schema::Field::required(QStringLiteral("inner"),
                                                      Schema::object(QStringLiteral("Inner"),
                                                                     {Schema::Field::required(QStringLiteral("error"), Schema::string(), {})}),
                                                      {})}))
                     .has_value());
}

TEST(WidgetDataDescriptor, KeepsItsFieldsWithOptionalPartsLeftOut) {
    const WidgetDataDescriptor descriptor(
        QStringLiteral("Device"), QStringLiteral("Readings of this computer."), payload({}),
        {WidgetActionDescriptor(QStringLiteral("refresh"), QStringLiteral("Reads again."))},
        {QStringLiteral("Nothing.")}, {});
    EXPECT_EQ(descriptor.title, QStringLiteral("Device"));
    // Parts left out come back as absent, so a reader can tell them from parts given with empty
    // content.
    EXPECT_FALSE(descriptor.options.has_value());
    EXPECT_FALSE(descriptor.details.has_value());
    ASSERT_EQ(descriptor.actions.size(), 1);
    EXPECT_FALSE(descriptor.actions.first().argument.has_value());
}

TEST(WidgetDataDescriptorDeathTest, ReservedFieldStopsTheProgram) {
    // This style runs the test binary afresh for the dying statement instead of continuing in a
    // plain fork, which is the steadier choice once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The constructor ends the process where refusal would only return a reason. The last argument
    // is a pattern for the error output, so the message has to name the reserved field.
    EXPECT_DEATH(WidgetDataDescriptor(QStringLiteral("Bad"), {},
                                      payload({Schema::Field::optional(QStringLiteral("error"), Schema::string(), {})}),
                                      {}, {}, {}),
                 "error");
    // A schema that isn't an object stops the program too, and the message must say "object".
    EXPECT_DEATH(WidgetDataDescriptor(QStringLiteral("Bad"), {}, Schema::string(), {}, {}, {}), "object");
}

// Makes a context whose present moment is the given wall-clock time in the named zone. Only the
// date and time of wallClock are used and its own zone is ignored, so 15:30 means 15:30 in New
// York on a machine anywhere.
WidgetDataContext contextIn(const char* zone, const QDateTime& wallClock) {
    const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArray(zone)), 1);
    const QDateTime local(wallClock.date(), wallClock.time(), calendar.timeZone());
    return WidgetDataContext(Instant::fromDateTime(local), calendar, QStringLiteral("en-US"));
}

TEST(WidgetDataContext, DaysFollowTheCalendarAcrossClockChanges) {
    // The day before the clocks go forward in New York.
    const WidgetDataContext context =
        contextIn("America/New_York", QDateTime(QDate(2026, 3, 7), QTime(15, 30)));
    const QTimeZone zone = context.calendar.timeZone();
    // Day starts are instants without a zone. Converting them lets each expectation be written as
    // a local date and time.
    const auto local = [&](Instant instant) { return instant.toDateTime().toTimeZone(zone); };

    // Day 0 is today, and 15:30 goes back to 00:00 of the same date.
    EXPECT_EQ(context.startOfDay(0), context.startOfToday());
    EXPECT_EQ(local(context.startOfToday()), QDateTime(QDate(2026, 3, 7), QTime(0, 0), zone));
    EXPECT_EQ(local(context.startOfDay(1)), QDateTime(QDate(2026, 3, 8), QTime(0, 0), zone));
    EXPECT_EQ(local(context.startOfDay(2)), QDateTime(QDate(2026, 3, 9), QTime(0, 0), zone));
    // The clocks jump from 02:00 to 03:00 on 8 March, so that day has 23 hours, or 82,800 seconds.
    // Adding 86,400 seconds per day would put the start of 9 March at 01:00.
    EXPECT_EQ(context.startOfDay(2).secondsSince(context.startOfDay(1)), 23 * 3600.0);
    // Negative offsets go back through the calendar, here across a month's end: 7 March less seven
    // days is 28 February.
    EXPECT_EQ(local(context.startOfDay(-7)), QDateTime(QDate(2026, 2, 28), QTime(0, 0), zone));
}

TEST(WidgetDataContext, DaysAroundAMissingMidnightStartAtMidnight) {
    // Midnight of 4 November 2018 did not exist in Sao Paulo: that day starts at 01:00, the
    // days around it at midnight.
    const WidgetDataContext context =
        contextIn("America/Sao_Paulo", QDateTime(QDate(2018, 11, 4), QTime(10, 15)));
    const QTimeZone zone = context.calendar.timeZone();
    const auto local = [&](Instant instant) { return instant.toDateTime().toTimeZone(zone); };
    // The start of a day is its first existing moment, so it need not be midnight.
    EXPECT_EQ(local(context.startOfToday()), QDateTime(QDate(2018, 11, 4), QTime(1, 0), zone));
    // Each day start is worked out from its date. Stepping a day on from today's 01:00 start would
    // wrongly give 01:00 on 5 November.
    EXPECT_EQ(local(context.startOfDay(1)), QDateTime(QDate(2018, 11, 5), QTime(0, 0), zone));
    // Going back works the same way: six days before 4 November is 29 October, at midnight again.
    EXPECT_EQ(local(context.startOfDay(-6)), QDateTime(QDate(2018, 10, 29), QTime(0, 0), zone));
}

}  // namespace

}  // namespace widget_data_types_test
