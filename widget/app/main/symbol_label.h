// Labels made of a title and a symbol of the symbol table: the symbol's picture as the icon and
// the translated title as the text (the key itself when no translation exists). How the two are
// arranged is up to the button, menu entry or row that shows them.
#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;
class QColor;

struct SymbolLabel {
    QIcon icon;
    QString text;
};

// The symbol drawn at `points` in the colour, as an icon; empty for an unknown symbol.
QIcon symbolIcon(const QString& symbol, const QColor& color, double points = 16);
// The label of `title` (a translation key, context "Localizable") with the symbol in the colour.
SymbolLabel symbolLabel(const char* title, const QString& symbol, const QColor& color);
// Puts the label on the button, in the button's text colour.
void applySymbolLabel(QAbstractButton& button, const char* title, const QString& symbol);
