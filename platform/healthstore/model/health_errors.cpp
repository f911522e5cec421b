/*
 * Builds the store's errors as a code plus a sentence, which is fixed except for refused
 * arguments, where the caller supplies it. SQLite failures come in through fromSqlite, which
 * groups result codes by what went wrong and reuses the named errors where one fits. errorNumber
 * goes from an error's code text to its number, so rewording a sentence doesn't affect it.
 */
#include "platform/healthstore/model/health_errors.h"

#include <sqlite3.h>

namespace healthstore {
namespace errors {

Error authorizationNotDetermined() {
    return Error(QString::fromLatin1(authorizationNotDeterminedCode),
                 QStringLiteral("Health data of this kind hasn't been asked for yet."));
}

Error databaseInaccessible() {
    return Error(QString::fromLatin1(databaseInaccessibleCode), QStringLiteral("The health store can't be read right now."));
}

Error noData() { return Error(QString::fromLatin1(noDataCode), QStringLiteral("The health store has no data for this.")); }

Error queryFailed() {
    return Error(QString::fromLatin1(queryFailedCode), QStringLiteral("The health store couldn't answer the query."));
}

Error invalidArgument(QString sentence) { return Error(QString::fromLatin1(invalidArgumentCode), std::move(sentence)); }

Error fromSqlite(int resultCode) {
    // An extended result code keeps its primary code in the low byte, so the mask lets one case
    // cover its variants: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR. SQLITE_OK
    // would reach the default and come back as a failed query, so pass failures only.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
        return databaseInaccessible();
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Error(QStringLiteral("errorDatabaseDamaged"), QStringLiteral("The health store's file is damaged."));
    case SQLITE_FULL:
        return Error(QStringLiteral("errorDiskFull"), QStringLiteral("The disk is full, so the health store can't be written."));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Error(QStringLiteral("errorNotWritable"), QStringLiteral("The health store can't be written."));
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return Error(QStringLiteral("errorInvalidData"), QStringLiteral("The health store refused the data."));
    default:
        return queryFailed();
    }
}

}  // namespace errors

std::optional<int> errorNumber(const Error& error) {
    if (error.code == QLatin1String(errors::authorizationNotDeterminedCode)) return 5;
    if (error.code == QLatin1String(errors::databaseInaccessibleCode)) return 6;
    if (error.code == QLatin1String(errors::noDataCode)) return 11;
    return std::nullopt;
}

}  // namespace healthstore
