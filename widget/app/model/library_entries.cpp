/*
 * Builds the library's list by pairing saved pages with the chats that saved them. Pages come
 * first with their chats, the remaining chats follow, and a stable sort by `date` then mixes the
 * two. The items' hash lets a selection serve as a key.
 */
#include "widget/app/model/library_entries.h"

#include "widget/app/model/app_model.h"

#include <QHash>
#include <QSet>

#include <algorithm>

// A new chat's id is left out because equality ignores it too; equal items must hash alike.
size_t qHash(const LibraryItem& item, size_t seed) {
    const int kind = int(item.kind);
    return item.kind == LibraryItem::Kind::newChat ? qHash(kind, seed) : qHashMulti(seed, kind, item.id);
}

LibraryItem LibraryWidget::id() const {
    if (const Page* page = std::get_if<Page>(&entry)) return LibraryItem::page(page->page.id);
    return LibraryItem::chat(std::get<Chat>(entry).id);
}

// A page saved at 10 whose chat changed at 12 is dated 12, so continuing the chat moves the page
// up.
Instant LibraryWidget::date() const {
    if (const Page* page = std::get_if<Page>(&entry))
        return page->chat ? std::max(page->page.updated, page->chat->updated) : page->page.updated;
    return std::get<Chat>(entry).updated;
}

bool LibraryWidget::hasChat() const {
    const Page* page = std::get_if<Page>(&entry);
    return !page || page->chat.has_value();
}

QList<LibraryWidget> libraryWidgets(const QList<WidgetPage>& pages, const QList<Chat>& chats) {
    QSet<QString> pageIDs;
    for (const WidgetPage& page : pages) pageIDs.insert(page.id);
    // Keeps the first chat for each page id; later ones do not overwrite it.
    QHash<QString, Chat> firstChat;
    for (const Chat& chat : chats)
        if (chat.savedPageID && !firstChat.contains(*chat.savedPageID)) firstChat.insert(*chat.savedPageID, chat);

    QList<LibraryWidget> entries;
    for (const WidgetPage& page : pages) {
        const auto chat = firstChat.constFind(page.id);
        entries.append(LibraryWidget{LibraryWidget::Page{page, chat == firstChat.cend() ? std::nullopt : std::optional<Chat>(*chat)}});
    }
    // With two chats naming an existing page, the first travels with the page and the second gets
    // no entry of its own.
    for (const Chat& chat : chats)
        if (!chat.savedPageID || !pageIDs.contains(*chat.savedPageID)) entries.append(LibraryWidget{chat});
    // Stability matters: on equal dates, pages stay ahead of chats.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LibraryWidget& a, const LibraryWidget& b) { return a.date() > b.date(); });
    return entries;
}

QList<LibraryWidget> libraryWidgets(const AppModel& model, const ChatStore* chats) {
    return libraryWidgets(model.pages(), chats ? chats->chats() : QList<Chat>());
}
