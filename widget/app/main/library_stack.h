// The detail of "Your Widgets": a navigation stack whose path is the window state's
// `libraryPath`. Its root is the library screen; the last item of the path shows a page's
// detail, a chat (or "Chat deleted" when the store no longer has it) or nothing for a new chat.
#pragma once

#include "widget/app/main/main_screens.h"

#include <QWidget>

class QStackedLayout;

namespace mainview {

class LibraryStack final : public QWidget {
    Q_OBJECT

public:
    // `args` are the root's; the destinations take the same state, actions and view.
    explicit LibraryStack(MainScreenArgs args, QWidget* parent = nullptr);

    // The root, or the destination of the path's last item.
    QWidget* top() const;

    // What `open` does: the library with that page's detail as the only item.
    static void openPage(MacAppState& state, const QString& pageID);

private:
    void showPath();
    QWidget* destination(const LibraryItem& item);

    MainScreenArgs args_;
    QStackedLayout* stack_;
    QWidget* root_;
    QWidget* shown_ = nullptr;
    // The chat shown, or none when its place says "Chat deleted".
    std::optional<Chat> shownChat_;
};

// The platform's empty-content view: a large symbol over a title.
QWidget* emptyContentView(const QString& title, const QString& symbol, QWidget* parent = nullptr);

}  // namespace mainview
