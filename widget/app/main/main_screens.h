// The seams of the main window's detail column: one registry of the screens that the library,
// special days, gallery, page detail and chat libraries build, each registered under its screen's
// name; the gallery's collections for the sidebar; and the gallery's live-or-sample data session.
// Until a screen is registered, its place stays empty.
#pragma once

#include "widget/ai/chat_store.h"
#include "widget/app/main/mac_main_actions.h"
#include "widget/app/windows/mac_app_state.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class MacMainView;
class QWidget;

// What a screen is made with; each screen reads the fields its name lists.
struct MainScreenArgs {
    // Every screen: the shared window state, the main actions and the view that shows it,
    // whose `searchChanged` carries later search texts.
    MacAppState* state = nullptr;
    MacMainActions actions;
    MacMainView* view = nullptr;
    // "MacLibraryView" and "MacGalleryView": the search text when made.
    QString search;
    // "MacGalleryView": the selection it shows (discover or a collection).
    MacSidebarItem gallerySelection;
    // "PageDetailView": the page and its variant.
    QString pageID;
    std::optional<QString> variant;
    // "PageDetailView": open a page in place of the stack, open a chat on it; "ChatView": `open`.
    std::function<void(const QString& pageID)> open;
    std::function<void(const QString& chatID)> openChat;
    // "ChatView": the stored chat.
    std::optional<Chat> chat;
};

struct MainScreens {
    static constexpr char libraryView[] = "MacLibraryView";
    static constexpr char specialDaysView[] = "SpecialDaysView";
    static constexpr char galleryView[] = "MacGalleryView";
    static constexpr char pageDetailView[] = "PageDetailView";
    static constexpr char chatView[] = "ChatView";

    using Make = std::function<QWidget*(const MainScreenArgs& args)>;
    // Registers the maker of the named screen; an empty one removes it.
    static void setMaker(const QString& name, Make make);
    // The named screen, or none while no maker is registered.
    static QWidget* make(const QString& name, const MainScreenArgs& args);
    // The named screen, or an empty widget named "<name>.placeholder" while none is registered.
    static QWidget* makeOrPlaceholder(const QString& name, const MainScreenArgs& args);
};

// One gallery collection with a sidebar row.
struct GalleryCollection {
    QString id;
    QString title;
    QString symbol;

    friend bool operator==(const GalleryCollection&, const GalleryCollection&) = default;
};

// `MacGalleryView.collections`: the collections with a design to show, in the gallery's order.
// The gallery registers the list and announces its changes; until then there are none.
class GalleryCollections final : public QObject {
    Q_OBJECT

public:
    using List = std::function<QList<GalleryCollection>()>;

    static GalleryCollections& shared();

    QList<GalleryCollection> collections() const { return list_ ? list_() : QList<GalleryCollection>{}; }
    // Sets the list and announces it.
    void setList(List list);
    // Announces that the list's answer changed.
    void announce() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    List list_;
};

// The live-or-sample data mode of the gallery's screens. The gallery's data library registers the
// session it makes from the user defaults; until then a session only keeps its mode.
class GalleryDataSession : public QObject {
    Q_OBJECT

public:
    enum class Mode : std::uint8_t { live, sample };

    using Maker = std::function<std::unique_ptr<GalleryDataSession>()>;
    static void setMaker(Maker maker);
    static std::unique_ptr<GalleryDataSession> make();

    using QObject::QObject;
    ~GalleryDataSession() override;

    Mode mode() const { return mode_; }
    // Announces only a change.
    virtual void setMode(Mode mode);

Q_SIGNALS:
    void modeChanged();

private:
    Mode mode_ = Mode::live;
};
