// The main window's content: `MacMainView` with the actions it is given, the two editor-window
// openers, the import, onboarding and new-widget-with-AI sheets, the AI notice banner, and the
// handlers that keep the application current while the window exists: the start-up task, the
// activation steps on every change of the scene phase to active, a render for every data change
// and the links the platform hands over.
#pragma once

#include "widget/ai/ai_work.h"
#include "widget/app/main/mac_editor_opener.h"
#include "widget/app/main/mac_main_actions.h"
#include "widget/app/windows/scene_views.h"
#include "widget/pages/widget_page.h"
#include "widget/shell/scene_phase.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class AppWindows;
class MacAppState;
class MacMainView;
class QDialog;
class SpecialDaysModel;

enum class ContentView::MainTab : std::uint8_t { library, gallery };

// One request to show the import sheet: a fresh id per request, and the file to read first.
struct ContentView::JSONImportRequest {
    QUuid id;
    std::optional<QUrl> url;

    friend bool operator==(const JSONImportRequest&, const JSONImportRequest&) = default;
};

class ContentView::Body final : public QWidget {
    Q_OBJECT

public:
    // Space between the banner and the bottom edge, and the length of its animation.
    static constexpr int bannerBottomMargin = 20;
    static constexpr int bannerAnimationMs = 300;

    // The folders a forwarded file target may lie in; the photo library's by default.
    using PictureFolders = std::function<QStringList()>;
    static void setPictureFolders(PictureFolders folders);

    explicit Body(AppWindows& windows, QWidget* parent = nullptr);
    ~Body() override;

    MacMainView* mainView() const { return mainView_; }
    const MacMainActions& actions() const { return actions_; }

    MainTab mainTab() const { return mainTab_; }
    const std::optional<QString>& galleryLink() const { return galleryLink_; }
    bool isDesigning() const { return isDesigning_; }
    bool makingWithAI() const { return makingWithAI_; }
    const std::optional<QString>& madeWithAI() const { return madeWithAI_; }
    const std::optional<JSONImportRequest>& jsonImport() const { return jsonImport_; }
    bool showingOnboarding() const { return showingOnboarding_; }
    const std::optional<QString>& onboardingMade() const { return onboardingMade_; }
    const std::optional<WidgetPage>& visualEditPage() const { return visualEditPage_; }
    ScenePhase scenePhase() const { return scenePhase_; }

    // The sheets while they are up, and the banner while a notice is shown.
    QDialog* importSheet() const;
    QDialog* onboardingSheet() const;
    QDialog* aiSheet() const;
    QWidget* banner() const { return banner_; }

    // A new phase of the scene: the AI work tracker is told, and becoming active runs the
    // activation steps. Before the content is first shown, only the phase is kept.
    void setScenePhase(ScenePhase phase);

    // A link or a file the platform hands to the window, as its text.
    void openLink(const QString& link);

    // The activation steps: for an active phase, the render store tidied by the page store's
    // list (not when its index is unreadable), the wallpaper re-cut, the special days reloaded
    // and following their calendar events, the gallery warm-up unless the onboarding is up, and
    // a render with reason "app" followed by the source rows.
    void becameActive(ScenePhase phase);
    // Empties the shared data loadings and renders with reason "data change".
    void dataChanged();

Q_SIGNALS:
    // A render the content started has ended.
    void renderFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MacMainActions makeActions();
    void openGalleryLink();
    void showPageInLibrary(const QString& pageID);
    void presentImport();
    void presentOnboarding();
    void finishOnboarding(const std::optional<WidgetPage>& page);
    void onboardingDismissed();
    void presentAI();
    void aiDismissed();
    void noticeChanged();
    void openNotice(const AIWork::Notice& notice);
    void placeBanner();
    void startWarmUp();

    AppWindows& windows_;
    MacAppState& state_;
    AppModel& model_;
    SpecialDaysModel& specialDays_;

    MainTab mainTab_ = MainTab::library;
    std::optional<QString> galleryLink_;
    bool isDesigning_ = false;
    bool makingWithAI_ = false;
    std::optional<QString> madeWithAI_;
    std::optional<JSONImportRequest> jsonImport_;
    bool showingOnboarding_ = false;
    std::optional<QString> onboardingMade_;
    std::optional<WidgetPage> visualEditPage_;
    ScenePhase scenePhase_ = ScenePhase::background;
    AIWork::Running running_;
    std::optional<QUuid> noticeID_;
    bool shown_ = false;

    MacMainActions actions_;
    MacEditorOpener newWidgetOpener_;
    MacEditorOpener pageOpener_;
    MacMainView* mainView_ = nullptr;
    QPointer<QDialog> importSheet_;
    // The request the import sheet shows.
    QUuid importSheetRequest_;
    QPointer<QDialog> onboardingSheet_;
    QPointer<QDialog> aiSheet_;
    QPointer<QWidget> banner_;
};

// Registers the main window's content maker over the windows; `made` is told of each content.
void installMainWindowContent(AppWindows& windows, std::function<void(ContentView::Body& content)> made = {});
