/*
 * Builds the toolbar's controls once and sends their presses to the screen, which does the work.
 * What they show is read back from the screen's model by refresh(), which the screen calls when
 * the model changes and setBusy() calls after storing its flag. The size pills are the exception
 * to building once: pillState() takes a snapshot of what they depend on, and they are rebuilt only
 * when it differs from the one last shown.
 */
#include "widget/editorscreen/frame/editor_toolbar.h"

#include "platform/foundation/raw_text.h"
#include "platform/symbols/symbol_pictures.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"
#include "widget/traykit/chrome/size_pill.h"
#include "widget/traykit/style/editor_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QToolButton>

namespace editorscreen {

namespace {

// A picture that can't be rendered gives an empty icon, so a button still has its text to show.
QIcon symbolIcon(const char* name, const QColor& color) {
    const QImage picture = symbols::render(QString::fromLatin1(name), QStringLiteral("regular"), 0, 16, 2, color);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

// The button has no parent yet; adding it to the toolbar hands over its ownership. The name serves
// as the object name, not as shown text.
QToolButton* toolButton(const char* name, const QString& text, const QString& help) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(help);
    button->setAutoRaise(true);
    return button;
}

// Two of these stand around the pills and share the free width, which holds the pills between the
// two ends.
QWidget* expandingSpacer() {
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

QWidget* fixedSpacer(int width) {
    auto* spacer = new QWidget;
    spacer->setFixedWidth(width);
    return spacer;
}

}  // namespace

// The pill row starts empty. The refresh() at the end fills it, so the screen must already have
// its editor when it creates the toolbar.
EditorToolbar::EditorToolbar(VisualWidgetEditorView& screen)
    : screen_(screen),
      cancel_(toolButton("editor.cancel", QStringLiteral("Cancel"), QString())),
      rename_(toolButton("editor.rename", QStringLiteral("Rename"), QStringLiteral("Rename this widget"))),
      subtitle_(new QLabel),
      pills_(new QWidget),
      pillRow_(new QHBoxLayout(pills_)),
      undo_(toolButton("editor.undo", QStringLiteral("Undo"), QStringLiteral("Undo (Ctrl+Z)"))),
      redo_(toolButton("editor.redo", QStringLiteral("Redo"), QStringLiteral("Redo (Ctrl+Shift+Z)"))),
      save_(new QPushButton(QStringLiteral("Save"))) {
    setObjectName(QStringLiteral("editor.toolbar"));
    setWindowTitle(QStringLiteral("Editor"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A main window lists its toolbars' toggle actions in its context menu; hiding this one keeps
    // the toolbar from being switched off there.
    toggleViewAction()->setVisible(false);

    subtitle_->setObjectName(QStringLiteral("editor.subtitle"));
    subtitle_->setTextFormat(Qt::PlainText);
    pills_->setObjectName(QStringLiteral("editor.sizePills"));
    pillRow_->setContentsMargins(6, 0, 6, 0);
    pillRow_->setSpacing(7);
    pillRow_->setAlignment(Qt::AlignCenter);
    rename_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    undo_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    redo_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    save_->setObjectName(QStringLiteral("editor.save"));
    save_->setToolTip(QStringLiteral("Save the widget (Ctrl+S)"));
    QFont semibold = save_->font();
    semibold.setWeight(QFont::DemiBold);
    save_->setFont(semibold);
    // The object name contains a dot, which a style sheet would read as the start of a class
    // selector, hence the escape.
    save_->setStyleSheet(QStringLiteral("QPushButton#editor\\.save { background: %1; color: white; border: none;"
                                        " border-radius: 8px; padding: 5px 16px; }")
                             .arg(traykit::EditorTheme::accentPink().name(QColor::HexRgb)));

    addWidget(cancel_);
    addWidget(rename_);
    addWidget(fixedSpacer(8));
    addWidget(subtitle_);
    addWidget(expandingSpacer());
    addWidget(pills_);
    addWidget(expandingSpacer());
    addWidget(fixedSpacer(12));
    addWidget(undo_);
    addWidget(redo_);
    addWidget(fixedSpacer(12));
    addWidget(save_);

    connect(cancel_, &QToolButton::clicked, &screen_, &VisualWidgetEditorView::requestClose);
    connect(rename_, &QToolButton::clicked, &screen_, &VisualWidgetEditorView::beginRename);
    connect(undo_, &QToolButton::clicked, &screen_, &VisualWidgetEditorView::undoWithToast);
    connect(redo_, &QToolButton::clicked, &screen_, &VisualWidgetEditorView::redo);
    connect(save_, &QPushButton::clicked, &screen_, &VisualWidgetEditorView::startSave);
    refresh();
}

// Collects everything the pills' looks depend on. A field left out here would not trigger a
// rebuild when it changes.
EditorToolbar::PillState EditorToolbar::pillState() const {
    const VisualEditorModel& model = *screen_.editor();
    PillState state;
    state.dark = screen_.isDark();
    // The portrait extra large size lights no pill: `on` stays empty and equals no size.
    if (model.family() != HTMLWidgetSize::extraLargePortrait) state.on = model.family();
    // A document without a main size, or one naming no size, is built on medium.
    const std::optional<QString>& mainSize = model.document().mainSize;
    state.main = mainSize ? fromRawValue<HTMLWidgetSize>(*mainSize).value_or(HTMLWidgetSize::medium)
                          : HTMLWidgetSize::medium;
    // Without a look being edited this stays empty, and every flag below is false.
    std::optional<document::SizeLook> look;
    if (const std::optional<editor::EditingLook>& editing = model.editingLook())
        look = model.sizeLook(editing->look, editing->selection);
    // One flag per desktop size in the order of desktopSizes(); rebuildPills() finds them again by
    // index.
    for (HTMLWidgetSize size : desktopSizes()) state.inLook.append(look && look->sizes.contains(rawValue(size)));
    return state;
}

void EditorToolbar::rebuildPills(const PillState& state) {
    // A pill's own press may bring the change, so the old pills go on a later turn.
    while (QLayoutItem* item = pillRow_->takeAt(0)) {
        // Taking the item out of the layout leaves the pill a visible child of its holder, so it
        // is hidden at once and not left showing beside the new ones until its deletion.
        if (QWidget* pill = item->widget()) {
            pill->hide();
            pill->deleteLater();
        }
        delete item;
    }
    const QList<HTMLWidgetSize> sizes = desktopSizes();
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const HTMLWidgetSize size = sizes[i];
        auto* pill = new traykit::SizePill(size, state.on == size, state.main == size, state.inLook.value(i),
                                           traykit::EditorTheme{state.dark}, [screen = &screen_, size] {
                                               screen->switchSize(size);
                                           });
        pill->setToolTip(QStringLiteral("Show the ") + traykit::SizePill::sizeName(size).toLower() +
                         QStringLiteral(" widget"));
        pillRow_->addWidget(pill);
    }
    // Remembered so that refresh() can skip the rebuild while nothing about the pills has changed.
    shownPills_ = state;
}

// Undo and Redo need both a stack with entries and no running save. The icons are drawn again each
// time because their ink follows the theme.
void EditorToolbar::refresh() {
    const VisualEditorModel& model = *screen_.editor();
    subtitle_->setText(screen_.subtitle());
    undo_->setEnabled(!busy_ && !model.undoStack().isEmpty());
    redo_->setEnabled(!busy_ && !model.redoStack().isEmpty());
    const QColor ink = traykit::EditorTheme{screen_.isDark()}.ink();
    rename_->setIcon(symbolIcon("pencil", ink));
    undo_->setIcon(symbolIcon("arrow.uturn.backward", ink));
    redo_->setIcon(symbolIcon("arrow.uturn.forward", ink));
    const PillState state = pillState();
    // The first call finds no shown state and so builds the pills; later, a mere rename leaves
    // them alone.
    if (shownPills_ != state) rebuildPills(state);
}

void EditorToolbar::setBusy(bool busy) {
    busy_ = busy;
    // Disabling the holder disables its pills too, including those a rebuild adds while busy.
    for (QWidget* control : std::initializer_list<QWidget*>{cancel_, rename_, pills_}) control->setEnabled(!busy);
    refresh();
}

}  // namespace editorscreen
