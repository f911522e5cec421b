/*
 * Turns symbol names into coloured icons and pairs them with translated titles for buttons.
 */
#include "widget/app/main/symbol_label.h"

#include "platform/symbols/symbol_pictures.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QPixmap>

QIcon symbolIcon(const QString& symbol, const QColor& color, double points) {
    const QImage picture = symbols::render(symbol, u"regular", 0, points, 2, color);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

SymbolLabel symbolLabel(const char* title, const QString& symbol, const QColor& color) {
    return SymbolLabel{symbolIcon(symbol, color), QCoreApplication::translate("Localizable", title)};
}

// The colour is read from the palette once, so the icon keeps it when the palette changes later;
// call this again to redraw it.
void applySymbolLabel(QAbstractButton& button, const char* title, const QString& symbol) {
    const SymbolLabel label = symbolLabel(title, symbol, button.palette().color(QPalette::ButtonText));
    button.setIcon(label.icon);
    button.setText(label.text);
}
