/*
 * Drives the import sheet through its own buttons and text field, then checks what it reports
 * through file(), error() and isSaving(). The input is JSON from widgetFile, which is typed,
 * pasted or read from a temporary folder, and a passed check is what enables the import button.
 * Saving goes through a fake coroutine that stays suspended until the test calls finish(), so the
 * state in the middle of a save can be examined. The fixture's callback records the saved page and
 * whether the sheet was already hidden. The last test builds its own sheets, because it passes a
 * path at construction.
 */
#include "widget/app/main/widget_json_import_view.h"

#include "platform/foundation/json_writer.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "widget/document/looks/reading_kinds.h"
#include "widget/pages/page_compiler.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace widget_json_import_view_test {

using pages::WidgetJSON;
using Layer = document::Layer;

// Each lookup answers nullopt, so the checks run here without a known item, data or answer field.
class NoFields : public document::ReadingCatalogs {
public:
    std::optional<document::ItemFieldFacts> itemField(const QString&) const override { return std::nullopt; }
    std::optional<document::DataFieldFacts> dataField(const QString&) const override { return std::nullopt; }
    std::optional<QString> answerFieldKind(const document::WebPick&) const override { return std::nullopt; }
};

// This and the contributors below live at namespace scope, so they outlive the sheets built from
// them whether or not WidgetJSONChecks keeps references.
const NoFields catalogs;
const pages::PageContributors contributors{.editorRuntime = QString()};

// Builds a document of three layers: the starting one, a group, and a shape inside the group.
// Special days get the ids D0, D1 and so on, all on one date, so days = 2 adds D0 and D1. Equal
// arguments must give equal bytes, because some tests call this twice and compare the texts.
QByteArray widgetFile(const QString& name, int days = 0) {
    WidgetJSON envelope;
    envelope.name = name;
    envelope.document = VisualWidgetDocument::makeNew();
    envelope.document.layers[0].id = QStringLiteral("title");
    Layer group = document::makeLayer(document::LayerKind::group);
    group.id = QStringLiteral("group");
    Layer inner = document::makeLayer(document::LayerKind::shape);
    inner.id = QStringLiteral("inner");
    // The list takes a copy, so the id of inner has to be set before this line. The same holds for
    // group before it is appended.
    group.children = {inner};
    envelope.document.layers.append(group);
    envelope.document.photos.insert(QStringLiteral("p"), QStringLiteral("data:image/png;base64,AA=="));
    for (int i = 0; i < days; ++i) {
        SpecialDay day;
        day.id = QStringLiteral("D%1").arg(i);
        day.date = QStringLiteral("2026-10-29");
        day.color = QStringLiteral("#FF9F0A");
        day.symbol = QStringLiteral("star.fill");
        day.weight = QStringLiteral("semibold");
        envelope.specialDays.append(day);
    }
    return *envelope.encoded();
}


// A save that waits until the test lets it finish.
struct Saves {
    int calls = 0;
    // When unset, the save succeeds with a page named after the envelope. It is read only after
    // the wait, so a test may set it at any time before the save resumes.
    std::optional<Result<WidgetPage>> answer;
    // Assigned when a save starts and empty before that. It refers to a timer inside the suspended
    // coroutine, so call it only while that save is waiting.
    std::function<void()> finish;

    WidgetJSONImportView::SavePage seam() {
        // The captured this lives in the closure, not in the coroutine's frame, and is used again
        // after the wait. The function object must therefore stay alive until the save has ended.
        return [this](WidgetJSON envelope, std::optional<WidgetPage> replacing) -> QCoro::Task<Result<WidgetPage>> {
            ++calls;
            EXPECT_FALSE(replacing);
            QTimer gate;
            gate.setSingleShot(true);
            // Even at 0 ms the timer fires from the event loop, so the save doesn't resume inside
            // finish() and tests have to wait for the result.
            finish = [&gate] { gate.start(0); };
            auto timedOut = qCoro(&gate, &QTimer::timeout);
            co_await timedOut;
            if (answer) co_return *answer;
            co_return WidgetPage{QStringLiteral("saved"), envelope.name, {}, {}};
        };
    }
};

