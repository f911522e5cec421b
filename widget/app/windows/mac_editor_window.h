// One editor window: it finds what its target names (a saved page, or a draft id handed out in
// this run), makes the editor model and the screen for it, hands saves on to the shared state,
// and closes when there is nothing (any longer) to edit or when no target reaches it in time.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"
#include "widget/app/model/editor_window_target.h"
#include "widget/pages/widget_page.h"

#include <QCoroTask>
#include <QMainWindow>
#include <QSharedPointer>

#include <cstdint>
#include <functional>
#include <optional>

class MacAppState;

class MacEditorWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr char sceneID[] = "editor";
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 820;
    static constexpr int minimumWidth = 940;
    static constexpr int minimumHeight = 620;
    // How long a window waits for its target.
    static constexpr ContinuousClock::Duration targetWait = std::chrono::seconds(2);

    // The wait for the target (the continuous clock's sleep; tests end it by hand).
    using Sleep = std::function<QCoro::Task<Result<void>>(ContinuousClock::Duration, CancellationToken)>;
    static void setSleep(Sleep sleep);

    // Without a target the window waits for one (`setTarget`).
    explicit MacEditorWindow(std::optional<EditorWindowTarget> target, MacAppState& state, QWidget* parent = nullptr);
    ~MacEditorWindow() override;

    const std::optional<EditorWindowTarget>& target() const { return target_; }
    void setTarget(std::optional<EditorWindowTarget> target);
    bool arrived() const { return arrived_; }

    // The page the target names in the application model, if any.
    std::optional<WidgetPage> page() const;
    // A page is found, or the target is a draft id handed out in this run.
    bool isAvailable() const;
    // The editor model of the shown branch; none while nothing is shown.
    QSharedPointer<QObject> editorModel() const { return editor_; }

Q_SIGNALS:
    // The window closes itself: its target is unavailable or never came.
    void dismissed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Branch : std::uint8_t { none, page, draft };

    void evaluate();
    // Shows the screen, or the clear view; the screen shown before leaves the window at once.
    void showScreen(QWidget* screen);
    void checkAvailability();
    void dismiss();
    QCoro::Task<void> waitForTarget();

    MacAppState& state_;
    std::optional<EditorWindowTarget> target_;
    bool arrived_ = false;
    bool wasAvailable_ = false;
    bool waitStarted_ = false;
    bool gone_ = false;
    Branch branch_ = Branch::none;
    QSharedPointer<QObject> editor_;
    CancellationToken wait_;
};
