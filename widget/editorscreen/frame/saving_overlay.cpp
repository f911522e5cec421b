/*
 * Lays a widget that draws nothing itself over its parent, with a translucent card in the middle.
 * It starts hidden; cover() fits it to the parent, centres the card and raises it above its
 * siblings, and has to be called again whenever the parent's size changes.
 */
#include "widget/editorscreen/frame/saving_overlay.h"

#include "widget/traykit/style/editor_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

namespace editorscreen {

const QString SavingOverlay::label = QStringLiteral("Saving fonts\u2026");

namespace {

// The card: a rounded rectangle of corner radius 20 on a translucent ground, 22 points of padding.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 20, 20);
        QColor ground = traykit::currentEditorTheme().card();
        ground.setAlphaF(0.92f);
        painter.fillPath(path, ground);
    }
};

}  // namespace

SavingOverlay::SavingOverlay(QWidget* parent) : QWidget(parent), card_(new Card(this)) {
    setObjectName(QStringLiteral("editor.savingOverlay"));
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(22, 22, 22, 22);
    auto* busy = new QProgressBar;
    // An empty range makes the bar show endless activity in place of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    auto* text = new QLabel(label);
    text->setObjectName(QStringLiteral("editor.savingLabel"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(busy, 0, Qt::AlignCenter);
    layout->addWidget(text);
    // No layout manages the card within the overlay, so it takes its size here; cover() only moves
    // it.
    card_->adjustSize();
    hide();
}

void SavingOverlay::cover() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    // In an overlay 800 wide, a card 204 wide lands at x = (800 - 204) / 2 = 298.
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
    raise();
}

void SavingOverlay::paintEvent(QPaintEvent*) {}

}  // namespace editorscreen
