// The screen's pickers, sheets and reactions over a headless model: the refusal notice, the file
// importer, the photo picker and its imports, the drawing and special days sheets, changed
// special days, new messages, a new selection and a redraw that lost the selected element.
#include "platform/foundation/notification_bus.h"
#include "platform/foundation/shared_result.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "widget/editor/photo_routes.h"
#include "widget/editor/model/screen_seams.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/chrome/chrome_seams.h"
#include "widget/editorscreen/chrome/editor_reactions.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"
#include "widget/specialdays/special_days_sheet.h"
#include "widget/traykit/controls/tray_alert.h"
#include "widget/traykit/style/spring_animation.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace editorscreen;
using document::LayerKind;
using editor::Route;
using editor::Selection;

// Drives the screen's reactions from both ends: a test sets a request on the headless model and
// checks which dialog or toast the screen brings up, then closes the dialog and checks that the
// request is gone from the model. The fixture builds one model and one shown screen over it for
// each test. Pickers, sheet contents and the file import are replaced through process-wide hooks,
// which the tests set and the fixture puts back. Work that goes through the event loop is let
// through by settle before the results are read.
class Reactions : public ::testing::Test {
protected:
    // Animations are switched off before the screen exists, so that its dialogs don't depend on
    // running springs. The 1000 by 800 size matters as well: the sheet heights expected further
    // down are worked out from 800.
    Reactions() {
        traykit::SpringAnimation::setAnimationsEnabled(false);
        editor = VisualEditorModel::initHeadless(documentWith({layerOf(LayerKind::text, "A")}));
        screen = std::make_unique<VisualWidgetEditorView>(
            VisualWidgetEditorView::Inputs{nullptr, std::nullopt, std::nullopt, {}, editor, {}});
        screen->resize(1000, 800);
        screen->show();
        settle();
    }
    // The screen is destroyed before the hooks are reset, so it cannot call one that is half
    // replaced. The reset is needed because tests install lambdas that capture their own locals by
    // reference, and these must not be left behind for the next test.
    ~Reactions() override {
        screen.reset();
        chromeSeams() = ChromeSeams{};
        editor::installImportFile({});
        traykit::SpringAnimation::setAnimationsEnabled(true);
    }
    // One event may queue another, so a single pass might stop too early. A fixed number of passes
    // also ends when nothing happens, which suits the checks that expect no change.
    static void settle() {
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    }
    // Goes through the screen, so it must not be called once a test has destroyed it.
    EditorReactions& reactions() const { return *screen->reactions(); }

    QSharedPointer<VisualEditorModel> editor;
    std::unique_ptr<VisualWidgetEditorView> screen;
};


// The alert is read straight after setNotice, with no turn of the event loop between, so it has to
// be created within that call. The second round shows that a dismissed alert does not block the
// next one.
TEST_F(Reactions, TheRefusalNoticeClearsOnOKAndShowsAgain) {
    QSignalSpy notices(editor.data(), &VisualEditorModel::noticeChanged);
    for (const QString& text : {QStringLiteral("That doesn’t fit."), QStringLiteral("Nor does that.")}) {
        editor->setNotice(text);
        traykit::TrayAlert* alert = reactions().refusalAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->objectName(), QString("editor.notice"));
        EXPECT_EQ(alert->windowTitle(), QString("Can't add that"));
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(screen->covered());
        QTest::mouseClick(alert->button(QStringLiteral("ok")), Qt::LeftButton);
        settle();
        EXPECT_FALSE(editor->notice());
        EXPECT_FALSE(reactions().refusalAlert());
    }
    // Two rounds, each with one change when the notice is set and one when OK clears it.
    EXPECT_EQ(notices.count(), 4);
}

