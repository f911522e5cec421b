// Library entries and their order, and the editor window target's JSON, equality and hash.
#include "widget/app/model/editor_window_target.h"
#include "widget/app/model/library_entries.h"

#include <QHash>
#include <QJsonDocument>

namespace library_entries_test {

// The id also serves as the name and the end of the path. No file is needed, since the entries are
// built from these values alone.
WidgetPage page(const char* id, double updated) {
    return WidgetPage{QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("/Pages/") + id, Instant{updated}};
}

// savedPageID is the link that pairs a chat with a page; without it the chat stands alone.
Chat chat(const char* id, double updated, std::optional<QString> savedPageID = std::nullopt) {
    return Chat{QString::fromLatin1(id), Instant{updated}, std::move(savedPageID), QString::fromLatin1(id), 1};
}

// Turns entries into short lines such as "page a+c1" or "chat c2", so one list comparison checks
// kind, pairing and order together.
QStringList describe(const QList<LibraryWidget>& entries) {
    QStringList lines;
    for (const LibraryWidget& entry : entries) {
        // get_if gives null when the entry holds the other alternative, so std::get<Chat> is
        // reached only for entries that are not pages.
        if (const auto* p = std::get_if<LibraryWidget::Page>(&entry.entry))
            lines.append(QStringLiteral("page ") + p->page.id + (p->chat ? QStringLiteral("+") + p->chat->id : QString()));
        else
            lines.append(QStringLiteral("chat ") + std::get<Chat>(entry.entry).id);
    }
    return lines;
}

// An entry with a chat sorts by the later of its two dates. In the first case page a has 10 and
// its chat 30, so it goes above page b with 20. A second chat of the same page is dropped even
// when it is newer, as with c2 at 50.
TEST(LibraryWidgets, PairsPagesWithTheirFirstChatAndSortsNewestFirstStably) {
    const struct {
        const char* name;
        QList<WidgetPage> pages;
        QList<Chat> chats;
        QStringList expected;
    } cases[] = {
        {"a chat that saved again later lifts its page",
         {page("a", 10), page("b", 20)},
         {chat("c1", 30, QStringLiteral("a"))},
         {"page a+c1", "page b"}},
        {"a chat whose page is gone is an entry of its own",
         {page("a", 10)},
         {chat("c1", 5, QStringLiteral("deleted")), chat("c2", 20)},
         {"chat c2", "page a", "chat c1"}},
        {"the first of two chats of one page goes with it; the second is no entry",
         {page("a", 10)},
         {chat("c1", 1, QStringLiteral("a")), chat("c2", 50, QStringLiteral("a"))},
         {"page a+c1"}},
        {"no pages", {}, {chat("c1", 1), chat("c2", 2)}, {"chat c2", "chat c1"}},
        {"no chats", {page("a", 1), page("b", 3), page("c", 2)}, {}, {"page b", "page c", "page a"}},
        {"equal dates keep pages before chats, each in its order",
         {page("a", 7), page("b", 7)},
         {chat("c1", 7), chat("c2", 7)},
         {"page a", "page b", "chat c1", "chat c2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(libraryWidgets(c.pages, c.chats)), c.expected);
    }
}

TEST(LibraryWidgets, EntriesNameTheirItemDateAndChat) {
    const LibraryWidget lone{LibraryWidget::Page{page("a", 10), std::nullopt}};
    const LibraryWidget withChat{LibraryWidget::Page{page("a", 10), chat("c", 4, QStringLiteral("a"))}};
    const LibraryWidget chatEntry{chat("c", 4)};
    EXPECT_EQ(lone.id(), LibraryItem::page(QStringLiteral("a")));
    EXPECT_EQ(chatEntry.id(), LibraryItem::chat(QStringLiteral("c")));
    EXPECT_EQ(lone.date(), Instant{10});
    // The page's 10 wins over the chat's 4, so an older chat does not pull its page down.
    EXPECT_EQ(withChat.date(), Instant{10});
    EXPECT_EQ(chatEntry.date(), Instant{4});
    EXPECT_FALSE(lone.hasChat());
    EXPECT_TRUE(withChat.hasChat());
    EXPECT_TRUE(chatEntry.hasChat());
}

// The last pair sets a new chat against a chat with an empty id: the case alone must keep them
// apart.
TEST(LibraryItem, ComparesAndHashesByCaseThenText) {
    const struct {
        LibraryItem a;
        LibraryItem b;
        bool equal;
    } cases[] = {
        {LibraryItem::page("x"), LibraryItem::page("x"), true},
        {LibraryItem::page("x"), LibraryItem::chat("x"), false},
        {LibraryItem::page("x"), LibraryItem::page("y"), false},
        {LibraryItem::newChat(), LibraryItem::newChat(), true},
        {LibraryItem::newChat(), LibraryItem::chat(""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        // Hashes are compared only for equal items, because unequal ones are allowed to collide.
        if (c.equal) {
            EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7));
        }
    }
    // Pins how the hash is put together: a chat mixes its case number 1 with its text, while a new
    // chat hashes the number 2 alone.
    EXPECT_EQ(qHash(LibraryItem::chat("x"), 7), qHashMulti(7, 1, QStringLiteral("x")));
    EXPECT_EQ(qHash(LibraryItem::newChat(), 7), qHash(2, 7));
}

TEST(EditorWindowTarget, WritesOnlyPresentKeysAndReadsWhatIsThere) {
    const struct {
        EditorWindowTarget target;
        const char* json;
    } cases[] = {
        {{QStringLiteral("p-1"), std::nullopt}, R"({"pageID":"p-1"})"},
        {{std::nullopt, QStringLiteral("D")}, R"({"draftID":"D"})"},
        {{QStringLiteral("p"), QStringLiteral("d")}, R"({"draftID":"d","pageID":"p"})"},
        {{}, "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // QJsonObject keeps its keys sorted, which is why draftID comes before pageID in the
        // expected text whatever the order of writing.
        EXPECT_EQ(QJsonDocument(c.target.toJson()).toJson(QJsonDocument::Compact), QByteArray(c.json));
        const Result<EditorWindowTarget> read = EditorWindowTarget::fromJson(QJsonDocument::fromJson(c.json).object());
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.target);
    }
    // A null value reads like an absent key, whereas a value of the wrong type, such as the number
    // 4, is an error that names its key.
    EXPECT_EQ(*EditorWindowTarget::fromJson(QJsonObject{{"pageID", QJsonValue::Null}}), EditorWindowTarget{});
    const Result<EditorWindowTarget> wrong = EditorWindowTarget::fromJson(QJsonObject{{"draftID", 4}});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().keyPath, "draftID");
}

// The page id is hashed before the draft id, and each result seeds the next step. A present field
// adds marker 1 and its text, an absent one marker 0. The same text "p" therefore hashes
// differently as a page and as a draft.
TEST(EditorWindowTarget, HashesAMarkerPerFieldThenItsText) {
    const EditorWindowTarget page{QStringLiteral("p"), std::nullopt};
    const EditorWindowTarget draft{std::nullopt, QStringLiteral("p")};
    EXPECT_EQ(qHash(page, 3), qHash(0, qHashMulti(3, 1, QStringLiteral("p"))));
    EXPECT_EQ(qHash(draft, 3), qHashMulti(qHash(0, 3), 1, QStringLiteral("p")));
    EXPECT_NE(qHash(page, 3), qHash(draft, 3));
    EXPECT_NE(page, draft);
}

}  // namespace library_entries_test
