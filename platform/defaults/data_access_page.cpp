/*
 * Passes a request for the page to the installed handler, which opening and installing share
 * through one function-local static.
 */
#include "platform/defaults/data_access_page.h"

#include "platform/foundation/logging.h"

#include <atomic>

namespace {

WIDGET_LOGGING_CATEGORY(lcAccess, "access")

DataAccessPageHandler& installedHandler() {
    static DataAccessPageHandler handler;
    return handler;
}

}  // namespace

void openDataAccessPage(const QString& kind) {
    if (const DataAccessPageHandler& handler = installedHandler()) {
        handler(kind);
        return;
    }
    static std::atomic_bool logged = false;
    // exchange returns the former value, so only the first call without a handler logs.
    if (!logged.exchange(true)) qCInfo(lcAccess) << "no data-access page to open";
}

void setDataAccessPageHandler(DataAccessPageHandler handler) { installedHandler() = std::move(handler); }