TEST_F(Reactions, TheFileImporterHandsThePathToTheImportHoldingTheModel) {
    QStringList imported;
    QWeakPointer<VisualEditorModel> held;
    // The stand-alone co_return makes this lambda a coroutine, as the hook's Task type asks. It
    // records the path and finishes at once, so no file content is read.
    editor::installImportFile([&](VisualEditorModel&, QString path) -> QCoro::Task<void> {
        imported << path;
        co_return;
    });
    const QStringList filters = EditorReactions::fileImporterFilters();
    ASSERT_EQ(filters.size(), 4);
    EXPECT_EQ(filters[0], QString("SVG drawings (*.svg)"));
    EXPECT_EQ(filters[1], QString("PNG pictures (*.png)"));
    EXPECT_EQ(filters[2], QString("JPEG pictures (*.jpg *.jpeg)"));
    EXPECT_TRUE(filters[3].contains("*.png"));
    EXPECT_FALSE(filters[3].contains("heic"));

    // The target says where the picked file goes and is set before the dialog is asked for. It
    // must still be there after a file is accepted, and go when the dialog is cancelled.
    editor->setFileTarget(editor::PhotoTarget{});
    QSignalSpy choosing(editor.data(), &VisualEditorModel::choosingFileChanged);
    editor->setChoosingFile(true);
    QFileDialog* dialog = reactions().fileImporter();
    ASSERT_TRUE(dialog);
    // Qt's own dialog is needed here: the test sets its folder, selects a file and accepts it from
    // code, and a native dialog would not be driven that way.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->nameFilters(), filters);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cat.png"));
    QFile file(path);
    // An empty file will do, since it just has to exist for the dialog to select it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    dialog->setDirectory(folder.path());
    dialog->selectFile(path);
    // QFileDialog declares accept as protected, while it is public in QDialog. The call is
    // virtual, so the file dialog's own version still runs through the cast.
    static_cast<QDialog*>(dialog)->accept();
    settle();
    EXPECT_EQ(imported, QStringList{path});
    EXPECT_FALSE(editor->choosingFile());
    EXPECT_TRUE(editor->fileTarget());
    // One change for opening and one for the accepted dialog setting the flag back.
    EXPECT_EQ(choosing.count(), 2);

    // Cancelled: the target clears and nothing is shown.
    editor->setChoosingFile(true);
    static_cast<QDialog*>(reactions().fileImporter())->reject();
    settle();
    EXPECT_FALSE(editor->fileTarget());
    EXPECT_FALSE(editor->choosingFile());
    EXPECT_EQ(imported.size(), 1);
}

// The picked item is the same text both times, so a reaction that fired just on a changed value
// would miss the second pick.
TEST_F(Reactions, PickingTheSamePhotoTwiceImportsItTwice) {
    QStringList imported;
    std::function<void(QString)> pick;
    std::function<void()> close;
    // The hook keeps the two callbacks instead of showing a picker. The test then plays the user
    // by calling them: first the pick, then the close, which is what has to clear the choosing
    // flag.
    chromeSeams().photoPicker = [&](QWidget* window, std::function<void(QString)> picked, std::function<void()> closed) {
        EXPECT_EQ(window, screen->window());
        pick = std::move(picked);
        close = std::move(closed);
    };
    chromeSeams().importPickedPhoto = [&](QSharedPointer<VisualEditorModel> model, QString item) {
        EXPECT_EQ(model, editor);
        imported << item;
    };
    for (int round = 0; round < 2; ++round) {
        editor->setChoosingPhoto(true);
        ASSERT_TRUE(pick);
        pick(QStringLiteral("photo-7"));
        close();
        EXPECT_FALSE(editor->choosingPhoto());
        // Emptied so that the check at the top of the next round passes only if the picker was
        // opened again.
        pick = nullptr;
    }
    EXPECT_EQ(imported, QStringList({"photo-7", "photo-7"}));
}

// The opposite direction to a user closing a dialog: here the model withdraws the request, and the
// open dialogs have to follow. Both are up at once, so closing one must not leave the other
// behind.
TEST_F(Reactions, PresentationsCloseWhenTheModelDropsTheirFlag) {
    editor->setNotice(QStringLiteral("No"));
    editor->setChoosingFile(true);
    ASSERT_TRUE(reactions().refusalAlert());
    ASSERT_TRUE(reactions().fileImporter());
    editor->setNotice(std::nullopt);
    editor->setChoosingFile(false);
    settle();
    EXPECT_FALSE(reactions().refusalAlert());
    EXPECT_FALSE(reactions().fileImporter());
    EXPECT_FALSE(screen->covered());
}

