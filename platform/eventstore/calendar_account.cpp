/*
 * Describes a calendar account from its folder and places it in a titled, ordered group. Reading
 * starts from defaults and lets account.json replace the title and the kind one at a time, so a
 * missing or broken description still yields an account.
 */
#include "platform/eventstore/calendar_account.h"

#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

QString CalendarAccount::group() const {
    switch (kind) {
    case CalendarAccountKind::local: return QStringLiteral("On This Computer");
    case CalendarAccountKind::calDAV:
    // These two kinds group under their own title, so accounts with the same title share a group.
    case CalendarAccountKind::exchange: return title.isEmpty() ? QStringLiteral("Other") : title;
    case CalendarAccountKind::subscribed: return QStringLiteral("Subscribed");
    case CalendarAccountKind::birthdays: return QStringLiteral("Other");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("Other");
}

int CalendarAccount::groupOrder() const {
    switch (kind) {
    case CalendarAccountKind::local: return 0;
    case CalendarAccountKind::calDAV:
    case CalendarAccountKind::exchange: return 1;
    case CalendarAccountKind::subscribed: return 2;
    case CalendarAccountKind::birthdays: return 3;
    }
    return 3;
}

CalendarAccount localCalendarAccount() { return CalendarAccount{}; }

CalendarAccount readCalendarAccount(const QString& folderPath) {
    CalendarAccount account;
    // The folder name stands in until a title is read, and also names the account in the warning
    // below.
    account.title = QDir(folderPath).dirName();
    const auto bytes = readFile(QDir(folderPath).filePath(QStringLiteral("account.json")));
    if (!bytes) return account;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject()) {
        qCWarning(lcEventStore) << "unreadable account description in" << account.title;
        return account;
    }
    const QJsonObject object = document.object();
    if (const QJsonValue title = object.value(QStringLiteral("title")); title.isString())
        account.title = title.toString();
    // An unknown kind leaves the default kind in place, while a title read above is kept.
    if (const auto kind = fromRawValue<CalendarAccountKind>(object.value(QStringLiteral("kind")).toString()))
        account.kind = *kind;
    return account;
}
