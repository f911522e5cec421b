/*
 * Paints a square symbol tile and builds a row that sets a compact tile before a title. The tile's
 * measures come from its compact flag, which is set once at construction, so its size is fixed
 * there. The tile looks its colours up each time it paints and needs just a repaint when the
 * appearance changes; the row keeps its title colour in the label's palette and has to set it
 * again.
 */
#include "widget/traykit/library/library_symbol.h"

#include "platform/appearance/system_appearance.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"

#include <QBrush>
#include <QGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace traykit {

LibrarySymbol::LibrarySymbol(const QString& name, bool compact, QWidget* parent)
    : QWidget(parent), name_(name), compact_(compact) {
    setFixedSize(int(side()), int(side()));
    setAccessibility(this, accessibilityHidden());
    repaintOnAppearanceChange(this);
}

void LibrarySymbol::paintEvent(QPaintEvent*) {
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(bounds, cornerRadius()), QBrush(EditorTheme::accentWash()));
    paintSymbolFilled(painter, name_, u"semibold", symbolPoints(), bounds.center(),
                      QBrush(EditorTheme::accentGradient()));
    // The hairline goes on last so that the wash and the symbol cannot cover it.
    strokeInside(painter, bounds, cornerRadius(), 0.5, currentLibraryColors().hairline);
}

LibraryActionLabel::LibraryActionLabel(const QString& title, const QString& symbol, QWidget* parent)
    : QWidget(parent), tile_(new LibrarySymbol(symbol, true, this)), title_(new QLabel(title, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(textStyleFont(TextStyle::subheadline, QFont::Medium));
    row->addWidget(tile_, 0, Qt::AlignVCenter);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    // The signal reports later changes, so the first colours are set by hand.
    applyColors();
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &LibraryActionLabel::applyColors);
}

// The title in the primary ink of the appearance.
void LibraryActionLabel::applyColors() {
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, EditorTheme{libraryDark()}.ink());
    title_->setPalette(palette);
}

}  // namespace traykit
