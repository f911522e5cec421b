/*
 * Shows a name tag as a widget, either as a plain pill or as a breadcrumb with clickable chips.
 * breadcrumbLayout is the single source of positions: the content size, the chips' hit areas and
 * the painting each call it with the same pill, which keeps clicks and drawing aligned. setPill
 * stores the pill, resizes the widget and rebuilds the chip children; placePill then moves it. A
 * click on a chip goes to the pill's `pick` callback, and pickTagPart is the function that turns
 * such a pick into a selection.
 */
#include "widget/canvas/marks/tag_pill.h"

#include "widget/canvas/marks/selection_outline.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

using traykit::EditorTheme;

// One laid-out item of a breadcrumb, in the pill's own coordinates.
struct Item {
    QRectF rect;
    QString text;
    // A chip for an ancestor part, else plain text.
    bool chip = false;
    bool separator = false;
    // Index into the pill's parts; a separator carries the index of the part that follows it.
    qsizetype part = 0;
};

// An ancestor chip's hit area: a click inside it picks the part.
class TagChip : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> choose;

protected:
    // Accepting the press keeps it from passing on to the parent and brings the matching release
    // to this chip.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A release outside the chip does nothing, so a press can be called off by dragging away.
        if (rect().contains(event->position().toPoint()) && choose) choose();
    }
};

struct Layout {
    QSizeF size;
    QList<Item> items;
};

// Walks the parts once with a running position. On one line, a chip title of 30, a separator of 5
// and a last title of 40 go like this: the chip spans 3 to 41, the separator starts at 43, the
// title at 50 and ends at 90, and the pill is 97 wide.
Layout breadcrumbLayout(const TagPill& pill) {
    const QFont font = tagFont();
    const double line = tagLineHeight(font);
    const double separator = tagTextWidth(QStringLiteral("›"), font);
    const qsizetype n = pill.parts.size();
    Layout layout;
    double x = 3;
    double y = pill.stacked ? 3 : 2;
    double widest = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const TagPart& part = pill.parts[i];
        // The last part is never a chip, and neither is a part without an id, as there would be
        // nothing to pick.
        const bool chip = i < n - 1 && part.id.has_value();
        const double height = chip ? line + 2 : line;
        double rowX = pill.stacked ? 3 : x;
        double rowHeight = line + (chip ? 2 : 0);
        if (!pill.stacked && i > 0) rowX += 2;
        if (i >= 1) {
            // In a stack each row starts at 3 again; separators, and a first row without a chip,
            // are moved in by 4 more.
            const double lead = pill.stacked ? 4 : 0;
            layout.items.append({QRectF(rowX + lead, y + (rowHeight - line) / 2, separator, line), QStringLiteral("›"),
                                 false, true, i});
            rowX += lead + separator + 2;
        }
        const double width = tagTextWidth(part.title, font);
        if (chip) {
            layout.items.append({QRectF(rowX, y + (rowHeight - height) / 2, width + 8, height), part.title, true, false, i});
            rowX += width + 8;
        } else {
            const double lead = pill.stacked && i == 0 ? 4 : 0;
            const double trail = pill.stacked ? 4 : 0;
            layout.items.append({QRectF(rowX + lead, y + (rowHeight - line) / 2, width, line), part.title, false, false, i});
            rowX += lead + width + trail;
        }
        widest = std::max(widest, rowX);
        if (pill.stacked) y += rowHeight;
        else x = rowX;
    }
    if (pill.stacked) {
        layout.size = QSizeF(widest + 7, y + 3);
    } else {
        double tallest = line;
        for (const Item& item : layout.items) tallest = std::max(tallest, item.rect.height());
        layout.size = QSizeF(x + 7, tallest + 4);
        // The tallest item is known only after the loop, so a single line is centred in a second
        // pass. With a line of 15 and a chip of 17, the chip's top is 2, plain text starts at 3
        // and the pill is 21 high.
        for (Item& item : layout.items) item.rect.moveTop(2 + (tallest - item.rect.height()) / 2);
    }
    return layout;
}

}  // namespace

