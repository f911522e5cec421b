/*
 * Checks how a calendar account is sorted into a titled group and how it is read from the
 * account.json in a calendar's folder. Both tests run tables of cases; the second builds a real
 * folder for each row, because the folder's name is part of the result.
 */
#include "platform/eventstore/calendar_account.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace calendar_account_test {

namespace {

TEST(CalendarAccountTest, GroupsPutThisComputerFirst) {
    struct Case {
        CalendarAccountKind kind;
        QString title;
        QString group;
        int order;
    };
    // Only calDAV and exchange accounts use their title as the group, with Other for an empty one;
    // the remaining kinds ignore it.
    const Case cases[] = {
        {CalendarAccountKind::local, "Anything", "On This Computer", 0},
        {CalendarAccountKind::calDAV, "Mail", "Mail", 1},
        {CalendarAccountKind::calDAV, "", "Other", 1},
        {CalendarAccountKind::exchange, "Office", "Office", 1},
        {CalendarAccountKind::subscribed, "Feeds", "Subscribed", 2},
        {CalendarAccountKind::birthdays, "Contacts", "Other", 3},
    };
    for (const Case& c : cases) {
        const CalendarAccount account{c.title, c.kind};
        EXPECT_EQ(account.group(), c.group) << rawValue(c.kind).toStdString();
        EXPECT_EQ(account.groupOrder(), c.order) << rawValue(c.kind).toStdString();
        EXPECT_EQ(fromRawValue<CalendarAccountKind>(rawValue(c.kind)), c.kind);
    }
}

TEST(CalendarAccountTest, DescriptionsReadLeniently) {
    struct Case {
        const char* json;  // nullptr: no description
        CalendarAccount account;
    };
    // Each field falls back separately: a missing or non-string title becomes the folder's name,
    // and an unknown kind such as webcal becomes local while the title Mail is kept.
    const Case cases[] = {
        {nullptr, {"Folder", CalendarAccountKind::local}},
        {R"({"title":"Mail","kind":"caldav"})", {"Mail", CalendarAccountKind::calDAV}},
        {R"({"kind":"subscribed"})", {"Folder", CalendarAccountKind::subscribed}},
        {R"({"title":"Mail","kind":"webcal"})", {"Mail", CalendarAccountKind::local}},
        {R"({"title":5,"kind":"exchange"})", {"Folder", CalendarAccountKind::exchange}},
        {"not json", {"Folder", CalendarAccountKind::local}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Folder"));
        QDir().mkpath(folder);
        // The file is closed at the end of this block, so its bytes are on disk before the read.
        if (c.json) {
            QFile file(QDir(folder).filePath(QStringLiteral("account.json")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.json);
        }
        EXPECT_EQ(readCalendarAccount(folder), c.account) << (c.json ? c.json : "none");
    }
}

}  // namespace

}  // namespace calendar_account_test
