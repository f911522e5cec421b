/*
 * Holds the navigation state that the windows share and announces its changes by signals. The
 * setters go through `replaceChanged`, and the navigation methods are built on them. `show` may
 * finish at once or on a later turn of the event loop, which is why it takes the remaining work as
 * a follow-up. The shared instance is built on first use, so a chat store maker has to be
 * registered before that.
 */
#include "widget/app/windows/mac_app_state.h"

#include "platform/foundation/uuid.h"
#include "widget/ai/chat_store.h"
#include "widget/app/model/app_model.h"
#include "widget/app/model/replace_changed.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QPointer>
#include <QTimer>

namespace {

MacAppState::ChatStoreMaker& chatStoreMaker() {
    static MacAppState::ChatStoreMaker maker;
    return maker;
}

}  // namespace

void MacAppState::setChatStoreMaker(ChatStoreMaker maker) { chatStoreMaker() = std::move(maker); }

MacAppState& MacAppState::shared() {
    // The instance is deliberately held by a plain pointer that nothing here deletes, so its
    // destructor does not run with the other statics at exit.
    static MacAppState* const state = [] {
        auto model = std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared());
        std::unique_ptr<ChatStore> chats = chatStoreMaker() ? chatStoreMaker()() : nullptr;
        return new MacAppState(std::move(model), std::move(chats));
    }();
    return *state;
}

MacAppState::MacAppState(std::unique_ptr<AppModel> model, std::unique_ptr<ChatStore> chats, QObject* parent)
    : QObject(parent), model_(std::move(model)), chats_(std::move(chats)) {}

MacAppState::~MacAppState() = default;

void MacAppState::setShownSidebar(const MacSidebarItem& item) {
    if (replaceChanged(shownSidebar_, item)) Q_EMIT shownSidebarChanged();
}

void MacAppState::setLibraryPath(const QList<LibraryItem>& path) {
    if (replaceChanged(libraryPath_, path)) Q_EMIT libraryPathChanged();
}

void MacAppState::setGalleryPath(const QStringList& path) {
    if (replaceChanged(galleryPath_, path)) Q_EMIT galleryPathChanged();
}

void MacAppState::setSelectedWidget(const std::optional<LibraryItem>& item) {
    if (replaceChanged(selectedWidget_, item)) Q_EMIT selectedWidgetChanged();
}

void MacAppState::setRequest(const std::optional<Request>& request) {
    if (replaceChanged(request_, request)) Q_EMIT requestChanged();
}

void MacAppState::show(const MacSidebarItem& item, std::function<void()> followUp) {
    // Already there: the paths stay as they are and the follow-up runs before `show` returns.
    if (item == shownSidebar_) {
        if (followUp) followUp();
        return;
    }
    // The paths are emptied while the old item is still shown. With a page open in the library and
    // a collection asked for, `libraryPathChanged` comes now and `shownSidebarChanged` only from
    // the timer. As its context object, `this` drops the call if the state is destroyed first.
    if (!libraryPath_.isEmpty() || !galleryPath_.isEmpty()) {
        setLibraryPath({});
        setGalleryPath({});
        QTimer::singleShot(0, this, [this, item, followUp = std::move(followUp)] {
            setShownSidebar(item);
            if (followUp) followUp();
        });
        return;
    }
    setShownSidebar(item);
    if (followUp) followUp();
}

// The path is set in the follow-up because `show` may empty it on the way; set beforehand, the
// page would be lost.
void MacAppState::openPage(const QString& pageID) {
    const QPointer<MacAppState> self = this;
    show(MacSidebarItem::widgets(), [self, pageID] {
        if (self) self->openLibraryPage(pageID);
    });
}

void MacAppState::openLibraryPage(const QString& pageID) { setLibraryPath({LibraryItem::page(pageID)}); }

void MacAppState::revealSaved(const QString& pageID) {
    const LibraryItem saved = LibraryItem::page(pageID);
    setSelectedWidget(saved);
    if (!libraryPath_.isEmpty() && libraryPath_.last() == saved) return;
    // When the library is already shown, `show` returns without touching the path, so it is
    // emptied separately.
    show(MacSidebarItem::widgets());
    setLibraryPath({});
}

EditorWindowTarget MacAppState::newWidgetTarget() {
    const QString id = freshUUIDString();
    // Registered before the target is handed out, since an editor window dismisses itself on a
    // draft id missing from this set.
    newWidgetWindows_.insert(id);
    Q_EMIT newWidgetWindowsChanged();
    return EditorWindowTarget{std::nullopt, id};
}
