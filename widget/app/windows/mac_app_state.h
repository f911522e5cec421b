// The state all windows share: the application model and the chat store, the main window's
// navigation (sidebar item, library and gallery paths, selected entry), the one-shot request of
// the menus and the draft ids handed out to new-widget editor windows. Nothing of it is stored;
// every run starts from the defaults. Every write notifies only on change, except the insertion
// into `newWidgetWindows`.
#pragma once

#include "widget/app/model/editor_window_target.h"
#include "widget/app/model/library_entries.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class ChatStore;

struct MacSidebarItem {
    enum class Kind : std::uint8_t { widgets, specialDays, connections, discover, collection };

    Kind kind = Kind::widgets;
    // The gallery collection's id; empty for the other cases.
    QString collectionID;

    static MacSidebarItem widgets() { return {Kind::widgets, {}}; }
    static MacSidebarItem collection(QString id) { return {Kind::collection, std::move(id)}; }

    friend bool operator==(const MacSidebarItem&, const MacSidebarItem&) = default;
};

class MacAppState : public QObject {
    Q_OBJECT

public:
    enum class Request : std::uint8_t { newWithAI, zindle, importJSON };

    // Makes the chat store of the shared state; none until the chat library registers one.
    using ChatStoreMaker = std::function<std::unique_ptr<ChatStore>()>;
    static void setChatStoreMaker(ChatStoreMaker maker);

    // The one instance, made on first use with the shared models.
    static MacAppState& shared();

    MacAppState(std::unique_ptr<AppModel> model, std::unique_ptr<ChatStore> chats, QObject* parent = nullptr);
    ~MacAppState() override;

    AppModel& model() const { return *model_; }
    // None until a chat store exists.
    ChatStore* chats() const { return chats_.get(); }

    const MacSidebarItem& shownSidebar() const { return shownSidebar_; }
    const QList<LibraryItem>& libraryPath() const { return libraryPath_; }
    // The design ids on the gallery's navigation stack.
    const QStringList& galleryPath() const { return galleryPath_; }
    const std::optional<LibraryItem>& selectedWidget() const { return selectedWidget_; }
    const std::optional<Request>& request() const { return request_; }
    const QSet<QString>& newWidgetWindows() const { return newWidgetWindows_; }

    void setShownSidebar(const MacSidebarItem& item);
    void setLibraryPath(const QList<LibraryItem>& path);
    void setGalleryPath(const QStringList& path);
    void setSelectedWidget(const std::optional<LibraryItem>& item);
    void setRequest(const std::optional<Request>& request);

    // Switches the main window to the item, then runs the follow-up. A switch while a path is
    // not empty empties both at once and switches on a later turn.
    void show(const MacSidebarItem& item, std::function<void()> followUp = {});
    // Shows the library with the page's detail open.
    void openPage(const QString& pageID);
    // Selects a page an editor has just saved and brings the library back to its grid, unless
    // it shows that page's detail already.
    void revealSaved(const QString& pageID);
    // A new-widget editor target with a fresh draft id, registered for this run.
    EditorWindowTarget newWidgetTarget();
    EditorWindowTarget newDraftTarget() { return newWidgetTarget(); }
    // The library path set to the page's detail.
    void openLibraryPage(const QString& pageID);

Q_SIGNALS:
    void shownSidebarChanged();
    void libraryPathChanged();
    void galleryPathChanged();
    void selectedWidgetChanged();
    void requestChanged();
    void newWidgetWindowsChanged();

private:
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<ChatStore> chats_;
    MacSidebarItem shownSidebar_;
    QList<LibraryItem> libraryPath_;
    QStringList galleryPath_;
    std::optional<LibraryItem> selectedWidget_;
    std::optional<Request> request_;
    QSet<QString> newWidgetWindows_;
};
