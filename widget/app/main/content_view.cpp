/*
 * Builds the main window's content: the main view, the sheets for JSON import, onboarding and a
 * new widget with AI, and a banner for AI notices. A request for a sheet is first kept in a
 * member, and the present method opens it only once the content has been shown; earlier requests
 * are picked up after the first `showEvent`. A sheet's finished signal clears its pointer and
 * request, then opens a page that was made in it. Becoming active and changes in application data
 * start renders as detached tasks, which hold guarded pointers because they can outlive the
 * content.
 */
#include "widget/app/main/content_view.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/notification_bus.h"
#include "platform/photolibrary/library/photo_library.h"
#include "widget/app/main/deep_links.h"
#include "widget/app/main/gallery_warm_up.h"
#include "widget/app/main/mac_main_view.h"
#include "widget/app/main/main_screens.h"
#include "widget/app/main/onboarding_gate.h"
#include "widget/app/main/url_opener.h"
#include "widget/app/main/widget_json_import_view.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/render_cleanup.h"
#include "widget/renderstore/see_through_wallpaper.h"
#include "widget/shell/editor_sheet_frame.h"
#include "widget/shell/exchange_checks.h"
#include "widget/shell/onboarding_view.h"
#include "widget/specialdays/special_days_model.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/haptics.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <variant>

WIDGET_LOGGING_CATEGORY(lcMainContent, "app")

namespace {

// One setting shared by all contents; being a local static, it can be set before the first content
// is made.
ContentView::Body::PictureFolders& pictureFolders() {
    static ContentView::Body::PictureFolders folders;
    return folders;
}

QStringList currentPictureFolders() {
    // The first call fetches the stored function, the second runs it; with none set, the photo
    // library's roots are used.
    return pictureFolders() ? pictureFolders()() : PhotoLibrary::shared().roots();
}

// A window-modal sheet over the content's window around one view.
QDialog* makeSheet(QWidget* over, QWidget* content, const QString& name) {
    auto* sheet = new QDialog(over);
    sheet->setObjectName(name);
    // The dialog deletes itself after closing, so the handlers of `finished` must drop the
    // content's pointer to it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the sheet the view's parent, so the view is deleted along with it.
    layout->addWidget(content);
    return sheet;
}

// Starts the work on a later turn, as a detached task: nothing waits for it, and it runs to its
// end when the content has gone.
void startDetached(std::function<void()> start) {
    // The application object is the timer's context; with the content there, its destruction would
    // cancel the start.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(start));
}

// A render for the reason, then the source rows when asked; the arguments live in the task. The
// model can go while the render waits: the rows are then left out.
QCoro::Task<void> renderDetached(QPointer<AppModel> model, RenderReason reason, bool thenSources,
                                 QPointer<ContentView::Body> content) {
    // The model can already be gone here, since the start itself was put off to a later turn.
    if (!model) co_return;
    co_await model->render(reason);
    if (!model) co_return;
    if (thenSources) co_await model->refreshSources();
    // Sent after the source rows when those were asked for, so a listener finds both done. It is
    // not sent if the model went away meanwhile.
    if (content) Q_EMIT content->renderFinished();
}

QCoro::Task<void> settleEditorRenderer() { co_await HTMLWidgetRenderer::editor().settlePreviews(); }

}  // namespace

void ContentView::Body::setPictureFolders(PictureFolders folders) { pictureFolders() = std::move(folders); }

