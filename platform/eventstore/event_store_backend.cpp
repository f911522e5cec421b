/*
 * Builds the errors the backends answer with, each a fixed code and a message. The message of
 * notFound carries the bare identifier; the other three put the given title or description into a
 * sentence.
 */
#include "platform/eventstore/event_store_backend.h"

namespace EventStoreErrors {
Error notFound(const QString& calendarItemIdentifier) {
    return Error(QStringLiteral("notFound"), QStringLiteral("reminder ") + calendarItemIdentifier);
}
Error readOnly(const QString& listTitle) {
    return Error(QStringLiteral("readOnly"), QStringLiteral("The list \u201C%1\u201D is read-only.").arg(listTitle));
}
Error unreadable(const QString& what) {
    return Error(QStringLiteral("unreadable"), QStringLiteral("Couldn't read %1.").arg(what));
}
Error writeFailed(const QString& what) {
    return Error(QStringLiteral("writeFailed"), QStringLiteral("Couldn't save %1.").arg(what));
}
}  // namespace EventStoreErrors