class ImportSheet : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = std::make_unique<WidgetJSONImportView>(saves.seam(), pages::WidgetJSONChecks{catalogs, contributors},
                                                       std::nullopt, [this](const WidgetPage& page) {
                                                           imported = page;
                                                           // Taken at the moment of the callback, since
                                                           // visibility read later couldn't tell which came
                                                           // first.
                                                           closedBeforeImport = !sheet->isVisible();
                                                       });
        sheet->show();
    }

    // Lookups go by object name, so names such as json.text are something the sheet has to keep. A
    // missing child is reported with its name.
    template <typename T>
    T* child(const char* name) {
        T* found = sheet->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QPlainTextEdit* text() { return child<QPlainTextEdit>("json.text"); }
    QLabel* errorLabel() { return child<QLabel>("json.error"); }
    // Asks whether the label would show with the sheet, so the answer doesn't depend on the sheet
    // itself being on screen.
    bool errorShown() { return errorLabel()->isVisibleTo(sheet.get()); }

    void savePicture(const QString& name) {
        QDir().mkpath(WIDGET_TEST_PICTURES_DIR);
        // Lets pending layout and paint work finish before the sheet is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(sheet->grab().save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/") + name + ".png"));
    }

    // Declared before the sheet and so destroyed after it, because the sheet is given a function
    // that points back here.
    Saves saves;
    std::unique_ptr<WidgetJSONImportView> sheet;
    std::optional<WidgetPage> imported;
    bool closedBeforeImport = false;
};

TEST_F(ImportSheet, StartsEmptyAndCheckWaitsForText) {
    EXPECT_EQ(sheet->windowTitle(), "Import JSON");
    EXPECT_FALSE(button("json.check")->isEnabled());
    EXPECT_FALSE(button("json.import")->isEnabled());
    EXPECT_FALSE(errorShown());
    text()->setPlainText(" \n\t\n ");
    EXPECT_FALSE(button("json.check")->isEnabled());
    // A lone brace isn't valid JSON, yet it enables the button: text that isn't blank is enough,
    // and validity is judged on the click.
    text()->setPlainText("{");
    EXPECT_TRUE(button("json.check")->isEnabled());
    text()->clear();
    savePicture("import-sheet-empty");
}

TEST_F(ImportSheet, CheckShowsTheWidgetAndEditingClearsIt) {
    text()->setPlainText(QString::fromUtf8(widgetFile("Morning", 2)));
    button("json.check")->click();
    ASSERT_TRUE(sheet->file());
    EXPECT_TRUE(button("json.import")->isEnabled());
    const auto labels = sheet->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : labels)
        if (label->isVisibleTo(sheet.get())) texts.append(label->text());
    EXPECT_TRUE(texts.contains("Morning"));
    EXPECT_TRUE(texts.contains("3"));  // title, group and the shape inside
    EXPECT_TRUE(texts.contains("Special days"));
    savePicture("import-sheet-ready");

    // Trailing blanks don't change what the JSON means, but any edit still drops the checked
    // result.
    text()->appendPlainText(" ");
    EXPECT_FALSE(sheet->file());
    EXPECT_FALSE(button("json.import")->isEnabled());
}

TEST_F(ImportSheet, AFailedCheckShowsItsMessageAsPlainText) {
    text()->setPlainText(QString::fromUtf8(widgetFile("Morning")));
    button("json.check")->click();
    ASSERT_TRUE(sheet->file());
    text()->setPlainText("{\"format\": \"<b>other</b>\"}");
    button("json.check")->click();
    EXPECT_FALSE(sheet->file());
    EXPECT_FALSE(button("json.import")->isEnabled());
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(errorLabel()->text(), "This isn't a widget JSON file.");
    // The format value above contains markup. QLabel's default format can detect and render rich
    // text, so the plain format is required explicitly.
    EXPECT_EQ(errorLabel()->textFormat(), Qt::PlainText);
    savePicture("import-sheet-error");
}

TEST_F(ImportSheet, PasteFillsTheTextAndTests) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(widgetFile("Pasted")));
    // No click on json.check follows: pasting runs the check by itself.
    button("json.paste")->click();
    EXPECT_EQ(text()->toPlainText(), QString::fromUtf8(widgetFile("Pasted")));
    ASSERT_TRUE(sheet->file());
    EXPECT_EQ(sheet->file()->name, "Pasted");
}

