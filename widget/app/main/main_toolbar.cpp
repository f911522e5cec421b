/*
 * Builds the toolbar row once from a copy of the main actions and ties its mode picker to the
 * gallery's data session in both directions. A click on a segment sets the session's mode, and the
 * session's change signal checks the matching segment, whoever changed it. The remaining buttons
 * share one factory that names them, draws their symbol and forwards clicks. The session is held
 * by reference, so it has to live while the toolbar is used.
 */
#include "widget/app/main/main_toolbar.h"

#include "platform/appearance/system_appearance.h"
#include "widget/app/main/mac_main_actions.h"
#include "widget/app/main/main_screens.h"
#include "widget/app/main/symbol_label.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/text_styles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

namespace mainview {

namespace {

// The row's own spacing of 4 is added on both sides, so two buttons around a spacer stand 4 + 12 +
// 4 = 20 apart.
constexpr int fixedSpace = 12;
constexpr double iconPoints = 16;

QToolButton* toolButton(const QString& name, const QString& title, const QString& symbol, const QString& help,
                        std::function<void()> does, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(title);
    button->setAccessibleName(title);
    button->setToolTip(help);
    button->setIcon(symbolIcon(symbol, traykit::EditorTheme{traykit::libraryDark()}.ink()));
    // The symbol follows the appearance's ink.
    QObject::connect(&SystemAppearance::shared(), &SystemAppearance::changed, button, [button, symbol] {
        // Checked at each change, not at creation: a button given another style afterwards, such
        // as "New Widget", keeps the icon it was given.
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            button->setIcon(symbolIcon(symbol, traykit::EditorTheme{traykit::libraryDark()}.ink()));
    });
    button->setIconSize(QSize(int(iconPoints), int(iconPoints)));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, button, [does = std::move(does)] {
        // An action may be left empty; its button then stays enabled and a click does nothing.
        if (does) does();
    });
    return button;
}

// A widget instead of layout spacing, because a widget can be hidden together with the picker.
QWidget* spacer(QWidget* parent) {
    auto* space = new QWidget(parent);
    space->setFixedWidth(fixedSpace);
    return space;
}

}  // namespace

Toolbar::Toolbar(const MacMainActions& actions, GalleryDataSession& galleryData, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);
    // Takes the free width, which pushes everything after it to the trailing edge.
    row->addStretch(1);

    // "Preview with": one segment per mode, in the modes' order.
    picker_ = new QWidget(this);
    picker_->setObjectName(QStringLiteral("toolbar.previewWith"));
    picker_->setAccessibleName(tr("Preview with"));
    picker_->setToolTip(tr("Show the designs with example readings, or with your own data"));
    picker_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* segments = new QHBoxLayout(picker_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto* group = new QButtonGroup(picker_);
    const std::pair<GalleryDataSession::Mode, QString> modes[] = {{GalleryDataSession::Mode::live, tr("My data")},
                                                                  {GalleryDataSession::Mode::sample, tr("Sample data")}};
    for (const auto& [mode, title] : modes) {
        auto* segment = new QToolButton(picker_);
        segment->setObjectName(mode == GalleryDataSession::Mode::live ? QStringLiteral("toolbar.previewWith.live")
                                                                      : QStringLiteral("toolbar.previewWith.sample"));
        segment->setText(title);
        segment->setCheckable(true);
        // Set before the connections below exist, so building the toolbar doesn't write the mode
        // back to the session.
        segment->setChecked(galleryData.mode() == mode);
        group->addButton(segment);
        segments->addWidget(segment);
        // Only the segment turning on reports; the other one's switch to off carries no new mode.
        // The session is the context object, so the connection ends with it.
        connect(segment, &QToolButton::toggled, &galleryData, [&galleryData, mode](bool on) {
            if (on) galleryData.setMode(mode);
        });
        // If the session goes from live to sample by itself, the exclusive group refuses to
        // uncheck "live" directly; checking "sample" then releases it. That check calls
        // setMode(sample) again, which the base session ignores as unchanged.
        connect(&galleryData, &GalleryDataSession::modeChanged, segment,
                [segment, &galleryData, mode] { segment->setChecked(galleryData.mode() == mode); });
    }
    row->addWidget(picker_);
    pickerSpacer_ = spacer(this);
    row->addWidget(pickerSpacer_);

    row->addWidget(toolButton(QStringLiteral("toolbar.importWidget"), tr("Import Widget"),
                              QStringLiteral("square.and.arrow.down"),
                              tr("Import a widget file (Ctrl+O). You can also drop one on this window."),
                              [actions] {
                                  // No file is passed, so the import opens without one. The lambda
                                  // holds its own copy of the actions, as the constructor's
                                  // reference may not outlive the call.
                                  if (actions.importJSON) actions.importJSON(std::nullopt);
                              },
                              this));
    row->addWidget(toolButton(QStringLiteral("toolbar.zindle"), tr("Build with the Zindle"),
                              QStringLiteral("wand.and.stars"), tr("Build a widget step by step with the zindle"),
                              actions.zindle, this));
    row->addWidget(toolButton(QStringLiteral("toolbar.newWithAI"), tr("New Widget with AI"), QStringLiteral("sparkles"),
                              tr("Describe a widget and the AI makes it (Ctrl+Shift+N)"), actions.newWithAI, this));
    row->addWidget(spacer(this));

    QToolButton* newWidget = toolButton(QStringLiteral("toolbar.newWidget"), tr("New Widget"), QStringLiteral("plus"),
                                        tr("Make a widget in the editor (Ctrl+N)"), actions.newWidget, this);
    // Replaces the ink-coloured plus from the factory. The text-beside-icon style set next also
    // keeps the appearance handler from recolouring it, so the plus stays white on the pink.
    newWidget->setIcon(symbolIcon(QStringLiteral("plus"), Qt::white));
    newWidget->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newWidget->setAutoRaise(false);
    newWidget->setStyleSheet(QStringLiteral("QToolButton { background: #FF3D7F; color: white; border: none;"
                                            " border-radius: 13px; padding: 4px 12px; font-weight: 600; }"
                                            "QToolButton:pressed { background: #E0356F; }"));
    row->addWidget(newWidget);
    row->addWidget(spacer(this));

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("toolbar.search"));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(220);
    // A file dragged over the field is offered to the widgets around it instead of being inserted
    // as text.
    search_->setAcceptDrops(false);
    row->addWidget(search_);
}

void Toolbar::setShowsPicker(bool shows) {
    picker_->setVisible(shows);
    pickerSpacer_->setVisible(shows);
}

// Asks for the hidden flag, not for visibility, so the answer is right even while the window
// itself is not on screen.
bool Toolbar::showsPicker() const { return !picker_->isHidden(); }

}  // namespace mainview