TEST_F(Reactions, ClosingTheDrawingSheetClearsItsTarget) {
    // The label is created with the parent passed in, so it belongs to the sheet's widget tree and
    // goes with it.
    chromeSeams().drawingView = [](QSharedPointer<VisualEditorModel>, const editor::PhotoTarget&, QWidget* parent) {
        return new QLabel(QStringLiteral("Draw"), parent);
    };
    editor->setDrawingTarget(editor::PhotoTarget{});
    QDialog* sheet = reactions().drawingSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->reject();
    settle();
    EXPECT_FALSE(editor->drawingTarget());
    EXPECT_FALSE(reactions().drawingSheet());
}

TEST_F(Reactions, TheSpecialDaysSheetKeepsTheDetentChosen) {
    std::function<void()> finish;
    chromeSeams().specialDaysView = [&](QSharedPointer<VisualEditorModel>, const SpecialDaysSheet&,
                                        std::function<void()> done, QWidget* parent) {
        finish = std::move(done);
        return new QLabel(QStringLiteral("Special days"), parent);
    };
    // For a height of 800, medium is half, 400, and large is 760.
    EXPECT_EQ(EditorReactions::detentHeight(EditorReactions::Detent::medium, 800), 400);
    EXPECT_EQ(EditorReactions::detentHeight(EditorReactions::Detent::large, 800), 760);
    editor->setSpecialDaysSheet(SpecialDaysSheet::make(std::nullopt, QStringLiteral("cal")));
    QDialog* sheet = reactions().specialDaysSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->height(), 760);  // large at first
    sheet->resize(sheet->width(), 410);  // the user drags it to about half
    // This is the done callback handed to the sheet's content. Closing at a height of 410 stores
    // the nearer detent, medium, and not the height itself, so the next sheet opens at 400 and not
    // at 410.
    finish();
    settle();
    EXPECT_FALSE(editor->specialDaysSheet());
    EXPECT_EQ(reactions().specialDaysDetent(), EditorReactions::Detent::medium);
    editor->setSpecialDaysSheet(SpecialDaysSheet::make(std::nullopt, std::nullopt));
    ASSERT_TRUE(reactions().specialDaysSheet());
    EXPECT_EQ(reactions().specialDaysSheet()->height(), 400);
    reactions().specialDaysSheet()->reject();
    settle();
    EXPECT_FALSE(editor->specialDaysSheet());
}

// The reload shows up as a new data generation. The second notification is the counterexample: a
// changed event store must not raise the generation through this route, so the count stays at 1.
TEST_F(Reactions, ChangedSpecialDaysReloadTheData) {
    QSignalSpy generations(editor.data(), &VisualEditorModel::dataGenerationChanged);
    NotificationBus::instance().post(QStringLiteral("SpecialDaysChanged"));
    settle();
    EXPECT_EQ(generations.count(), 1);
    EXPECT_EQ(editor->calendarFit().passes, 0);
    NotificationBus::instance().post(QStringLiteral("EventStoreChanged"));
    settle();
    EXPECT_EQ(generations.count(), 1);
}

TEST_F(Reactions, EachNewMessageBecomesTheToast) {
    QSignalSpy toasts(screen.get(), &VisualWidgetEditorView::toastChanged);
    editor->showMessage(QStringLiteral("Copied"));
    EXPECT_EQ(screen->toast(), QString("Copied"));
    editor->showMessage(QStringLiteral("Copied again"));
    EXPECT_EQ(screen->toast(), QString("Copied again"));
    // The same message again (same id) says nothing new.
    const int before = toasts.count();
    // Setting the current message again keeps its id, and the toast signal must not fire for it. A
    // second showMessage, in contrast, is new and replaces the toast at once.
    editor->setMessage(editor->message());
    EXPECT_EQ(toasts.count(), before);
    EXPECT_EQ(before, 2);
}

