// The widths of the pills that share a track: proportional shrinking when they do not fit, else
// a common share that the narrow pills grow to while wide pills keep their ideal width.
#pragma once

#include <QList>

#include <optional>

namespace traykit {

// Widths for an offered width (none: every pill at its ideal width).
QList<double> pillRowWidths(std::optional<double> offered, double spacing, const QList<double>& ideals);
// The row's width: the widths plus the gaps between them.
double pillRowWidth(const QList<double>& widths, double spacing);

}  // namespace traykit
