/*
 * Shows the last item of the window state's library path over a root screen that stays alive
 * underneath. A change of path, or of the stored chat on show, leads to showPath, which drops the
 * old destination and has a new one built. Screens navigate by writing the path back through the
 * closures in their arguments, so the state stays the one source of what is on show.
 */
#include "widget/app/main/library_stack.h"

#include "widget/app/windows/mac_app_state.h"
#include "widget/renderstore/render_job.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace mainview {

namespace {

constexpr double emptySymbolPoints = 40;

// Returns a copy of the chat, or nothing when there is no chat store or no chat with that id, so
// callers treat both cases as a missing chat.
std::optional<Chat> storedChat(const MacAppState& state, const QString& id) {
    if (!state.chats()) return std::nullopt;
    for (const Chat& chat : state.chats()->chats())
        if (chat.id == id) return chat;
    return std::nullopt;
}

class EmptySymbol final : public QWidget {
public:
    EmptySymbol(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) {
        // The square is 48 wide for a 40 point symbol, which leaves 4 on each side.
        setFixedSize(int(emptySymbolPoints) + 8, int(emptySymbolPoints) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = traykit::EditorTheme{traykit::libraryDark()}.ink();
        ink.setAlphaF(0.5);
        traykit::paintSymbol(painter, symbol_, u"regular", emptySymbolPoints, QRectF(rect()).center(), ink);
    }

private:
    QString symbol_;
};

}  // namespace

QWidget* emptyContentView(const QString& title, const QString& symbol, QWidget* parent) {
    auto* view = new QWidget(parent);
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    column->addWidget(new EmptySymbol(symbol, view), 0, Qt::AlignHCenter);
    auto* label = new QLabel(title, view);
    label->setObjectName(QStringLiteral("title"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(traykit::textStyleFont(traykit::TextStyle::title2, QFont::Bold));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

LibraryStack::LibraryStack(MainScreenArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), stack_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("library"));
    // The root is made once and showPath never removes it, so emptying the path brings back the
    // same screen with its state.
    root_ = MainScreens::makeOrPlaceholder(QString::fromLatin1(MainScreens::libraryView), args_);
    stack_->addWidget(root_);
    showPath();
    connect(args_.state, &MacAppState::libraryPathChanged, this, &LibraryStack::showPath);
    if (ChatStore* chats = args_.state->chats())
        connect(chats, &ChatStore::chatsChanged, this, [this] {
            const QList<LibraryItem>& path = args_.state->libraryPath();
            if (path.isEmpty() || path.last().kind != LibraryItem::Kind::chat) return;
            // Comparing the optionals covers an edited, a deleted and a restored chat. An
            // unchanged chat, or one that is still missing, compares equal and its screen is not
            // rebuilt.
            if (storedChat(*args_.state, path.last().id) != shownChat_) showPath();
        });
}

QWidget* LibraryStack::top() const { return stack_->currentWidget(); }

void LibraryStack::openPage(MacAppState& state, const QString& pageID) {
    // The path is set in the closure handed to show, which holds its own copy of the page id.
    state.show(MacSidebarItem::widgets(), [&state, pageID] { state.setLibraryPath({LibraryItem::page(pageID)}); });
}

void LibraryStack::showPath() {
    if (shown_) {
        stack_->removeWidget(shown_);
        // Deletion waits for the event loop because the path may have been changed by a closure
        // called from inside this very screen.
        shown_->deleteLater();
        shown_ = nullptr;
    }
    // Forgets the old chat first; destination sets it again only for a chat item.
    shownChat_.reset();
    const QList<LibraryItem>& path = args_.state->libraryPath();
    if (path.isEmpty()) {
        stack_->setCurrentWidget(root_);
        return;
    }
    shown_ = destination(path.last());
    stack_->addWidget(shown_);
    stack_->setCurrentWidget(shown_);
}

QWidget* LibraryStack::destination(const LibraryItem& item) {
    MacAppState* state = args_.state;
    MainScreenArgs args = args_;
    // The closures capture the state and not this stack, so they do not depend on the stack still
    // existing.
    args.open = [state](const QString& pageID) { openPage(*state, pageID); };
    switch (item.kind) {
    case LibraryItem::Kind::page: {
        const WidgetTarget target = WidgetTarget::parse(item.id);
        args.pageID = target.pageID;
        args.variant = target.variant;
        args.openChat = [state](const QString& chatID) {
            // Appends to the current path, so a path of page A becomes page A, then the chat, and
            // the page stays beneath it.
            QList<LibraryItem> path = state->libraryPath();
            path.append(LibraryItem::chat(chatID));
            state->setLibraryPath(path);
        };
        return MainScreens::makeOrPlaceholder(QString::fromLatin1(MainScreens::pageDetailView), args);
    }
    case LibraryItem::Kind::chat: {
        // Stored even when nothing is found, since the chatsChanged handler compares against it.
        shownChat_ = storedChat(*state, item.id);
        if (!shownChat_) {
            QWidget* deleted = emptyContentView(tr("Chat deleted"), QStringLiteral("trash"));
            deleted->setObjectName(QStringLiteral("chatDeleted"));
            return deleted;
        }
        args.chat = shownChat_;
        return MainScreens::makeOrPlaceholder(QString::fromLatin1(MainScreens::chatView), args);
    }
    // A new chat has no screen here and gets the empty widget below.
    case LibraryItem::Kind::newChat: break;
    }
    auto* nothing = new QWidget;
    nothing->setObjectName(QStringLiteral("newChat"));
    return nothing;
}

}  // namespace mainview
