/*
 * Checks when a page lying outside the container gets a copy with its Google fonts built in, and
 * when it gets none. PageCopies sets up the one situation in which a copy is made: a font file in
 * the store, an index entry that names it, and an outside page whose editor data asks for that
 * font. The first test follows that path to the written copy and its reuse. The second breaks one
 * condition at a time and expects neither an answer nor a file in Drafts.
 */
#include "platform/foundation/hashes.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_store_support.h"
#include "widget/fonts/font_requests.h"
#include "widget/fonts/page_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace page_copies_test {

// A document using the first catalog family that resolves, and its font key.
std::pair<QJsonObject, QString> documentWithAFont() {
    // Takes whichever family resolves first, so the tests aren't tied to one name in the catalog.
    // Exactly one resolved font is required because the fixture stores a single file under a
    // single key.
    for (const GoogleFontFamily& family : GoogleFontCatalog::main().families) {
        QJsonObject font{{QStringLiteral("family"), family.family}};
        QJsonObject layer{{QStringLiteral("style"), QJsonObject{{QStringLiteral("googleFont"), font}}}};
        QJsonObject document{{QStringLiteral("layers"), QJsonArray{layer}}};
        const auto resolved = GoogleFontHTML::resolve(document, GoogleFontCatalog::main().families);
        if (resolved && resolved->size() == 1) return {document, resolved->firstKey()};
    }
    // Records the failure without stopping, so the caller goes on with an empty document and key.
    ADD_FAILURE() << "no catalog family resolves";
    return {};
}

// The document is embedded as Base64 of its compact JSON. That keeps the block plain ASCII, and no
// text in the document can close the script element early.
QString pageWith(const QJsonObject& document, const QString& extra = QString()) {
    return QStringLiteral("<html><body>") + extra + QString::fromLatin1(GoogleFontHTML::editorDataOpening) +
           QString::fromLatin1(QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64()) +
           QStringLiteral("</script>") + QString::fromLatin1(GoogleFontHTML::runtimeOpening) +
           QStringLiteral("run()</script></body></html>");
}

struct PageCopies {
    PageCopies() {
        std::tie(document, key) = documentWithAFont();
        const QByteArray bytes = fontBytes("copy");
        fileName = GoogleFontCache::fontFileName(bytes);
        EXPECT_TRUE(writeFileAtomically(storedPath(container.root(), fileName), bytes));
        // The CSS address is relative: from a copy in Drafts, ../Fonts/ leads to the Fonts folder
        // beside it. The entry also lists the file name by itself.
        index.entries.insert(key, GoogleFontCache::Entry{QStringLiteral("@font-face{src:url(../Fonts/") + fileName +
                                                             QStringLiteral(")}"),
                                                         {fileName}, {}, {}, {}, {}});
        writeIndex(index.encode());
        page = outside.filePath(QStringLiteral("page.html"));
        writePage(pageWith(document));
    }
    void writeIndex(const QByteArray& bytes) {
        EXPECT_TRUE(writeFileAtomically(storedPath(container.root(), QStringLiteral("index.json")), bytes));
    }
    void writePage(const QString& html) { EXPECT_TRUE(writeFileAtomically(page, html.toUtf8())); }
    // A Drafts folder that was never created lists as empty, so this works in the cases without a
    // copy too.
    QStringList drafts() const { return QDir(container.path(QStringLiteral("Drafts"))).entryList(QDir::Files); }

    TemporaryContainer container;
    QTemporaryDir outside;
    QJsonObject document;
    QString key;
    QString fileName;
    GoogleFontCache::Index index;
    QString page;
};

TEST(PageCopies, CopyIsNamedByPageAndBlockAndReused) {
    PageCopies t;
    const QString& page = t.page;
    const QString& key = t.key;
    const QJsonObject& document = t.document;
    const GoogleFontCache::Index& index = t.index;
    const TemporaryContainer& container = t.container;
    const std::optional<QString> copy = GoogleFontCache::preparePage(page);
    ASSERT_TRUE(copy.has_value());
    const QString html = pageWith(document);
    const QJsonObject block{{key, index.entries.value(key).css}};
    // The name is the first 40 hex digits of a SHA-256 over the page text followed by the font
    // block's JSON. A change to the page or to the font's CSS therefore leads to another file
    // instead of a stale copy.
    const QString expected = sha256Hex(html + jsonText(block)).left(40) + QStringLiteral(".html");
    EXPECT_EQ(*copy, container.path(QStringLiteral("Drafts/") + expected));
    const QString written = QString::fromUtf8(fileBytes(*copy));
    EXPECT_EQ(GoogleFontHTML::fontBlock(written), (QMap<QString, QString>{{key, index.entries.value(key).css}}));

    // A second call reuses the copy without writing it again.
    ASSERT_TRUE(writeFileAtomically(*copy, "kept"));
    EXPECT_EQ(GoogleFontCache::preparePage(page), copy);
    // The planted text differs from the page, yet it stays: an existing file is taken by its name,
    // and its content isn't compared.
    EXPECT_EQ(fileBytes(*copy), QByteArray("kept"));
    EXPECT_EQ(t.drafts().size(), 1);
}

TEST(PageCopies, NoneCases) {
    const struct {
        const char* name;
        std::function<void(PageCopies&)> change;
    } cases[] = {
        {"page inside the container", [](PageCopies& t) {
             // The path is changed before writing, so the same kind of page now lies inside the
             // container.
             t.page = t.container.path(QStringLiteral("Pages/page.html"));
             t.writePage(pageWith(t.document));
         }},
        {"page already has a font block", [](PageCopies& t) {
             // The CSS in this block is only "x"; having a block at all is enough to be left
             // alone.
             t.writePage(GoogleFontHTML::withFontBlock({{t.key, QStringLiteral("x")}}, pageWith(t.document)));
         }},
        {"no editor data", [](PageCopies& t) { t.writePage(QStringLiteral("<html></html>")); }},
        {"no Google font", [](PageCopies& t) { t.writePage(pageWith(QJsonObject{{QStringLiteral("layers"), QJsonArray()}})); }},
        {"font missing from the index", [](PageCopies& t) { t.writeIndex(R"({"entries":{}})"); }},
        {"index missing", [](PageCopies& t) { QFile::remove(storedPath(t.container.root(), QStringLiteral("index.json"))); }},
        {"index broken", [](PageCopies& t) { t.writeIndex("{"); }},
        {"font file missing", [](PageCopies& t) { QFile::remove(storedPath(t.container.root(), t.fileName)); }},
        {"page missing", [](PageCopies& t) { QFile::remove(t.page); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that one broken condition can't hide behind the damage
        // done by the case before.
        PageCopies fresh;
        c.change(fresh);
        EXPECT_EQ(GoogleFontCache::preparePage(fresh.page), std::nullopt);
        EXPECT_TRUE(fresh.drafts().isEmpty());
    }
}

}  // namespace page_copies_test
