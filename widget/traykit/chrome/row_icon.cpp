/*
 * A symbol button that leaves clicks and the press animation to PressButton and supplies just the
 * face. The label serves as both tooltip and accessible name, since the face shows no text.
 */
#include "widget/traykit/chrome/row_icon.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/symbol_paint.h"

#include <QPainter>

namespace traykit {

RowIcon::RowIcon(const QString& symbol, const QString& label, const QString& id, std::optional<QString> hint,
                 bool enabled, EditorTheme theme, std::function<void()> action, QWidget* parent)
    : PressButton(theme, parent), symbol_(symbol) {
    setObjectName(id);
    setFixedSize(34, 34);
    setEnabled(enabled);
    setToolTip(label);
    setAction(std::move(action));
    setAccessibility(this, accessible(label, AccessibilityTrait::button, hint.value_or(QString())));
}

void RowIcon::paintFace(QPainter& painter) {
    // The painter lives for one paint event, so the opacity needs no resetting.
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
    paintSymbol(painter, symbol_, u"semibold", 15, QRectF(rect()).center(), theme().ink());
}

}  // namespace traykit
