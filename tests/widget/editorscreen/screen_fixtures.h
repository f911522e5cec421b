// Shared pieces of the editor screen tests: a host that records saves and answers when told,
// toast sleeps that end when the test releases them, and an editor window with the menu commands
// around a screen over a model that never draws.
#pragma once

#include "platform/foundation/shared_result.h"
#include "tests/support/event_wait.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/commands/visual_editor_commands.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"
#include "widget/shell/editor_host.h"

#include <QAction>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace screen_fixtures {

using Duration = EditorClock::Duration;

// Saves that wait until the test answers them.
class HeldHost final : public EditorHost {
public:
    struct Save {
        std::optional<pages::WidgetJSON> record;
        std::optional<EditedPage> edited;
        SharedResult<Result<WidgetPage>> answer;
    };

    QList<WidgetPage> pages() const override { return {}; }
    QCoro::Task<Result<WidgetPage>> savePage(pages::WidgetJSON record, std::optional<WidgetPage>) override {
        const SharedResult<Result<WidgetPage>> answer;
        saves.append(Save{std::move(record), std::nullopt, answer});
        co_return co_await answer.value();
    }
    QCoro::Task<Result<WidgetPage>> savePage(EditedPage page) override {
        const SharedResult<Result<WidgetPage>> answer;
        saves.append(Save{std::nullopt, std::move(page), answer});
        co_return co_await answer.value();
    }
    pages::WidgetJSON::Outcome<pages::WidgetJSON> exportFile(const WidgetPage&) const override {
        return std::unexpected(pages::WidgetJSON::Failure{QStringLiteral("No export here.")});
    }
    ExchangeChecks exchangeChecks() const override { return ExchangeChecks::current(); }

    QList<Save> saves;
};

// Sleeps of the model's clock that end only when released.
struct ManualSleeps {
    struct Pending {
        Duration duration;
        CancellationToken token;
        SharedResult<bool> gate;
    };
    std::shared_ptr<QList<Pending>> pending = std::make_shared<QList<Pending>>();

    EditorClock clock() const {
        return EditorClock{[] { return Duration(std::chrono::seconds(100)); },
                           [pending = pending](Duration duration, CancellationToken token) -> QCoro::Task<Result<void>> {
                               const SharedResult<bool> gate;
                               pending->append(Pending{duration, token, gate});
                               co_await gate.value();
                               co_return token.check();
                           }};
    }
    void release(qsizetype index) const {
        const Pending sleep = pending->takeAt(index);
        sleep.gate.fulfil(true);
        waitForQueuedWork();
    }
};

// A model opened on the document that never draws.
inline QSharedPointer<VisualEditorModel> quietModel(const VisualWidgetDocument& document) {
    return VisualEditorModel::initHeadless(document);
}

// An editor window: the menu commands on it and a screen as its content.
struct EditorStage {
    explicit EditorStage(QSharedPointer<VisualEditorModel> model, EditorHost* host = nullptr,
                         std::optional<QList<SpecialDay>> days = std::nullopt)
        : editor(std::move(model)) {
        window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->addActions(commands.all());
        screen = new editorscreen::VisualWidgetEditorView(
            {host, std::nullopt, std::move(days), [this](const WidgetPage& page) { saved.append(page); }, editor, {}});
        window->setCentralWidget(screen);
        window->resize(1100, 720);
    }
    ~EditorStage() { delete window.data(); }

    bool show() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    QAction* action(editorscreen::VisualEditorCommands::Command command) const { return commands.action(command); }

    editorscreen::VisualEditorCommands commands;
    QSharedPointer<VisualEditorModel> editor;
    QPointer<QMainWindow> window;
    QPointer<editorscreen::VisualWidgetEditorView> screen;
    QList<WidgetPage> saved;
};

// Leaves the one command center as a test found it: no registration, no typing.
class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        editorscreen::VisualEditorCommandCenter::shared().setActions(std::nullopt);
        editorscreen::VisualEditorCommandCenter::shared().setTyping(false);
    }
};

}  // namespace screen_fixtures