// Puts the main view in place and connects to AI work and data changes. No sheet is opened here,
// as the window is not on screen yet: `showingOnboarding_` only notes that one is due.
ContentView::Body::Body(AppWindows& windows, QWidget* parent)
    : QWidget(parent), windows_(windows), state_(windows.state()), model_(windows.state().model()),
      specialDays_(SpecialDaysModel::shared()), showingOnboarding_(shouldShowOnboarding()), actions_(makeActions()),
      newWidgetOpener_(MacEditorOpener::forNewWidget(
          isDesigning_, state_, [this](const EditorWindowTarget& target) { windows_.openWindow(target); })),
      pageOpener_(MacEditorOpener::forPage(
          visualEditPage_, [this](const EditorWindowTarget& target) { windows_.openWindow(target); })) {
    setObjectName(QStringLiteral("mainContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mainView_ = new MacMainView(state_, actions_, this);
    layout->addWidget(mainView_);

    // Set on the content so that its child widgets inherit the highlight colour.
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, traykit::EditorTheme::accentPink());
    setPalette(tinted);

    AIWork& work = AIWork::shared();
    running_ = work.running();
    connect(&work, &AIWork::runningChanged, this, [this] {
        const AIWork::Running next = AIWork::shared().running();
        if (next == running_) return;
        // `running_` moves on before the notice is posted, so a further signal during `postNotice`
        // is compared with the new state and the same change is not posted twice.
        const AIWork::Running previous = std::exchange(running_, next);
        AIWork::shared().postNotice(previous, next);
    });
    connect(&work, &AIWork::noticeChanged, this, &Body::noticeChanged);
    // A notice older than this content counts as already seen: with its id stored first,
    // `noticeChanged` puts the banner up without haptics or animation.
    if (work.notice()) {
        noticeID_ = work.notice()->id;
        noticeChanged();
    }

    // Each name is observed once, even if the hub lists it twice; a second observer would start a
    // second render for one change.
    QStringList names;
    for (const QString& name : applicationDataHub().changeNotifications())
        if (!names.contains(name)) names.append(name);
    for (const QString& name : std::as_const(names))
        NotificationBus::instance().observe(name, this, [this](const QVariantMap&) { dataChanged(); });
}

ContentView::Body::~Body() = default;

QDialog* ContentView::Body::importSheet() const { return importSheet_; }
QDialog* ContentView::Body::onboardingSheet() const { return onboardingSheet_; }
QDialog* ContentView::Body::aiSheet() const { return aiSheet_; }

MacMainActions ContentView::Body::makeActions() {
    // This runs within the constructor's initialiser list, so the callbacks only capture `this`
    // here; the openers and sheets are touched when an action is run.
    MacMainActions actions;
    actions.newWidget = [this] {
        isDesigning_ = true;
        newWidgetOpener_.update();
    };
    actions.newWithAI = [this] {
        // Drops a page left from an earlier run, which closing this sheet would otherwise open.
        madeWithAI_.reset();
        makingWithAI_ = true;
        presentAI();
    };
    actions.zindle = [this] {
        showingOnboarding_ = true;
        presentOnboarding();
    };
    actions.importJSON = [this](const std::optional<QUrl>& file) {
        // The fresh id makes every call a new request, even for the same file, so `presentImport`
        // replaces a sheet that is already open.
        jsonImport_ = JSONImportRequest{QUuid::createUuid(), file};
        presentImport();
    };
    actions.edit = [this](const WidgetPage& page) {
        visualEditPage_ = page;
        pageOpener_.update();
    };
    return actions;
}

void ContentView::Body::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again after each hiding; the rest belongs to the first one only.
    if (shown_) return;
    shown_ = true;
    newWidgetOpener_.appeared();
    pageOpener_.appeared();
    const QPointer<Body> self = this;
    // The sheets wait for the window to be on screen.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // More than one sheet can be due. `open()` returns at once, so each gets its turn here,
        // and a present method with nothing to do returns by itself.
        if (self->jsonImport_) self->presentImport();
        if (self->showingOnboarding_) self->presentOnboarding();
        if (self->makingWithAI_) self->presentAI();
    });
    // A QCoro task starts running when called and goes on after its handle is dropped, so
    // discarding the result doesn't stop it.
    startDetached([] { (void)settleEditorRenderer(); });
    // A phase set before the first show was only stored, so its work is done now.
    becameActive(scenePhase_);
}

void ContentView::Body::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBanner();
}

void ContentView::Body::setScenePhase(ScenePhase phase) {
    if (phase == scenePhase_) return;
    scenePhase_ = phase;
    // Before the first show the phase is just kept; `showEvent` acts on it later.
    if (!shown_) return;
    AIWork::shared().scenePhaseChanged(phase);
    becameActive(phase);
}

// --- Links.

void ContentView::Body::openLink(const QString& link) {
    const deeplinks::Link meaning = deeplinks::resolveLink(link, currentPictureFolders());
    if (const auto* gallery = std::get_if<deeplinks::Gallery>(&meaning)) {
        const bool tabChanged = mainTab_ != MainTab::gallery;
        mainTab_ = MainTab::gallery;
        // Kept in a member because the screen may have to change first; `openGalleryLink` takes it
        // from there.
        galleryLink_ = gallery->collection;
        // Both handlers run; the collection is the final selection.
        if (!tabChanged) {
            openGalleryLink();
            return;
        }
        const QPointer<Body> self = this;
        // Coming from another tab, the discover screen is shown first and the collection is opened
        // from the callback, so that it is the last selection made.
        state_.show(MacSidebarItem{MacSidebarItem::Kind::discover, {}}, [self] {
            if (self) self->openGalleryLink();
        });
        return;
    }
    if (const auto* file = std::get_if<deeplinks::ImportFile>(&meaning)) {
        actions_.importJSON(file->url);
        return;
    }
    // The other kinds have returned above. A kind of link added later needs its own branch there,
    // or `std::get` throws here.
    const auto& forward = std::get<deeplinks::Forward>(meaning);
    if (forward.refused) qCWarning(lcMainContent) << "a widget link's target was not opened:" << *forward.refused;
    // Written for refused links as well; the target below is opened only when there is one.
    appendRefreshLog(forward.logLine);
    if (forward.target) openURL(*forward.target);
}

