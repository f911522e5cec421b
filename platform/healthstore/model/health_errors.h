// The store's errors: foundation errors whose codes are the three case names readers test, each
// with its number, and fixed sentences for every other failure.
#pragma once

#include "platform/foundation/result.h"

#include <optional>

namespace healthstore {

namespace errors {
inline constexpr auto authorizationNotDeterminedCode = "errorAuthorizationNotDetermined";
inline constexpr auto databaseInaccessibleCode = "errorDatabaseInaccessible";
inline constexpr auto noDataCode = "errorNoData";
inline constexpr auto queryFailedCode = "errorQueryFailed";
inline constexpr auto invalidArgumentCode = "errorInvalidArgument";

// 5: "Health data of this kind hasn't been asked for yet."
Error authorizationNotDetermined();
// 6: "The health store can't be read right now."
Error databaseInaccessible();
// 11: "The health store has no data for this."
Error noData();
// "The health store couldn't answer the query."
Error queryFailed();
// A refused argument: the sentence says which.
Error invalidArgument(QString sentence);
// The error for an SQLite result code: busy, locked and I/O failures are error 6; the others
// fixed sentences.
Error fromSqlite(int resultCode);
}  // namespace errors

// 5, 6 or 11 for the three coded errors; none for any other.
std::optional<int> errorNumber(const Error& error);

}  // namespace healthstore