TEST_F(Reactions, ANewSelectionLeavesTheMoreTab) {
    editor->setInspectorTab(InspectorTab::more);
    // The spy is attached after the tab was set to more, so the one change it counts is the move
    // to content.
    QSignalSpy tabs(editor.data(), &VisualEditorModel::inspectorTabChanged);
    editor->select(Selection::layer("A"), false);
    EXPECT_EQ(editor->inspectorTab(), InspectorTab::content);
    EXPECT_EQ(tabs.count(), 1);
    editor->setInspectorTab(InspectorTab::position);
    // The position tab stays where it is when the selection is cleared; the move to content was
    // for the more tab.
    editor->select(std::nullopt, false);
    EXPECT_EQ(editor->inspectorTab(), InspectorTab::position);
}

TEST_F(Reactions, ARedrawWithoutTheSelectedElementClearsTheSelection) {
    HTMLWidgetRenderer::EditableElement title;
    title.selector = QStringLiteral("#title");
    editor->setPreview(preview_fixtures::drawnAt({338, 158}, {}, {title}));
    editor->select(Selection::element("#title"), true);
    // The revision is what announces a redraw, so it is raised after the new preview is in place.
    // This first redraw still contains #title, and the selection must survive it.
    editor->setPreviewRevision(1);
    EXPECT_EQ(editor->selection(), Selection::element("#title"));
    QSignalSpy selections(editor.data(), &VisualEditorModel::selectionChanged);
    // This preview is drawn without elements, so #title is gone. The selection and the path are
    // both cleared, with a single selection change.
    editor->setPreview(preview_fixtures::drawnAt({338, 158}));
    editor->setPreviewRevision(2);
    EXPECT_FALSE(editor->selection());
    EXPECT_TRUE(editor->path().isEmpty());
    EXPECT_EQ(selections.count(), 1);
}

TEST_F(Reactions, AnImportStartedAfterAPickOutlivesTheScreen) {
    const SharedResult<bool> gate;
    bool finished = false;
    // The coroutine waits at the gate while the test tears everything down. Its captures live in
    // the lambda and not in the coroutine frame, so the hook has to stay installed until the
    // import has finished; the fixture removes it later.
    editor::installImportFile([&](VisualEditorModel& model, QString) -> QCoro::Task<void> {
        co_await gate.value();
        model.setFileTarget(std::nullopt);  // the import's own work on the model
        finished = true;
    });
    editor->setFileTarget(editor::PhotoTarget{});
    editor->setChoosingFile(true);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dog.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog* dialog = reactions().fileImporter();
    ASSERT_TRUE(dialog);
    dialog->setDirectory(folder.path());
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    settle();
    // A weak reference lets the test see whether the model is alive without keeping it alive.
    // After the screen and the fixture's own pointer are reset, the waiting import is what still
    // holds it.
    const QWeakPointer<VisualEditorModel> model = editor.toWeakRef();
    screen.reset();
    editor.reset();
    ASSERT_TRUE(model.toStrongRef());  // the import holds it
    gate.fulfil(true);
    settle();
    EXPECT_TRUE(finished);
    // Once the import has run to its end its hold is released, so the model is destroyed and not
    // leaked.
    EXPECT_FALSE(model.toStrongRef());
}

// The fixture is not used because it builds the screen first, while here the model must carry its
// message, tab and notice beforehand. A message and a tab count as old values and cause no
// reaction, but a standing notice is a request still unanswered, so its alert appears.
TEST(ReactionsAtStart, TheFirstValuesAreNoChangesButStandingRequestsShow) {
    traykit::SpringAnimation::setAnimationsEnabled(false);
    const QSharedPointer<VisualEditorModel> editor =
        VisualEditorModel::initHeadless(documentWith({layerOf(LayerKind::text, "A")}));
    editor->showMessage(QStringLiteral("Old news"));
    editor->setInspectorTab(InspectorTab::more);
    editor->setNotice(QStringLiteral("Still refused"));
    VisualWidgetEditorView screen({nullptr, std::nullopt, std::nullopt, {}, editor, {}});
    screen.resize(1000, 800);
    screen.show();
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(screen.toast());
    EXPECT_EQ(editor->inspectorTab(), InspectorTab::more);
    ASSERT_TRUE(screen.reactions()->refusalAlert());
    EXPECT_EQ(screen.reactions()->refusalAlert()->windowTitle(), QString("Can't add that"));
    traykit::SpringAnimation::setAnimationsEnabled(true);
}
