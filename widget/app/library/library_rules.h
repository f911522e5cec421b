// The library screen's rules that do not depend on widgets: which entries a search shows, how
// many columns a width gives, where a key move lands, the texts of the header and of the delete
// confirmation, and the names of desktop sizes.
#pragma once

#include "widget/app/model/library_entries.h"
#include "widget/document/model/html_widget_size.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace library {

// Adaptive columns: 250 to 380 points wide, 22 apart; rows 26 apart.
inline constexpr double minimumColumn = 250;
inline constexpr double maximumColumn = 380;
inline constexpr double columnSpacing = 22;
inline constexpr double rowSpacing = 26;

// The title of an entry: the chat's title or the page's name.
QString title(const LibraryWidget& widget);
// The entries whose title contains the search text after case folding, in order; all for an
// empty text. The text is not trimmed.
QList<LibraryWidget> shownWidgets(const QList<LibraryWidget>& widgets, const QString& search);
// The columns an adaptive grid lays out: max(1, floor((width + spacing) / (minimum + spacing))).
int adaptiveColumns(double width, double minimum, double spacing);
// The library grid's: max(1, floor((width + 22) / 272)).
int columns(double width);

enum class Move : std::uint8_t { left, right, up, down };
// The position a move selects among `count` shown entries: the first when nothing shown is
// selected, else the old one plus the step (1 or `columns`) clamped to the list; none while
// nothing is shown.
std::optional<qsizetype> moved(std::optional<qsizetype> selected, qsizetype count, Move move, int columns);

// "1 widget", "<n> widgets", empty for none.
QString countText(qsizetype count);
// "Delete “<title>”?".
QString deleteTitle(const QString& title);
// "<n> desktop widget[ shows|s show] it; they'll ask you to pick another." when placed widgets
// show the page, else "This can't be undone.".
QString deleteMessage(qsizetype placedCount);
// "Small", "Medium", "Large", "Extra Large" for both extra-large sizes.
QString sizeName(HTMLWidgetSize size);

}  // namespace library
