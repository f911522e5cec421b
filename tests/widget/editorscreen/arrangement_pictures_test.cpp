// Pictures of the editor screen in both arrangements, dark and light: split in a 1280 × 820
// window with the layers tray open beside a small panel, stacked with the screen sized to
// 700 × 800 directly (an editor window is never that narrow).
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editorscreen/screen_pictures.h"
#include "platform/appearance/system_appearance.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/arrangement/arrangement_state.h"
#include "widget/editorscreen/arrangement/editor_arrangement.h"
#include "widget/editorscreen/arrangement/panel_column.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"
#include "widget/traykit/style/spring_animation.h"

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace editorscreen;
using editor::Route;

namespace {

// A headless model of a starter widget with a drawn preview of the medium size.
QSharedPointer<VisualEditorModel> drawnModel() {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(VisualWidgetDocument::makeNew());
    HTMLWidgetRenderer::Preview preview = preview_fixtures::drawnAt({338, 158});
    // Three pixels for each unit of the 338 × 158 preview, which makes 1014 × 474. The text
    // rectangle below is in these pixels and ends at x = 960, inside the picture.
    QImage picture(338 * 3, 158 * 3, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x17, 0x1A, 0x24));
    {
        // The inner block destroys the painter, and so ends the painting, before the image is
        // handed to the preview.
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        QFont font;
        // A size in pixels keeps the text independent of the screen's resolution, which a point
        // size would not.
        font.setPixelSize(60);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(60, 60, 900, 120), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("My widget"));
    }
    preview.image = picture;
    editor->setPreview(preview);
    return editor;
}

// Holds the appearance override for one scope, so each pass of the loop puts the setting back even
// when a check fails. Only one should live at a time, since the destructor clears the override
// instead of restoring an earlier one.
struct Appearance {
    explicit Appearance(bool dark) {
        SystemAppearance::setOverrideForTesting(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
    ~Appearance() { SystemAppearance::setOverrideForTesting(std::nullopt); }
};

}  // namespace

TEST(ArrangementPictures, SplitAndStacked) {
    // The setting is shared by the whole process. With animations off, a grab does not catch a
    // spring halfway. The checks below are all EXPECT, which do not leave the test, so the last
    // line still turns animations on after a failed check.
    traykit::SpringAnimation::setAnimationsEnabled(false);
    for (const bool dark : {true, false}) {
        // Declared ahead of the models and widgets, so it is destroyed after them and they live
        // entirely under one scheme.
        const Appearance appearance(dark);
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            const QSharedPointer<VisualEditorModel> editor = drawnModel();
            auto window = std::make_unique<QMainWindow>();
            // Created with plain new because setCentralWidget hands the ownership to the window,
            // which deletes it.
            auto* screen = new VisualWidgetEditorView({nullptr, std::nullopt, std::nullopt, {}, editor, {}});
            window->setCentralWidget(screen);
            window->resize(1280, 820);
            editor->setPath({Route::Case::looks});
            // Beside a small panel such as looks the layers stay folded unless opened, and the
            // tray checked below would not be in the picture.
            screen->arrangementState().setLayersOpened(true);
            window->show();
            // Lets the queued layout and show events run before the arrangement is read and the
            // picture taken.
            QCoreApplication::processEvents();
            EXPECT_EQ(screen->arrangement()->layout(), EditorLayout::split);
            EXPECT_TRUE(screen->arrangement()->panelColumn()->layersTray());
            const QImage shot = window->grab().toImage();
            // Holds at a device pixel ratio of 1; a grab at ratio 2 would be 2560 × 1640.
            EXPECT_EQ(shot.size(), QSize(1280, 820));
            EXPECT_TRUE(shot.save(screenPicturePath(QStringLiteral("arrangement-split-") + scheme + QStringLiteral(".png"))));
        }
        {
            const QSharedPointer<VisualEditorModel> editor = drawnModel();
            auto screen = std::make_unique<VisualWidgetEditorView>(
                VisualWidgetEditorView::Inputs{nullptr, std::nullopt, std::nullopt, {}, editor, {}});
            // 700 is below 728, the narrowest width that gives the split layout. Here the screen
            // is itself the top-level widget, so no window minimum applies.
            screen->resize(700, 800);
            editor->setPath({Route::Case::looks});
            screen->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(screen->arrangement()->layout(), EditorLayout::stacked);
            const QImage shot = screen->grab().toImage();
            // The scheme is part of the name, so the dark and light passes do not overwrite each
            // other's files.
            EXPECT_TRUE(
                shot.save(screenPicturePath(QStringLiteral("arrangement-stacked-") + scheme + QStringLiteral(".png"))));
        }
    }
    traykit::SpringAnimation::setAnimationsEnabled(true);
}
