// The application's own data-access page, where the user gives or takes back the grants of
// `AccessGrants`: every "Settings" button of a data source opens it at one kind. The settings
// screens install the handler that shows the page; with none installed, opening logs once and
// does nothing.
#pragma once

#include <QString>

#include <functional>

using DataAccessPageHandler = std::function<void(const QString& kind)>;

// Opens the page at the kind (`AccessGrants::calendarKind` and its siblings).
void openDataAccessPage(const QString& kind);
// The handler that shows the page; an empty one removes it.
void setDataAccessPageHandler(DataAccessPageHandler handler);
