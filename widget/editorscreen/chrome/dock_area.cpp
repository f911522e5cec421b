/*
 * Builds the dock under the canvas and the two buttons that open and fold the layers tray.
 * DockArea listens to the model, and its refresh() compares a text key of what should show with
 * the key of what was last built, replacing the widgets when they differ. While layers are being
 * picked a PickBar takes the whole column; otherwise it can hold a page strip, a hint and a
 * DockBar. These bars are snapshots that take their content at construction, so a change reaches
 * them through a rebuild. LayersBar and LayersFold pass true or false to the context's
 * setLayersOpened.
 */
#include "widget/editorscreen/chrome/dock_area.h"

#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/chrome/chrome_seams.h"
#include "widget/editorscreen/chrome/dock_area_rules.h"
#include "widget/editorscreen/chrome/dock_tools.h"
#include "widget/editorscreen/chrome/glass_label.h"
#include "widget/traykit/chrome/dock_tool.h"
#include "widget/traykit/controls/tray_small_button.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/traykit/style/tray_glass.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace editorscreen {

namespace {

using traykit::EditorTheme;
using traykit::TextStyle;

// The label lets mouse events through, so a press on the words reaches the widget behind them.
QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

DockBar::DockBar(const QSharedPointer<VisualEditorModel>& editor, const Panel& panel, EditorLayout layout,
                 bool gridAllowed, bool dark, QWidget* parent)
    : QWidget(parent), dark_(dark) {
    setObjectName(QStringLiteral("editor.dockBar"));
    const QList<Tool> tools = dockTools(editor, panel, layout);
    // The form decides between grid and row and how compact each tool is, so it is worked out
    // before any button is made.
    const DockBarForm form = dockBarForm(layout, gridAllowed, tools.size());
    grid_ = form.grid;
    QSet<QString> seen;
    QList<traykit::DockTool*> buttons;
    for (const Tool& tool : tools) {
        // The first tool with an id wins and later ones with that id are skipped, so no two
        // buttons in the bar share an id.
        if (seen.contains(tool.id))
            continue;
        seen.insert(tool.id);
        traykit::DockTool::Fields fields{tool.title, tool.symbol, tool.style, tool.id, tool.value, tool.badge,
                                         tool.mark,  form.compact, form.tight, form.grid};
        buttons.append(new traykit::DockTool(fields, EditorTheme{dark}, tool.action, this));
    }
    if (grid_) {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(8);
        // Fills two columns from left to right: button 3 lands in row 1, column 1, and with five
        // buttons the last stands alone in row 2, column 0.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            grid->addWidget(buttons[i], int(i / 2), int(i % 2));
        // Equal stretch keeps the two columns the same width whatever their titles.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 7, 4, 7);
        row->setSpacing(0);
        for (traykit::DockTool* button : buttons)
            row->addWidget(button, 1, Qt::AlignTop);
    }
}

void DockBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    traykit::paintTrayGlass(painter, traykit::roundedPath(rect(), grid_ ? 30 : 34), dark_, true);
}

// Shows the count and place of the picked layers as they are now. It connects to no model signal:
// contentKey() includes the picked ids and the place line, so DockArea makes a new bar when either
// changes.
PickBar::PickBar(const QSharedPointer<VisualEditorModel>& editor, bool dark, QWidget* parent)
    : QWidget(parent), dark_(dark) {
    setObjectName(QStringLiteral("pick.bar"));
    setMinimumHeight(64);
    const EditorTheme theme{dark};
    auto* row = new QHBoxLayout(this);
    // 18 + 26 leaves 44 before the text; paintEvent() centres the symbol of size 20 at x = 28, so
    // it ends near 38.
    row->setContentsMargins(18 + 26, 0, 10, 0);  // the symbol is painted in the leading room
    row->setSpacing(10);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    QLabel* count = textLabel(pickedCountText(editor->picking().size()),
                              traykit::textStyleFont(TextStyle::subheadline, QFont::Bold), theme.ink(), this);
    count->setObjectName(QStringLiteral("pick.count"));
    QLabel* place = textLabel(pickPlaceLine(*editor), traykit::textStyleFont(TextStyle::caption), theme.secondaryInk(),
                              this);
    place->setObjectName(QStringLiteral("pick.place"));
    lines->addWidget(count);
    lines->addWidget(place);
    row->addLayout(lines);
    row->addStretch(1);
    // The buttons' actions hold the model weakly, so a press after the model is gone does nothing.
    const QWeakPointer<VisualEditorModel> weak = editor.toWeakRef();
    row->addWidget(new traykit::TraySmallButton(
        QStringLiteral("Cancel"), false, QStringLiteral("pick.cancel"),
        [weak] {
            if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
                model->setPicking({});
        },
        theme, this));
    row->addWidget(new traykit::TraySmallButton(
        QStringLiteral("Group them"), true, QStringLiteral("pick.group"),
        [weak] {
            if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
                groupPickedLayers(*model);
        },
        theme, this));
    // Joins both lines into one name, so a screen reader can announce the bar as a whole.
    setAccessibleName(count->text() + QStringLiteral(", ") + place->text());
}

void PickBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    traykit::paintTrayGlass(painter, traykit::roundedPath(rect(), 34), dark_, true);
    traykit::paintSymbol(painter, u"rectangle.3.group", u"semibold", 20, {18 + 10, height() / 2.0},
                         EditorTheme::accentPink());
}

DockArea::DockArea(QSharedPointer<VisualEditorModel> editor, ChromeContext context, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), context_(std::move(context)) {
    setObjectName(QStringLiteral("editor.dockArea"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    VisualEditorModel* model = editor_.data();
    // The list is broad because a signal costs little here: refresh() rebuilds nothing while the
    // key stays the same.
    for (auto signal : {&VisualEditorModel::selectionChanged, &VisualEditorModel::pathChanged,
                        &VisualEditorModel::pickingChanged, &VisualEditorModel::documentChanged,
                        &VisualEditorModel::editingPageChanged, &VisualEditorModel::inspectorTabChanged,
                        &VisualEditorModel::showGuidesChanged, &VisualEditorModel::sampleDataChanged,
                        &VisualEditorModel::previewChanged, &VisualEditorModel::appearanceChanged,
                        &VisualEditorModel::coachStepChanged, &VisualEditorModel::tryingChanged,
                        &VisualEditorModel::recordingChanged})
        connect(model, signal, this, &DockArea::refresh);
    rebuild();
}

// Also the way in for changes of the context, such as the panel or shortness, which have no signal
// connected here. Keeping equal content spares the widgets, with their hover and press state, from
// being replaced under the pointer.
void DockArea::refresh() {
    if (contentKey() != key_)
        rebuild();
}

// Joins the values that decide what rebuild() makes. Something new that changes the dock's content
// must be added here too, or refresh() will keep the old widgets.
QString DockArea::contentKey() const {
    const Panel panel = context_.panel();
    const EditorLayout layout = context_.layout();
    QStringList parts{panelKey(panel), QString::number(int(layout)), QString::number(context_.isShort()),
                      QString::number(context_.shortColumn()), QString::number(context_.isDark())};
    // Mirrors the early return in rebuild(): while picking, hints and tools are not shown, so
    // their changes must not replace the bar.
    if (!editor_->picking().isEmpty()) {
        parts << editor_->picking() << pickPlaceLine(*editor_);
        return parts.join(u'|');
    }
    if (const std::optional<Hint> hint = dockHint(*editor_, panel, layout))
        parts << hint->text;
    // Notes whether the strip shows, not what it holds, so a change inside the strip does not
    // rebuild the dock.
    parts << QString::number(pageStripShown(*editor_, panel)) << QString::number(dockBarShown(*editor_));
    // A missing badge is written as -1, which keeps it apart from a badge of 0.
    for (const Tool& tool : dockTools(editor_, panel, layout))
        parts << tool.id + tool.title + tool.symbol + QString::number(int(tool.style)) + tool.value.value_or("") +
                     QString::number(tool.badge.value_or(-1)) + tool.mark.value_or("");
    return parts.join(u'|');
}

void DockArea::rebuild() {
    // Stored before the early returns below, so the key matches the dock even when it ends up
    // empty.
    key_ = contentKey();
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once because deleteLater() waits for the event loop, and the old bar would
            // otherwise show together with the new one. Deletion has to wait, as a rebuild can
            // start from a click on a button inside the very bar being replaced.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const Panel panel = context_.panel();
    const EditorLayout layout = context_.layout();
    const bool dark = context_.isDark();
    // Checked before dockAreaShown(), so the pick bar appears even where the panel or a short
    // screen would leave the dock empty.
    if (!editor_->picking().isEmpty()) {
        column_->addWidget(new PickBar(editor_, dark, this));
        updateGeometry();
        return;
    }
    if (!dockAreaShown(panel, context_.isShort())) {
        updateGeometry();
        return;
    }
    // Until the seam is installed the strip is left out, even when the rule says it shows.
    if (pageStripShown(*editor_, panel) && chromeSeams().pageStrip)
        column_->addWidget(chromeSeams().pageStrip(editor_, this));
    // Shared by both arrangements: the hint goes above the bar normally and below it in split, and
    // the order of the calls sets its place in the column.
    const auto addHint = [&] {
        if (const std::optional<Hint> hint = dockHint(*editor_, panel, layout)) {
            GlassLabel::Look look{traykit::textStyleFont(TextStyle::footnote, QFont::Medium), 14, 0, 32};
            column_->addWidget(new GlassLabel(QStringLiteral("editor.hint"), hint->symbol, hint->text, look, dark, this),
                               0, Qt::AlignHCenter);
        }
    };
    const bool split = layout == EditorLayout::split;
    if (!split)
        addHint();
    // The grid is allowed in split when the column is not short; dockBarForm() makes the final
    // choice.
    if (dockBarShown(*editor_))
        column_->addWidget(new DockBar(editor_, panel, layout, split && !context_.shortColumn(), dark, this));
    if (split)
        addHint();
    // Tells the parent layout that the size hint may have changed, as on the early returns above.
    updateGeometry();
}

// The appearance is read once, at construction. The action keeps its own copy of setLayersOpened,
// so it does not depend on the context object, and an empty callback makes a press do nothing.
LayersBar::LayersBar(ChromeContext context, QWidget* parent) : PressButton(EditorTheme{context.isDark()}, parent) {
    setObjectName(QStringLiteral("editor.layersBar"));
    setAccessibleName(QStringLiteral("Layers"));
    setAccessibleDescription(QStringLiteral("Shows the list of layers"));
    setFixedHeight(54);
    setAction([set = context.setLayersOpened] {
        if (set)
            set(true);
    });
}

void LayersBar::paintFace(QPainter& painter) {
    const EditorTheme theme = this->theme();
    // Radius 27 is half the fixed height of 54, which makes the ends full half circles.
    traykit::paintTrayGlass(painter, traykit::roundedPath(rect(), 27), theme.dark, true);
    const double centreY = height() / 2.0;
    traykit::paintSymbol(painter, u"square.3.layers.3d", u"semibold", 18, {20 + 9, centreY}, EditorTheme::accentPink());
    painter.setFont(traykit::textStyleFont(TextStyle::headline));
    painter.setPen(theme.ink());
    // The text starts at 48: a margin of 20, the symbol's 18 and a gap of 10.
    painter.drawText(QRectF(20 + 18 + 10, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Layers"));
    // Laid out from the right edge: at width 300 the chevron is centred at 274, and "Show" ends at
    // 258, past half the chevron's 12 and a gap of 10.
    const double chevronX = width() - 20 - 6;
    traykit::paintSymbol(painter, u"chevron.down", u"semibold", 12, {chevronX, centreY},
                         theme.dark ? QColor(255, 255, 255, 107) : QColor(0x3C, 0x3C, 0x43, 128));
    painter.setFont(traykit::textStyleFont(TextStyle::subheadline, QFont::Medium));
    painter.setPen(theme.secondaryInk());
    painter.drawText(QRectF(0, 0, chevronX - 6 - 10, height()), Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("Show"));
}

// The counterpart of LayersBar: the same copied callback, called with false.
LayersFold::LayersFold(ChromeContext context, QWidget* parent) : PressButton(EditorTheme{context.isDark()}, parent) {
    setObjectName(QStringLiteral("editor.layersFold"));
    setAccessibleName(QStringLiteral("Hide layers"));
    setFixedSize(36, 36);
    setAction([set = context.setLayersOpened] {
        if (set)
            set(false);
    });
}

void LayersFold::paintFace(QPainter& painter) {
    // On the fixed 36 by 36 square the capsule comes out as a circle.
    traykit::paintTrayGlass(painter, traykit::capsulePath(rect()), theme().dark, false);
    traykit::paintSymbol(painter, u"chevron.up", u"bold", 13, QRectF(rect()).center(), theme().secondaryInk());
}

}  // namespace editorscreen
