// The name tag as a view: the plain pill, or a breadcrumb of the layer's ancestors in one line
// or one part per line, whose ancestor chips select the ancestor when clicked.
#pragma once

#include "widget/canvas/geometry/tag_metrics.h"

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace canvas {

struct TagPill {
    QString tag;
    QList<TagPart> parts;
    bool stacked = false;
    std::function<void(const QString& id, bool whole)> pick;

    // The breadcrumb is drawn only with a pick and at least two parts.
    bool isBreadcrumb() const { return pick && parts.size() >= 2; }
};

// The pill's own size, laid out as drawn.
QSizeF tagPillContentSize(const TagPill& pill);

// A `TagPill` in a widget sized to it, with room around it for the chips' grown hit areas
// (`margins`); each ancestor chip is a child "canvas.tag.parent.<i>" that takes clicks.
class TagPillView : public QWidget {
    Q_OBJECT
public:
    explicit TagPillView(QWidget* parent = nullptr);

    void setPill(TagPill pill);
    const TagPill& pill() const { return pill_; }
    // Places the pill's own rectangle at that spot of the parent.
    void placePill(const QRectF& pillRect);
    static QMarginsF margins() { return {5, 13, 5, 13}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildChips();

    TagPill pill_;
    QList<QWidget*> chips_;
};

// Selects the clicked part: a list with `selectInList`, anything else with `select`.
void pickTagPart(VisualEditorModel& editor, const QString& id, bool whole);

}  // namespace canvas