TEST_F(ImportSheet, AChosenFileLeavesTheTextAlone) {
    QTemporaryDir folder;
    const QString path = folder.filePath("widget.json");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(widgetFile("From file"));
    out.close();
    sheet->setChooseFile([path](QWidget*) { return std::optional<QString>(path); });
    // This isn't JSON, so the result below can only have come from the chosen file.
    text()->setPlainText("typed");
    button("json.chooseFile")->click();
    EXPECT_EQ(text()->toPlainText(), "typed");
    ASSERT_TRUE(sheet->file());
    EXPECT_EQ(sheet->file()->name, "From file");
    text()->appendPlainText("more");
    EXPECT_FALSE(sheet->file());
    EXPECT_FALSE(sheet->error());

    // Too large: refused by its size, not read.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Opening for writing emptied the file. Resizing then brings it to one byte over the limit
    // without writing any contents.
    ASSERT_TRUE(out.resize(WidgetJSON::maximumBytes + 1));
    out.close();
    button("json.chooseFile")->click();
    EXPECT_EQ(sheet->error(), WidgetJSON::tooLargeMessage);

    sheet->setChooseFile([](QWidget*) { return std::unexpected(QStringLiteral("The chooser failed.")); });
    button("json.chooseFile")->click();
    EXPECT_EQ(sheet->error(), "The chooser failed.");
}

TEST_F(ImportSheet, ImportStartsOneSaveAndClosesBeforeTelling) {
    text()->setPlainText(QString::fromUtf8(widgetFile("Morning")));
    button("json.check")->click();
    button("json.import")->click();
    // This click arrives while the first save is still suspended and must not start a second one.
    button("json.import")->click();
    EXPECT_EQ(saves.calls, 1);
    EXPECT_TRUE(sheet->isSaving());
    EXPECT_FALSE(text()->isEnabled());
    EXPECT_FALSE(button("json.import")->isEnabled());
    // Neither way of dismissing the sheet may hide it while the save is running.
    sheet->reject();
    sheet->close();
    EXPECT_TRUE(sheet->isVisible());

    saves.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imported.has_value(); }, kEventWaitMs));
    EXPECT_EQ(imported->name, "Morning");
    EXPECT_TRUE(closedBeforeImport);
    EXPECT_FALSE(sheet->isSaving());
    EXPECT_EQ(saves.calls, 1);
}

TEST_F(ImportSheet, AFailedSaveKeepsTheSheetOpen) {
    saves.answer = failure(QStringLiteral("There is no room for another widget."));
    text()->setPlainText(QString::fromUtf8(widgetFile("Morning")));
    button("json.check")->click();
    button("json.import")->click();
    saves.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isSaving(); }, kEventWaitMs));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(imported);
    EXPECT_EQ(errorLabel()->text(), "There is no room for another widget.");
    EXPECT_TRUE(text()->isEnabled());
    // Import is ready for another try without a new check.
    EXPECT_TRUE(button("json.import")->isEnabled());
    EXPECT_EQ(text()->toPlainText(), QString::fromUtf8(widgetFile("Morning")));
}

TEST(ImportSheetOpening, LoadsTheGivenFileWhenShown) {
    QTemporaryDir folder;
    const QString path = folder.filePath("given.json");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(widgetFile("Given"));
    out.close();
    Saves saves;
    WidgetJSONImportView sheet(saves.seam(), pages::WidgetJSONChecks{catalogs, contributors}, path, {});
    // The constructor doesn't load the path; loading begins once the sheet is shown.
    EXPECT_FALSE(sheet.file());
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.file().has_value(); }, kEventWaitMs));
    EXPECT_EQ(sheet.file()->name, "Given");
    EXPECT_TRUE(sheet.findChild<QPlainTextEdit*>("json.text")->toPlainText().isEmpty());

    // Nothing was written at this path, so loading fails and the message has to name the file.
    WidgetJSONImportView missing(saves.seam(), pages::WidgetJSONChecks{catalogs, contributors},
                                 folder.filePath("gone.json"), {});
    missing.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.error().has_value(); }, kEventWaitMs));
    EXPECT_TRUE(missing.error()->contains("gone.json"));
}

}  // namespace widget_json_import_view_test
