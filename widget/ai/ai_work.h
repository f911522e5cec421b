// The AI work as the main window sees it: the application-wide tracker of AI jobs with its
// banner notice, the new-widget job it holds, and the two views the main window hosts (the
// new-widget sheet and the notice banner). The AI libraries fill these; until then no job runs,
// so the tracker never raises a notice of its own, and neither view exists.
#pragma once

#include "widget/shell/scene_phase.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class ChatStore;
class EditorHost;
class QWidget;
struct WidgetPage;

// One run of making a new widget with AI.
class NewWidgetModel : public QObject {
    Q_OBJECT

public:
    // A new run at its idle step, made with the application model and the chat store.
    using Make = std::function<std::shared_ptr<NewWidgetModel>(EditorHost& appModel, ChatStore* chats)>;
    static void setMaker(Make make);
    // None while no maker is registered.
    static std::shared_ptr<NewWidgetModel> make(EditorHost& appModel, ChatStore* chats);

    using QObject::QObject;
    ~NewWidgetModel() override;

    // The run is under way: designing, checking, fixing or saving.
    virtual bool isRunning() const = 0;
    // The description the user gave.
    virtual std::optional<QString> asked() const = 0;
};

class AIWork : public QObject {
    Q_OBJECT

public:
    struct Notice {
        QUuid id;
        QString text;
        bool failed = false;
        std::optional<QString> pageID;

        friend bool operator==(const Notice&, const Notice&) = default;
    };

    struct Running {
        bool making = false;
        QSet<QString> changing;
        bool drawing = false;

        friend bool operator==(const Running&, const Running&) = default;
    };

    // The tracker of the process: the registered maker's, else one without jobs. The maker is
    // registered before the first use.
    using Make = std::function<std::unique_ptr<AIWork>()>;
    static void setMaker(Make make);
    static AIWork& shared();

    using QObject::QObject;
    ~AIWork() override;

    // The new-widget job to show: the running one, or the finished one not seen yet.
    virtual std::shared_ptr<NewWidgetModel> makingJob() const { return nullptr; }
    virtual Running running() const { return {}; }
    // Raises a notice for a job that ended between the snapshots while nobody watched it.
    virtual void postNotice(const Running& previous, const Running& next);
    // Holds a process activity while jobs run in the background; ends it on return.
    virtual void scenePhaseChanged(ScenePhase phase);

    const std::optional<Notice>& notice() const { return notice_; }
    // Announces only a change; none removes the banner.
    void setNotice(const std::optional<Notice>& notice);

Q_SIGNALS:
    void noticeChanged();
    void runningChanged();

private:
    std::optional<Notice> notice_;
};

// The new-widget-with-AI sheet's content.
struct NewWidgetAIView {
    struct Args {
        EditorHost* appModel = nullptr;
        ChatStore* chats = nullptr;
        // Called once the AI's widget is saved as a page.
        std::function<void(const WidgetPage& page)> onCreated;
        std::shared_ptr<NewWidgetModel> model;
        QString draft;
    };
    using Make = std::function<QWidget*(const Args& args)>;
    static void setMaker(Make make);
    // None while no maker is registered.
    static QWidget* make(const Args& args);
};

// The banner of a notice, with its "Open" (or "See why") and close buttons.
struct AINoticeBanner {
    using Make = std::function<QWidget*(const AIWork::Notice& notice, std::function<void()> open,
                                        std::function<void()> close)>;
    static void setMaker(Make make);
    // None while no maker is registered.
    static QWidget* make(const AIWork::Notice& notice, std::function<void()> open, std::function<void()> close);
};
