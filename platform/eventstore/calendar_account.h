// The accounts of the calendars folder. Each sub-folder is one account, described by an
// optional "account.json" ({"title": text, "kind": text}); files directly in the calendars
// folder, and folders without a readable description, belong to this computer. An account
// gives its calendars their group heading and rank, this computer's first.
#pragma once

#include "platform/foundation/raw_text.h"

#include <QString>
#include <optional>

enum class CalendarAccountKind { local, calDAV, exchange, subscribed, birthdays };
constexpr auto rawTable(CalendarAccountKind) {
    return std::to_array<std::string_view>({"local", "caldav", "exchange", "subscribed", "birthdays"});
}


struct CalendarAccount {
    QString title;
    CalendarAccountKind kind = CalendarAccountKind::local;

    // "On This Computer" (0); an account's own title, or "Other" when it has none (1);
    // "Subscribed" (2); "Other" for birthdays (3).
    QString group() const;
    int groupOrder() const;

    friend bool operator==(const CalendarAccount&, const CalendarAccount&) = default;
};

// The account of files placed directly in the calendars folder.
CalendarAccount localCalendarAccount();
// The account of one sub-folder: its "account.json" when that reads, else a local account.
CalendarAccount readCalendarAccount(const QString& folderPath);