QSizeF tagPillContentSize(const TagPill& pill) {
    if (!pill.isBreadcrumb()) return plainPillSize(pill.tag);
    return breadcrumbLayout(pill).size;
}

TagPillView::TagPillView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // The pill itself stays silent for assistive tools; its chips announce themselves as buttons.
    traykit::setAccessibility(this, traykit::accessibilityHidden());
}

void TagPillView::setPill(TagPill pill) {
    pill_ = std::move(pill);
    const QSizeF size = tagPillContentSize(pill_);
    const QMarginsF m = margins();
    resize(int(std::ceil(size.width() + m.left() + m.right())), int(std::ceil(size.height() + m.top() + m.bottom())));
    rebuildChips();
    update();
}

// Takes off the margins so that the pill, not the widget, lands on the spot: a pill at 100, 50
// puts the widget at 95, 37. Widgets sit on whole points, so the result is rounded.
void TagPillView::placePill(const QRectF& pillRect) {
    move(int(std::lround(pillRect.x() - margins().left())), int(std::lround(pillRect.y() - margins().top())));
}

void TagPillView::rebuildChips() {
    qDeleteAll(chips_);
    // The list must be emptied before the early return, or it would keep pointers to deleted
    // chips.
    chips_.clear();
    if (!pill_.isBreadcrumb()) return;
    const QMarginsF m = margins();
    for (const Item& item : breadcrumbLayout(pill_).items) {
        if (!item.chip) continue;
        const TagPart part = pill_.parts[item.part];
        auto* chip = new TagChip(this);
        chip->setObjectName(QStringLiteral("canvas.tag.parent.") + QString::number(item.part));
        // The hit area grows by the same 5 and 13 as margins(), so it stays inside the widget,
        // where a child can receive clicks. Change both together.
        const QRectF area = item.rect.translated(m.left(), m.top()).adjusted(-5, -13, 5, 13);
        chip->setGeometry(area.toAlignedRect());
        traykit::AccessibilityAction press{QStringLiteral("Press"), {}};
        // The part is captured by value, while `pick` is read from the pill at the time of the
        // click. Mouse and accessibility press share this one function.
        const auto choose = [this, part] {
            if (pill_.pick && part.id) pill_.pick(*part.id, part.list);
        };
        press.run = choose;
        traykit::setAccessibility(chip, {part.title,
                                         part.list ? QStringLiteral("Selects the whole list") : QStringLiteral("Selects it"),
                                         std::nullopt, traykit::AccessibilityTrait::button, false, {press}});
        chip->choose = choose;
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        chip->show();
        chips_.append(chip);
    }
}

void TagPillView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMarginsF m = margins();
    painter.translate(m.left(), m.top());
    if (!pill_.isBreadcrumb()) {
        paintPlainPill(painter, QRectF(QPointF(), plainPillSize(pill_.tag)), pill_.tag);
        return;
    }
    const Layout layout = breadcrumbLayout(pill_);
    const QRectF back(QPointF(), layout.size);
    painter.fillPath(pill_.stacked ? traykit::roundedPath(back, 8) : traykit::capsulePath(back),
                     QBrush(EditorTheme::accentStripe()));
    painter.setFont(tagFont());
    for (const Item& item : layout.items) {
        if (item.chip) {
            const QPainterPath capsule = traykit::capsulePath(item.rect);
            painter.fillPath(capsule, QColor(255, 255, 255, 61));
            traykit::strokeInside(painter, item.rect, -1, 0.75, QBrush(QColor(255, 255, 255, 153)));
        }
        painter.setPen(QColor(255, 255, 255, item.separator ? 204 : 255));
        painter.drawText(item.rect, Qt::AlignCenter | Qt::TextSingleLine, item.text);
    }
}

void pickTagPart(VisualEditorModel& editor, const QString& id, bool whole) {
    const std::optional<document::Layer> layer = document::layerWithID(id, editor.document().layers);
    // `whole` matters only for a list; for anything else, an id that is not found included, it is
    // ignored.
    if (layer && layer->kind == document::LayerKind::list) {
        editor.selectInList(id, whole);
        return;
    }
    editor.select(VisualEditorModel::Selection::layer(id), true);
}

}  // namespace canvas
