/*
 * Lets another library supply the AI parts without this code linking to it. Each type keeps one
 * maker function, set by setMaker() and called by make() or shared(). Without a maker the model
 * and the views are null, while the tracker falls back to a plain AIWork.
 */
#include "widget/ai/ai_work.h"

namespace {

// One slot per seam type. The local static is built on first use, so a maker can be registered
// even during static initialisation.
template <typename Seam>
typename Seam::Make& aiSeamMaker() {
    static typename Seam::Make make;
    return make;
}

}  // namespace

NewWidgetModel::~NewWidgetModel() = default;

void NewWidgetModel::setMaker(Make make) { aiSeamMaker<NewWidgetModel>() = std::move(make); }

std::shared_ptr<NewWidgetModel> NewWidgetModel::make(EditorHost& appModel, ChatStore* chats) {
    return aiSeamMaker<NewWidgetModel>() ? aiSeamMaker<NewWidgetModel>()(appModel, chats) : nullptr;
}

AIWork::~AIWork() = default;

void AIWork::setMaker(Make make) { aiSeamMaker<AIWork>() = std::move(make); }

AIWork& AIWork::shared() {
    // Decided once, at the first call; a later setMaker() has no effect. The object is
    // deliberately never deleted.
    static AIWork* const work = [] {
        std::unique_ptr<AIWork> made = aiSeamMaker<AIWork>() ? aiSeamMaker<AIWork>()() : nullptr;
        return made ? made.release() : new AIWork;
    }();
    return *work;
}

// Without jobs nothing can end unwatched, and nothing is held in the background.
void AIWork::postNotice(const Running&, const Running&) {}
void AIWork::scenePhaseChanged(ScenePhase) {}

void AIWork::setNotice(const std::optional<Notice>& notice) {
    if (notice == notice_) return;
    // Stored before the signal, so slots read the new notice.
    notice_ = notice;
    Q_EMIT noticeChanged();
}

void NewWidgetAIView::setMaker(Make make) { aiSeamMaker<NewWidgetAIView>() = std::move(make); }

QWidget* NewWidgetAIView::make(const Args& args) {
    return aiSeamMaker<NewWidgetAIView>() ? aiSeamMaker<NewWidgetAIView>()(args) : nullptr;
}

void AINoticeBanner::setMaker(Make make) { aiSeamMaker<AINoticeBanner>() = std::move(make); }

QWidget* AINoticeBanner::make(const AIWork::Notice& notice, std::function<void()> open, std::function<void()> close) {
    return aiSeamMaker<AINoticeBanner>() ? aiSeamMaker<AINoticeBanner>()(notice, std::move(open), std::move(close))
                                         : nullptr;
}
