// The tray shell's height rules and its header swipe, as pure functions.
#pragma once

#include <QList>

#include <optional>

namespace traykit {

// The most height the content may take: room − (header + 42), room − 100 before the header is
// measured; never below 120.
double trayContentRoom(double room, std::optional<double> headerHeight);

// The scroll area's height: the content (260 before it is measured) when it fits within the room
// plus 1, else cut at the largest part end not above the room when that lies within 48 of it,
// else the room.
double trayScrollHeight(std::optional<double> contentHeight, double contentRoom, const QList<double>& partEnds);

// What a header swipe with this total translation asks of the host: full height (true), normal
// (false) or nothing. Mostly vertical drags only; ±24 is strict; `full` is read once, at the end.
std::optional<bool> traySwipeRequest(double dx, double dy, bool full);

}  // namespace traykit
