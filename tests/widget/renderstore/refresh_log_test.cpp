/*
 * Checks the refresh log, a list of time-stamped lines kept under the "refreshLog" default with
 * the newest first and at most 80 entries. Tests that store lines set up a temporary container
 * first, append through appendRefreshLog and look at the result through readRefreshLog. The last
 * one starts the refresh_log_writer program twice on the same container to show that appends from
 * separate processes do not overwrite one another.
 */
#include "widget/renderstore/refresh_log.h"

#include "platform/defaults/defaults_store.h"
#include "tests/support/temporary_container.h"

#include <QDateTime>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <map>

namespace refresh_log_test {

TEST(RefreshLog, LineIsTimeTwoSpacesAndTheTextUnchanged) {
    TemporaryContainer container;
    EXPECT_TRUE(readRefreshLog().isEmpty());
    appendRefreshLog(QStringLiteral("first\nsecond line"));
    const QStringList lines = readRefreshLog();
    // The line break inside the text does not split it: one append makes one entry.
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{3}  first\nsecond line")));
    EXPECT_TRUE(pattern.match(lines[0]).hasMatch()) << lines[0].toStdString();
}

TEST(RefreshLog, TimeIsTwelveCharactersOnA24HourClock) {
    // Hours and milliseconds are padded, 9 to 09 and 7 to 007, so the length stays 8 + 1 + 3 = 12.
    // The two-process test relies on that width.
    const QDateTime moment(QDate(2024, 3, 5), QTime(21, 5, 3, 7), Qt::LocalTime);
    EXPECT_EQ(refreshLogTime(moment), QStringLiteral("21:05:03.007"));
    const QDateTime morning(QDate(2024, 3, 5), QTime(9, 5, 3, 7), Qt::LocalTime);
    EXPECT_EQ(refreshLogTime(morning), QStringLiteral("09:05:03.007"));
}

TEST(RefreshLog, KeepsTheNewestEighty) {
    TemporaryContainer container;
    const DefaultsStore suite = DefaultsStore::shared();
    // With 80 stored, the append makes 81 and "old 79" drops out; with 95 it makes 96 and the last
    // 16 go. Both end as the new line followed by "old 0" to "old 78".
    for (const int stored : {80, 95}) {
        QJsonArray lines;
        for (int index = 0; index < stored; ++index) lines.append(QStringLiteral("old %1").arg(index));
        suite.setValue(QStringLiteral("refreshLog"), lines);
        appendRefreshLog(QStringLiteral("new"));
        const QStringList after = readRefreshLog();
        ASSERT_EQ(after.size(), 80) << stored;
        EXPECT_TRUE(after.first().endsWith(QStringLiteral("  new")));
        EXPECT_EQ(after[1], QStringLiteral("old 0"));
        EXPECT_EQ(after.last(), QStringLiteral("old 78"));
    }
}

TEST(RefreshLog, ValueOfAnotherTypeReadsEmptyAndIsReplaced) {
    TemporaryContainer container;
    const DefaultsStore suite = DefaultsStore::shared();
    // One element that is not a string spoils the whole array: "a" is neither read nor kept by the
    // next append.
    for (const QJsonValue& value : {QJsonValue(QStringLiteral("text")), QJsonValue(QJsonArray{QStringLiteral("a"), 1})}) {
        suite.setValue(QStringLiteral("refreshLog"), value);
        EXPECT_TRUE(readRefreshLog().isEmpty());
        appendRefreshLog(QStringLiteral("x"));
        EXPECT_EQ(readRefreshLog().size(), 1);
    }
}

// Two processes append 50 lines each at once: the log holds the newest 80 of all 100, each
// writer's lines newest first and without gaps from its newest line down.
TEST(RefreshLog, TwoProcessesAppendingLoseNoLine) {
    TemporaryContainer container;
    QProcess first;
    QProcess second;
    first.start(QStringLiteral(REFRESH_LOG_WRITER), {container.root(), QStringLiteral("A"), QStringLiteral("50")});
    second.start(QStringLiteral(REFRESH_LOG_WRITER), {container.root(), QStringLiteral("B"), QStringLiteral("50")});
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    ASSERT_EQ(first.exitCode(), 0);
    ASSERT_EQ(second.exitCode(), 0);

    const QStringList lines = readRefreshLog();
    ASSERT_EQ(lines.size(), 80);
    std::map<QString, QList<int>> numbers;
    for (const QString& line : lines) {
        // Skips the 12 characters of the time and the two spaces, leaving the writer's prefix and
        // its number.
        const QStringList parts = line.mid(14).split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        numbers[parts[0]].append(parts[1].toInt());
    }
    int total = 0;
    for (const auto& [writer, seen] : numbers) {
        for (qsizetype index = 0; index < seen.size(); ++index) EXPECT_EQ(seen[index], 49 - index) << writer.toStdString();
        total += int(seen.size());
    }
    EXPECT_EQ(total, 80);
    // Both writers must appear: 80 lines are kept and one writer adds only 50, so at least 30 come
    // from the other.
    EXPECT_EQ(numbers.size(), 2u);
}

}  // namespace refresh_log_test
