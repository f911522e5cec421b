/*
 * Checks how a to-do in iCalendar data is marked done or reopened. withTodoCompletion turns one
 * text into another or gives an error, and writeTodoCompletion applies the same kind of change to
 * a file. A fixed time and one shared calendar make the stamped values predictable. The last tests
 * work on real files: two threads changing one file, and a file that does not parse.
 */
#include "platform/eventstore/todo_completion.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace todo_completion_test {

namespace {

// The fields of this time differ from one another, so a mix-up would show in the expected stamp
// 20260304T050607Z.
const Instant now = Instant::fromDateTime(QDateTime::fromString(QStringLiteral("2026-03-04T05:06:07Z"), Qt::ISODate));

// One event, one open to-do and one completed to-do. Tests that need a variant change a copy of
// it.
const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:party\r\nDTSTART:20260101T100000Z\r\nSUMMARY:Party\r\nEND:VEVENT\r\n"
                            "BEGIN:VTODO\r\nUID:milk\r\nSUMMARY:Milk\r\nDTSTAMP:20200101T000000Z\r\n"
                            "X-OWN:kept\r\nEND:VTODO\r\n"
                            "BEGIN:VTODO\r\nUID:bread\r\nSUMMARY:Bread\r\nSTATUS:COMPLETED\r\n"
                            "COMPLETED:20260101T000000Z\r\nPERCENT-COMPLETE:100\r\nEND:VTODO\r\n"
                            "END:VCALENDAR\r\n";

TEST(TodoCompletionTest, MarkingDoneStampsTheCompletionAndKeepsTheRest) {
    const auto done = withTodoCompletion(calendar, QStringLiteral("milk"), true, now, QStringLiteral("x/milk"));
    ASSERT_TRUE(done.has_value());
    const QString text = QString::fromUtf8(*done);
    // The stamps carry the time passed in, and LAST-MODIFIED is added although the to-do had none.
    // The last three entries are parts that must survive the change.
    for (const char* expected : {"STATUS:COMPLETED", "COMPLETED:20260304T050607Z", "PERCENT-COMPLETE:100",
                                 "DTSTAMP:20260304T050607Z", "LAST-MODIFIED:20260304T050607Z", "X-OWN:kept",
                                 "UID:party", "SUMMARY:Bread"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // The old stamp is replaced; a second one is not put beside it.
    EXPECT_FALSE(text.contains(QLatin1String("DTSTAMP:20200101")));
    // The other to-do is untouched.
    EXPECT_EQ(text.count(QLatin1String("STATUS:COMPLETED")), 2);
}

TEST(TodoCompletionTest, ReopeningRemovesTheCompletion) {
    const auto open = withTodoCompletion(calendar, QStringLiteral("bread"), false, now, QStringLiteral("x/bread"));
    ASSERT_TRUE(open.has_value());
    const QString text = QString::fromUtf8(*open);
    EXPECT_TRUE(text.contains(QLatin1String("STATUS:NEEDS-ACTION")));
    // With its colon this matches the completion time and not a status of COMPLETED. The other
    // to-do never had one, so the whole text can be searched.
    EXPECT_FALSE(text.contains(QLatin1String("COMPLETED:")));
    EXPECT_FALSE(text.contains(QLatin1String("PERCENT-COMPLETE")));
}

TEST(TodoCompletionTest, NothingToChangeIsAnError) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* uid;
        const char* code;
    };
    // In the second case the UID exists, but one bad line makes the whole text unreadable. In the
    // third the UID belongs to an event, and the search takes to-dos alone.
    const Case cases[] = {
        {"not iCalendar", "hello", "milk", "unreadable"},
        {"a line libical cannot read", QByteArray(calendar).replace("X-OWN:kept", "DTSTART:yesterday"), "milk",
         "unreadable"},
        {"an event's UID", calendar, "party", "notFound"},
        {"no such UID", calendar, "eggs", "notFound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = withTodoCompletion(c.text, QString::fromLatin1(c.uid), true, now, QStringLiteral("id"));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, c.code);
    }
}

// A to-do without a calendar around it is accepted, and the result is not wrapped in one either.
TEST(TodoCompletionTest, ALoneToDoAsEvolutionGivesIt) {
    const QByteArray todo = "BEGIN:VTODO\r\nUID:milk\r\nSUMMARY:Milk\r\nEND:VTODO\r\n";
    const auto done = withTodoCompletion(todo, QStringLiteral("milk"), true, now, QStringLiteral("x/milk"));
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->startsWith("BEGIN:VTODO"));
    EXPECT_TRUE(done->contains("COMPLETED:20260304T050607Z"));
}

// Gives empty bytes if the file cannot be opened. The tests expect content, so that shows up as a
// failed check.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Comparing the count also catches a write that took just part of the bytes.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(TodoCompletionTest, ConcurrentWritesOfOneFileAllLand) {
    // Each round: two writers tick off two to-dos of one file at once; the lock on the file and
    // the check that the path still names it keep either from writing over the other.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.ics"));
    // How the two threads overlap differs from run to run, so the race is repeated.
    for (int round = 0; round < 20; ++round) {
        // Takes the completion off the second to-do, so that a round starts with both open and no
        // completed status in the file.
        ASSERT_TRUE(writeBytes(path, QByteArray(calendar).replace("STATUS:COMPLETED\r\nCOMPLETED:20260101T000000Z\r\n"
                                                                  "PERCENT-COMPLETE:100\r\n",
                                                                  "")));
        // Each thread sets its own result, and both are read after the joins, so they need no
        // lock.
        Result<void> first, second;
        std::thread one([&] { first = writeTodoCompletion(path, QStringLiteral("milk"), true, now, "x/milk", "List"); });
        std::thread two([&] { second = writeTodoCompletion(path, QStringLiteral("bread"), true, now, "x/bread", "List"); });
        one.join();
        two.join();
        ASSERT_TRUE(first.has_value() && second.has_value());
        // Had one writer worked from a text read before the other's change, one completion would
        // be lost and the count would be 1.
        EXPECT_EQ(QString::fromUtf8(fileBytes(path)).count(QLatin1String("STATUS:COMPLETED")), 2) << round;
    }
}

TEST(TodoCompletionTest, AFileThatDoesNotParseIsNeverWritten) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.ics"));
    const QByteArray broken = QByteArray(calendar).replace("X-OWN:kept", "DTSTART:yesterday");
    ASSERT_TRUE(writeBytes(path, broken));
    const auto result = writeTodoCompletion(path, QStringLiteral("milk"), true, now, "x/milk", "List");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, "unreadable");
    // Byte for byte the same: the error comes before anything in the file is changed.
    EXPECT_EQ(fileBytes(path), broken);
}

}  // namespace

}  // namespace todo_completion_test
