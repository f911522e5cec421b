// Action texts: parsing, refusals, the text form and the required argument.
#include "WidgetDataKit/widget_action.h"
#include "WidgetDataKit/widget_data_error.h"

#include <QSet>
#include <gtest/gtest.h>

namespace widget_action_test {

namespace {

// Splits action texts into source, name and argument, and checks that a parsed action prints back
// exactly the text it came from. Tables of UTF-8 literals drive the first three tests. The
// optional C strings in them pass through the text helper, so an absent part and an empty part
// stay distinct right up to the comparison. The last tests build on parse to check
// requireArgument, equality and use in a hash set.
struct ParseCase {
    const char* text;
    std::optional<const char*> source;
    const char* name;
    std::optional<const char*> argument;
};

std::optional<QString> text(std::optional<const char*> value) {
    if (!value) return std::nullopt;
    return QString::fromUtf8(*value);
}

TEST(WidgetAction, ParsesAndPrintsBack) {
    // The first colon ends the head, and the first dot inside the head ends the source. So
    // "a.b.c:d:e" gives "a", "b.c" and "d:e", while the dot in "toggle:x.y" belongs to the
    // argument and leaves the source absent. Spaces and letter case are kept as they are.
    const ParseCase cases[] = {
        {"reminders.toggle:x-coredata://ABC/REM/p12", "reminders", "toggle", "x-coredata://ABC/REM/p12"},
        {"refresh", std::nullopt, "refresh", std::nullopt},
        {"reminders.toggle:", "reminders", "toggle", ""},
        {"reminders.toggle", "reminders", "toggle", std::nullopt},
        {"a.b.c:d:e", "a", "b.c", "d:e"},
        {"toggle:x.y", std::nullopt, "toggle", "x.y"},
        {" reminders.toggle", " reminders", "toggle", std::nullopt},
        {"Reminders.Toggle: id ", "Reminders", "Toggle", " id "},
        {"web.open:", "web", "open", ""},
        {"x:", std::nullopt, "x", ""},
        {"calendar.open:ü:ß.", "calendar", "open", "ü:ß."},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto action = WidgetAction::parse(QString::fromUtf8(c.text));
        // Must be an assertion that stops the test, because the lines below dereference the
        // optional.
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->source, text(c.source));
        EXPECT_EQ(action->name, QString::fromUtf8(c.name));
        EXPECT_EQ(action->argument, text(c.argument));
        EXPECT_EQ(action->rawValue(), QString::fromUtf8(c.text));
        EXPECT_EQ(action->description(), QString::fromUtf8(c.text));
    }
}

TEST(WidgetAction, RefusesMalformedTexts) {
    // The name must not be empty, and a dot in the head demands a non-empty source before it. An
    // argument doesn't make up for either: "a.:x" still has no name.
    for (const char* refused : {"", ".toggle", "reminders.", ":x", ".", ":", ".:x", "a.:x", "..", "a.:"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(WidgetAction::parse(QString::fromUtf8(refused)).has_value());
    }
}

TEST(WidgetAction, RequireArgumentRefusesAbsentAndEmptyArguments) {
    const struct {
        const char* text;
        std::optional<const char*> argument;
    } cases[] = {
        {"reminders.toggle:p12", "p12"},
        {"reminders.toggle:", std::nullopt},
        {"reminders.toggle", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The parsed optional is dereferenced directly, so every text in this table has to be well
        // formed.
        const Result<QString> argument = WidgetAction::parse(QString::fromUtf8(c.text))->requireArgument();
        if (c.argument) {
            ASSERT_TRUE(argument.has_value());
            EXPECT_EQ(*argument, QString::fromUtf8(*c.argument));
        } else {
            ASSERT_FALSE(argument.has_value());
            // The error carries the whole action text, not just the missing part, so
            // "reminders.toggle:" shows up in the message with its colon.
            EXPECT_EQ(argument.error(), WidgetDataError::invalidArgument(QString::fromUtf8(c.text)).error());
            EXPECT_EQ(argument.error().message,
                      QStringLiteral("Missing or invalid argument in '%1'").arg(QString::fromUtf8(c.text)));
        }
    }
}

TEST(WidgetAction, AbsentAndEmptyArgumentsDiffer) {
    const auto absent = WidgetAction::parse(QStringLiteral("reminders.toggle"));
    const auto empty = WidgetAction::parse(QStringLiteral("reminders.toggle:"));
    EXPECT_NE(absent, empty);
    // Three actions go in and two are equal, so a size of 2 needs equality and hashing to agree,
    // and both to tell an absent argument from an empty one.
    EXPECT_EQ(QSet<WidgetAction>({*absent, *empty, *WidgetAction::parse(QStringLiteral("reminders.toggle"))}).size(), 2);
}

}  // namespace

}  // namespace widget_action_test
