// Marking one to-do done or not done in iCalendar text, and the locked, atomic rewrite of an
// iCalendar file that holds it.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QByteArray>
#include <QString>

// The text with the VTODO of this UID (the one without RECURRENCE-ID) marked: done sets
// STATUS:COMPLETED, COMPLETED (UTC) and PERCENT-COMPLETE:100; not done sets STATUS:NEEDS-ACTION
// and removes COMPLETED and PERCENT-COMPLETE. DTSTAMP and LAST-MODIFIED become `now`. Every
// other component and property is kept. "unreadable" when the text does not parse or has lines
// libical cannot read, "notFound" when it holds no such to-do.
Result<QByteArray> withTodoCompletion(const QByteArray& ical, const QString& uid, bool completed, Instant now,
                                      const QString& calendarItemIdentifier);

// Rewrites the file under an exclusive lock on the file itself: the bytes are read again under
// the lock (never taken from a parse cache), a file that does not parse is left alone, and the
// new bytes replace it atomically with its permissions kept. "readOnly" when the file or its folder cannot be written.
Result<void> writeTodoCompletion(const QString& path, const QString& uid, bool completed, Instant now,
                                 const QString& calendarItemIdentifier, const QString& listTitle);
