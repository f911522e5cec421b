/*
 * Lays out a row of widgets in the form fixed at construction, and in the scrolling form brings
 * one of them to the middle. The target index can arrive before or after the strip is shown:
 * `scrollTo_` holds it, the first show starts a one-time delayed scroll, and later changes scroll
 * right away. Both routes go through `centre`, which also emits the signal.
 */
#include "widget/traykit/controls/swatch_strip.h"

#include "widget/traykit/controls/swatch.h"
#include "widget/traykit/scrolling/scroll_tracking.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>


namespace traykit {

namespace {

constexpr int initialScrollDelayMs = 250;
constexpr int firstScrolledIndex = 3;

}  // namespace

// Seven or more scroll whatever `start` says; below that `start` picks the form. Six with `start`
// are packed, six without are spread.
SwatchStrip::Form SwatchStrip::formFor(int count, bool start) {
    if (count >= 7) return Form::scrolling;
    return start ? Form::packed : Form::spread;
}

double SwatchStrip::diameterFor(int count, bool start) {
    // Six spread tiles at 58 plus 8 of padding would need 396; at 48 they need 336.
    return formFor(count, start) == Form::spread && count == 6 ? 48 : Swatch::defaultDiameter;
}

SwatchStrip::SwatchStrip(int count, bool start, std::optional<int> scrollTo, const QList<QWidget*>& swatches,
                         QWidget* parent)
    : QWidget(parent), count_(count), start_(start), scrollTo_(scrollTo), form_(formFor(count, start)),
      swatches_(swatches) {
    // Sized before any layout work, because the row's size hint below fixes the area's height.
    for (QWidget* swatch : swatches_)
        if (auto* s = qobject_cast<Swatch*>(swatch)) s->setDiameter(diameter());
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    switch (form_) {
    case Form::scrolling: {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        // The row's 4-point inset on the sides reaches the strip's edges (the area is 4 wider each
        // way), so only the top and bottom keep it here.
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(10);
        for (int i = 0; i < swatches_.size(); ++i) {
            layout->addWidget(swatches_[i], 0, Qt::AlignTop);
            // Each swatch is known to the area by its index.
            setScrollIdentity(swatches_[i], i);
            new ScrolledAwayHider(swatches_[i]);
        }
        scrollArea_ = new QScrollArea(this);
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea_->setStyleSheet(QStringLiteral("background: transparent"));
        // The row is handed over once its layout is filled. The area does not resize it, so
        // `adjustSize` gives it its full width, and the fixed height leaves nothing to scroll
        // vertically.
        scrollArea_->setWidget(row);
        row->adjustSize();
        scrollArea_->setFixedHeight(row->sizeHint().height());
        new ScrollViewportTracker(scrollArea_);
        outer->addWidget(scrollArea_);
        break;
    }
    case Form::packed:
        outer->setContentsMargins(2, 4, 2, 4);
        outer->setSpacing(14);
        for (QWidget* swatch : swatches_) outer->addWidget(swatch, 0, Qt::AlignTop);
        outer->addStretch(1);
        break;
    case Form::spread:
        outer->setContentsMargins(0, 4, 0, 4);
        for (QWidget* swatch : swatches_) outer->addWidget(swatch, 1, Qt::AlignTop | Qt::AlignHCenter);
        break;
    }
}

void SwatchStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Indexes 0 to 2 stay where they are; the opening scroll starts at index 3.
    if (form_ != Form::scrolling || !scrollTo_ || *scrollTo_ < firstScrolledIndex) return;
    // The timer is the strip's child, so it ends with the strip.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Reads `scrollTo_` when it fires, so a change or a reset during the 250 ms delay counts.
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        if (scrollTo_) centre(*scrollTo_, false);
    });
    timer->start(initialScrollDelayMs);
}

void SwatchStrip::setScrollTo(std::optional<int> index) {
    if (index == scrollTo_) return;
    scrollTo_ = index;
    if (index && form_ == Form::scrolling && shown_) centre(*index, true);
}

void SwatchStrip::centre(int index, bool animated) {
    if (!scrollArea_ || index < 0 || index >= swatches_.size()) return;
    // Applies pending layout changes first, so positions are up to date when the reveal is worked
    // out.
    if (QLayout* l = layout()) l->activate();
    // The swatches carry their index as scroll identity, so the area's reveal handle finds them.
    if (const std::optional<VisualScrollReveal> reveal = visualScrollReveal(swatches_[index]))
        reveal->reveal(index, animated);
    Q_EMIT scrolledTo(index);
}

}  // namespace traykit
