/*
 * Holds the library's decisions as functions of their arguments, with no state of their own.
 * MacLibraryView filters its entries with shownWidgets, steps its selection with moved and takes
 * its texts from here; moved has to be given the column count on screen, or up and down leave the
 * column.
 */
#include "widget/app/library/library_rules.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace library {

QString title(const LibraryWidget& widget) {
    if (const auto* chat = std::get_if<Chat>(&widget.entry)) return chat->title;
    return std::get<LibraryWidget::Page>(widget.entry).page.name;
}

QList<LibraryWidget> shownWidgets(const QList<LibraryWidget>& widgets, const QString& search) {
    if (search.isEmpty()) return widgets;
    const QString folded = search.toCaseFolded();
    QList<LibraryWidget> shown;
    for (const LibraryWidget& widget : widgets)
        if (title(widget).toCaseFolded().contains(folded)) shown.append(widget);
    return shown;
}

int adaptiveColumns(double width, double minimum, double spacing) {
    // The last column has no gap after it, so one spacing is added to the width: 794 + 22 = 816 is
    // 3 × 272 and gives 3 columns, 793 gives 2. A width below the minimum still gives 1.
    return std::max(1, int(std::floor((width + spacing) / (minimum + spacing))));
}

int columns(double width) { return adaptiveColumns(width, minimumColumn, columnSpacing); }

std::optional<qsizetype> moved(std::optional<qsizetype> selected, qsizetype count, Move move, int columns) {
    if (count == 0) return std::nullopt;
    if (!selected || *selected < 0 || *selected >= count) return 0;
    const qsizetype step = move == Move::left || move == Move::right ? 1 : columns;
    const qsizetype sign = move == Move::left || move == Move::up ? -1 : 1;
    // Past either end the move stops at the last or first entry: of 5 entries in 3 columns, down
    // from 3 aims at 6 and lands on 4.
    return std::clamp<qsizetype>(*selected + sign * step, 0, count - 1);
}

QString countText(qsizetype count) {
    if (count == 0) return {};
    if (count == 1) return QCoreApplication::translate("Localizable", "1 widget");
    return QCoreApplication::translate("Localizable", "%n widgets", nullptr, int(count));
}

QString deleteTitle(const QString& title) {
    return QStringLiteral("Delete \u201C") + title + QStringLiteral("\u201D?");
}

QString deleteMessage(qsizetype placedCount) {
    if (placedCount <= 0) return QCoreApplication::translate("Localizable", "This can't be undone.");
    // %2 carries the noun's ending and the verb together, since both change with the count.
    return QCoreApplication::translate("Localizable", "%1 desktop widget%2 it; they'll ask you to pick another.")
        .arg(placedCount)
        .arg(placedCount == 1 ? QStringLiteral(" shows") : QStringLiteral("s show"));
}

// The leading :: picks the global function over this one of the same name.
QString sizeName(HTMLWidgetSize size) { return ::sizeName(size); }

}  // namespace library
