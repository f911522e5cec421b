// The entries of the library: what can be selected there (`LibraryItem`), one entry with what it
// carries (`LibraryWidget`: a saved page with the chat that saved it, or a chat whose widget is
// not a saved page) and the list of entries, newest first.
#pragma once

#include "widget/ai/chat_store.h"
#include "widget/pages/widget_page.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

class AppModel;

struct LibraryItem {
    enum class Kind : std::uint8_t { page, chat, newChat };

    Kind kind = Kind::newChat;
    // The page's or chat's id; empty for a chat not started yet.
    QString id;

    static LibraryItem page(QString pageID) { return {Kind::page, std::move(pageID)}; }
    static LibraryItem chat(QString chatID) { return {Kind::chat, std::move(chatID)}; }
    static LibraryItem newChat() { return {Kind::newChat, {}}; }

    friend bool operator==(const LibraryItem& a, const LibraryItem& b) {
        return a.kind == b.kind && (a.kind == Kind::newChat || a.id == b.id);
    }
};

// The case number (page 0, chat 1, new chat 2), then the id for a page or a chat.
size_t qHash(const LibraryItem& item, size_t seed = 0);

struct LibraryWidget {
    struct Page {
        WidgetPage page;
        // The chat that saved the page, when there is one.
        std::optional<Chat> chat;

        friend bool operator==(const Page&, const Page&) = default;
    };

    std::variant<Page, Chat> entry;

    LibraryItem id() const;
    // A chat's last change; for a page, the later of its save and its chat's last change.
    Instant date() const;
    bool hasChat() const;

    friend bool operator==(const LibraryWidget&, const LibraryWidget&) = default;
};

// Every page, with the first chat in the store's order that saved it, then every chat whose
// saved page is absent or gone, sorted by date, latest first; equal dates keep that order.
QList<LibraryWidget> libraryWidgets(const QList<WidgetPage>& pages, const QList<Chat>& chats);
// The model's pages and the store's chats; no store, no chats.
QList<LibraryWidget> libraryWidgets(const AppModel& model, const ChatStore* chats);
