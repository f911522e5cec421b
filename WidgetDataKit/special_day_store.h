// The file of the user's special days, "SpecialDays/days.json" in the application group's
// container: read leniently, written atomically with sorted keys. A file that exists but
// cannot be read whole (not JSON, no list of days, entries that fail to read) is reported
// apart from a missing one and is moved aside before the next write, so no day is lost.
#pragma once

#include "WidgetDataKit/special_day.h"
#include "platform/foundation/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct SpecialDayStore {
    // The file; none when there is no container.
    std::optional<QString> url;

    // How a read of the file went.
    enum class FileState {
        missing,     // no file (or no container)
        read,        // every entry was read
        unreadable,  // the file or some of its entries could not be read
    };
    struct Loaded {
        QList<SpecialDay> days;
        FileState state = FileState::missing;
    };

    SpecialDayStore() = default;
    explicit SpecialDayStore(std::optional<QString> url_) : url(std::move(url_)) {}
    // The file "days.json" in the folder "SpecialDays" of the group's container; no file
    // address when there is no container for the group. Nothing is read or created.
    static SpecialDayStore forAppGroup(const QString& appGroup);

    // The days, in file order; the empty list for a missing or unreadable file. Never fails.
    QList<SpecialDay> load() const;
    // The days with how the read went.
    Loaded read() const;
    // Writes the whole list, replacing the file. Without a file address: the no-such-file
    // error, the disk untouched. A file that does not read whole is first moved aside
    // ("days.unreadable-<time>.json" beside it).
    Result<void> save(const QList<SpecialDay>& days) const;

    // The days of file bytes (the empty list on any failure) and the bytes of a list:
    // {"days":[...]}, no white space, sorted keys, "/" written as "\/".
    static QList<SpecialDay> decode(const QByteArray& bytes);
    static Result<QByteArray> encode(const QList<SpecialDay>& days);
    // The days of file bytes with whether every part of them was read.
    static Loaded decodeReporting(const QByteArray& bytes);
};

// The list of special days the application last loaded, for code that must not read the
// file. Reading copies it and assigning replaces it, both under one lock. Pages being made
// get their days passed explicitly; this list is never swapped around a page save.
namespace SpecialDayList {
QList<SpecialDay> current();
void setCurrent(const QList<SpecialDay>& days);
}  // namespace SpecialDayList