void ContentView::Body::openGalleryLink() {
    // Empty when the link was already taken. Say a second link arrives before the first one's
    // callback: `mainTab_` is on the gallery by then, so it opens at once, and the callback finds
    // nothing left to do.
    if (!galleryLink_) return;
    const QString link = *std::exchange(galleryLink_, std::nullopt);
    for (const GalleryCollection& collection : GalleryCollections::shared().collections()) {
        if (collection.id == link) {
            state_.show(MacSidebarItem::collection(link));
            return;
        }
    }
    // An id that no collection has leads to the discover screen.
    state_.show(MacSidebarItem{MacSidebarItem::Kind::discover, {}});
}

void ContentView::Body::showPageInLibrary(const QString& pageID) { state_.openPage(pageID); }

// --- The import sheet.

void ContentView::Body::presentImport() {
    if (!jsonImport_ || !shown_) return;
    // The sheet on screen already serves this request, so a repeated call leaves it alone.
    if (importSheet_ && importSheetRequest_ == jsonImport_->id) return;
    if (importSheet_) {
        // A new request replaces the sheet.
        importSheet_->disconnect(this);
        // Must follow the disconnect: `reject()` emits `finished`, and that handler would reset
        // `jsonImport_`, which already holds the new request.
        importSheet_->reject();
    }
    // Stays empty when no file was named. A local file is passed as its plain path, any other URL
    // as its full text.
    std::optional<QString> path;
    if (const std::optional<QUrl>& url = jsonImport_->url)
        path = url->isLocalFile() ? url->toLocalFile() : url->toString();
    // The checks hold the catalogs the sheet reads with, so they live as long as the sheet.
    auto checks = std::make_shared<ExchangeChecks>(model_.exchangeChecks());
    const QPointer<Body> self = this;
    auto* sheet = new WidgetJSONImportView(
        [this](pages::WidgetJSON record, std::optional<WidgetPage> replaced) {
            return model_.savePage(std::move(record), std::move(replaced));
        },
        checks->checks(), path,
        [self](const WidgetPage& page) {
            if (self) self->showPageInLibrary(page.id);
        },
        window());
    sheet->setObjectName(QStringLiteral("importSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The empty lambda is there for its capture: the connection keeps the checks alive until the
    // sheet is destroyed, then releases them.
    QObject::connect(sheet, &QObject::destroyed, [checks] {});
    connect(sheet, &QDialog::finished, this, [this] {
        importSheet_ = nullptr;
        jsonImport_.reset();
    });
    importSheet_ = sheet;
    // Remembers which request the sheet serves, for the comparison at the top of this method.
    importSheetRequest_ = jsonImport_->id;
    sheet->open();
}

// --- The onboarding sheet.

void ContentView::Body::presentOnboarding() {
    if (!showingOnboarding_ || !shown_ || onboardingSheet_) return;
    const QPointer<Body> self = this;
    QWidget* screens = OnboardingView::make(model_, [self](const std::optional<WidgetPage>& page) {
        if (self) self->finishOnboarding(page);
    });
    if (!screens) return;
    QDialog* sheet = makeSheet(window(), screens, QStringLiteral("onboardingSheet"));
    editorSheetFrame(*sheet);
    connect(sheet, &QDialog::finished, this, &Body::onboardingDismissed);
    onboardingSheet_ = sheet;
    sheet->open();
}

void ContentView::Body::finishOnboarding(const std::optional<WidgetPage>& page) {
    // Written only when onboarding is finished; closing the sheet any other way goes straight to
    // `onboardingDismissed`.
    DefaultsStore::application().setValue(QLatin1String(onboardingDoneKey), true);
    // Must be set before `accept()`, which emits `finished` and so runs `onboardingDismissed`,
    // where the page is opened.
    onboardingMade_ = page ? std::optional<QString>(page->id) : std::nullopt;
    showingOnboarding_ = false;
    if (onboardingSheet_) onboardingSheet_->accept();
}

void ContentView::Body::onboardingDismissed() {
    // The closed sheet goes on a later turn; a new one may come before.
    onboardingSheet_ = nullptr;
    // Needed for a sheet closed without finishing; `finishOnboarding` has cleared it otherwise.
    showingOnboarding_ = false;
    if (onboardingMade_) showPageInLibrary(*std::exchange(onboardingMade_, std::nullopt));
    // `becameActive` holds the warm-up back while onboarding is due, so it is started here.
    startWarmUp();
}

// --- The new-widget-with-AI sheet.

void ContentView::Body::presentAI() {
    if (!makingWithAI_ || !shown_ || aiSheet_) return;
    NewWidgetAIView::Args args;
    args.appModel = &model_;
    args.chats = state_.chats();
    const QPointer<Body> self = this;
    // Only notes the page; `aiDismissed` opens it once the sheet has closed.
    args.onCreated = [self](const WidgetPage& page) {
        if (self) self->madeWithAI_ = page.id;
    };
    // A job still being made is taken up again, so reopening the sheet returns to it; a new model
    // is made only when there is none.
    args.model = AIWork::shared().makingJob();
    if (!args.model) args.model = NewWidgetModel::make(model_, state_.chats());
    const std::optional<QString> draft = DefaultsStore::application().string(QStringLiteral("newWidgetAI"));
    // A missing value and the stored text "YES" both give an empty draft.
    args.draft = draft && *draft != QLatin1String("YES") ? *draft : QString();
    QWidget* view = NewWidgetAIView::make(args);
    if (!view) return;
    QDialog* sheet = makeSheet(window(), view, QStringLiteral("aiSheet"));
    connect(sheet, &QDialog::finished, this, &Body::aiDismissed);
    aiSheet_ = sheet;
    sheet->open();
}

void ContentView::Body::aiDismissed() {
    aiSheet_ = nullptr;
    makingWithAI_ = false;
    // Taken once: a later close of the sheet must not reopen this page.
    if (madeWithAI_) showPageInLibrary(*std::exchange(madeWithAI_, std::nullopt));
}

// --- The AI notice banner.

void ContentView::Body::noticeChanged() {
    // Runs when a notice is set, altered or cleared. The banner is rebuilt each time, but the
    // haptics need a new id with a notice, and the animations a changed id. Clearing changes the
    // id to none, so the old banner moves out and nothing is played.
    const std::optional<AIWork::Notice>& notice = AIWork::shared().notice();
    const std::optional<QUuid> id = notice ? std::optional<QUuid>(notice->id) : std::nullopt;
    const bool newID = id != noticeID_;
    noticeID_ = id;
    if (newID && id)
        traykit::Haptics::play(notice->failed ? traykit::HapticFeedback::warning : traykit::HapticFeedback::success);

    // The old banner is held apart from `banner_`, as it may still be moving out while the new one
    // comes in.
    QWidget* leaving = banner_;
    banner_ = nullptr;
    if (notice) {
        // The banner's callback needs its own copy: `notice` refers to the value inside `AIWork`,
        // which changes with the next notice.
        const AIWork::Notice shown = *notice;
        const QPointer<Body> self = this;
        banner_ = AINoticeBanner::make(
            shown, [self, shown] { if (self) self->openNotice(shown); },
            [] { AIWork::shared().setNotice(std::nullopt); });
        if (banner_) {
            // `setParent` hides a widget, so `show()` has to follow; `raise()` puts the banner
            // above the main view.
            banner_->setParent(this);
            banner_->show();
            banner_->raise();
            // Comes before the animation, which takes this position as its end.
            placeBanner();
        }
    }
    const bool animate = newID && isVisible();
    if (leaving) {
        if (!animate) {
            delete leaving;
        } else {
            // Out to the bottom edge, fading.
            auto* fade = new QGraphicsOpacityEffect(leaving);
            leaving->setGraphicsEffect(fade);
            auto* group = new QParallelAnimationGroup(leaving);
            auto* move = new QPropertyAnimation(leaving, "pos", group);
            move->setDuration(bannerAnimationMs);
            move->setEasingCurve(QEasingCurve::InOutQuad);
            // With y at the content's height the banner is just out of sight. No start value is
            // set, so the move begins wherever the banner is now.
            move->setEndValue(QPoint(leaving->x(), height()));
            auto* opacity = new QPropertyAnimation(fade, "opacity", group);
            opacity->setDuration(bannerAnimationMs);
            opacity->setEasingCurve(QEasingCurve::InOutQuad);
            opacity->setStartValue(1.0);
            opacity->setEndValue(0.0);
            // The effect and the group are children of the old banner and are deleted with it.
            connect(group, &QAbstractAnimation::finished, leaving, &QObject::deleteLater);
            group->start();
        }
    }
    if (banner_ && animate) {
        // In from the bottom edge, fading in.
        auto* fade = new QGraphicsOpacityEffect(banner_);
        banner_->setGraphicsEffect(fade);
        auto* group = new QParallelAnimationGroup(banner_);
        auto* move = new QPropertyAnimation(banner_, "pos", group);
        move->setDuration(bannerAnimationMs);
        move->setEasingCurve(QEasingCurve::InOutQuad);
        move->setStartValue(QPoint(banner_->x(), height()));
        move->setEndValue(banner_->pos());
        auto* opacity = new QPropertyAnimation(fade, "opacity", group);
        opacity->setDuration(bannerAnimationMs);
        opacity->setEasingCurve(QEasingCurve::InOutQuad);
        opacity->setStartValue(0.0);
        opacity->setEndValue(1.0);
        // Captured on its own because `banner_` may point to a newer banner by the time this one
        // has arrived.
        const QPointer<QWidget> entering = banner_;
        connect(group, &QAbstractAnimation::finished, banner_, [entering] {
            // Deletes the opacity effect, so the banner is again drawn directly.
            if (entering) entering->setGraphicsEffect(nullptr);
        });
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void ContentView::Body::openNotice(const AIWork::Notice& notice) {
    if (notice.pageID) {
        showPageInLibrary(*notice.pageID);
    } else {
        // A notice without a page leads back to the AI sheet.
        makingWithAI_ = true;
        presentAI();
    }
    // Cleared last: the notice read above belongs to the banner's callback, and the banner goes
    // away with the notice.
    AIWork::shared().setNotice(std::nullopt);
}

void ContentView::Body::placeBanner() {
    if (!banner_) return;
    const QSize hint = banner_->sizeHint();
    // Without a valid size hint the banner keeps its own size; either way it is held to the
    // content's size, so a narrow window can't make x negative.
    const QSize size = (hint.isValid() ? hint : banner_->size()).boundedTo(this->size());
    banner_->resize(size);
    // In a content 800 wide, a banner 300 wide gets x = 250. It is called again on each resize to
    // stay centred.
    banner_->move((width() - size.width()) / 2, height() - bannerBottomMargin - size.height());
}

// --- Tasks.

void ContentView::Body::becameActive(ScenePhase phase) {
    if (phase != ScenePhase::active) return;
    const WidgetPages::Listing listing = WidgetPages::listing();
    // With an unreadable index the list can't be relied on to hold every page, and tidying by it
    // could remove renders of pages that still exist.
    if (!listing.indexUnreadable) {
        QSet<QString> ids;
        for (const WidgetPage& page : listing.pages) ids.insert(page.id);
        tidyRenders(ids);
    }
    SeeThroughWallpaper::recutIfNeeded();
    specialDays_.reload();
    specialDays_.followCalendar();
    // While onboarding is due, `onboardingDismissed` starts the warm-up instead.
    if (!showingOnboarding_) startWarmUp();
    // The guarded pointers are made now, as either object may be gone when the task begins. This
    // render also refreshes the source rows, unlike the one in `dataChanged`.
    startDetached([self = QPointer<Body>(this), model = QPointer<AppModel>(&model_)] {
        (void)renderDetached(model, RenderReason::app, true, self);
    });
}

void ContentView::Body::startWarmUp() {
    // The warm-up outlives the content.
    startDetached([] { (void)GalleryWarmUp::warmUpGallery(); });
}

void ContentView::Body::dataChanged() {
    // Must come before the render, which could otherwise draw from data loaded before the change.
    HTMLWidgetRenderer::clearDataLoadings();
    startDetached([self = QPointer<Body>(this), model = QPointer<AppModel>(&model_)] {
        (void)renderDetached(model, RenderReason::dataChange, false, self);
    });
}

void installMainWindowContent(AppWindows& windows, std::function<void(ContentView::Body& content)> made) {
    // Registers a maker and builds nothing yet. `windows` is captured by reference, so it has to
    // outlive the maker.
    ContentView::setMaker([&windows, made = std::move(made)]() -> QWidget* {
        auto* content = new ContentView::Body(windows);
        // Runs before the content is handed over and shown, so sheets asked for in `made` wait for
        // the first `showEvent`.
        if (made) made(*content);
        return content;
    });
}
