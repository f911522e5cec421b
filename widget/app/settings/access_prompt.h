// The one question every store asks before it first reads personal data: a window-modal dialog
// over the active window, "Allow Widget Zindle to read …?" with "Allow" and "Don't Allow"
// (Escape). With no window on screen nothing is shown and the kind stays not asked.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class DeviceLocation;
class EventStore;
class PhotoLibrary;
namespace healthstore {
class HealthStore;
}

namespace AccessPrompt {

inline constexpr char objectName[] = "dataaccess.prompt";
inline constexpr char allowName[] = "dataaccess.prompt.allow";
inline constexpr char denyName[] = "dataaccess.prompt.deny";

// "Allow Widget Zindle to read your calendars?" and its siblings, for a kind of `AccessGrants`.
QString question(const QString& kind);
QString explanation();

// Asks about the kind: true allowed, false refused, none when no window is on screen or the
// window went away before an answer.
QCoro::Task<std::optional<bool>> ask(QString kind);

// Gives the question to these stores.
void install(EventStore& events, DeviceLocation& location, healthstore::HealthStore& health, PhotoLibrary& photos);
// Gives it to the application's stores.
void install();

}  // namespace AccessPrompt
