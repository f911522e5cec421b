/*
 * Covers pictures that a document carries inside itself as data URLs, kept in its photos under a
 * short hash of their bytes. Some tests check which URLs are decoded and stored, and that storing
 * the same picture again changes nothing. The others replace or remove a key and check that
 * layers, rows, looks, empty states and picture names follow, using a document that shows one
 * picture in many places.
 */
#include "../tree/walk_orders_fixture.h"

#include "platform/foundation/hashes.h"
#include "widget/document/queries/document_queries.h"
#include "widget/document/queries/embedded_pictures.h"

#include <gtest/gtest.h>

namespace embedded_pictures_test {

namespace {

using namespace fixture;

TEST(EmbeddedPictures, ShortHashIsThePictureKey) {
    // The first 16 hex digits of the SHA-256 of "abc". Keys are made this way, so another hash or
    // length would give the same picture a different key.
    EXPECT_EQ(shortHash(QByteArray("abc")), QStringLiteral("ba7816bf8f01cfea"));
}

TEST(EmbeddedPictures, DataURLsAreCheckedBeforeAnythingIsStored) {
    struct Case {
        const char* dataURL;
        const char* bytes;  // nullptr: refused
    };
    // Three exact prefixes are accepted, followed by strict base64 with full padding. Qt's decoder
    // skips invalid characters by default, so these refusals need stricter checking than a plain
    // fromBase64 call. An empty picture is refused as well.
    const Case cases[] = {
        {"data:image/png;base64,YWJj", "abc"},
        {"data:image/jpeg;base64,YWI=", "ab"},
        {"data:image/svg+xml;base64,YQ==", "a"},
        {"data:image/png;base64,YWJ", nullptr},      // not padded
        {"data:image/png;base64,YW=j", nullptr},     // padding inside
        {"data:image/png;base64,YW Jj", nullptr},    // a space
        {"data:image/png;base64,YW-_", nullptr},     // URL alphabet
        {"data:image/png;base64,====", nullptr},
        {"data:image/png;base64,", nullptr},         // nothing after the comma
        {"data:image/PNG;base64,YWJj", nullptr},     // prefixes are exact
        {"data:image/gif;base64,YWJj", nullptr},
        {"data:text/plain;base64,YWJj", nullptr},
        {"YWJj", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataURL);
        const std::optional<QByteArray> bytes = document::pictureBytes(QString::fromLatin1(c.dataURL));
        ASSERT_EQ(bytes.has_value(), c.bytes != nullptr);
        if (bytes)
            EXPECT_EQ(*bytes, QByteArray(c.bytes));

        // A fresh document for each case, so the count below is 1 after a stored picture and 0
        // after a refused one.
        Doc doc = Doc::makeEmpty();
        const std::optional<QString> key = document::storePictureDataURL(doc, QString::fromLatin1(c.dataURL));
        ASSERT_EQ(key.has_value(), c.bytes != nullptr);
        EXPECT_EQ(doc.photos.size(), key ? 1 : 0);
        if (key)
            EXPECT_EQ(*key, shortHash(QByteArray(c.bytes)));
    }
}

TEST(EmbeddedPictures, StoringKeepsAnExistingPicture) {
    Doc doc = Doc::makeEmpty();
    const QString key = shortHash(QByteArray("abc"));
    doc.photos.insert(key, QStringLiteral("data:image/jpeg;base64,YWJj"));
    // The key comes from the decoded bytes and not from the media type, so the PNG URL meets the
    // JPEG entry with the same bytes. The entry already there wins, and its key is still returned.
    EXPECT_EQ(document::storePictureDataURL(doc, QStringLiteral("data:image/png;base64,YWJj")), key);
    EXPECT_EQ(doc.photos.value(key), QStringLiteral("data:image/jpeg;base64,YWJj"));
}

TEST(EmbeddedPictures, SVGDrawingsAreStoredOnce) {
    Doc doc = Doc::makeEmpty();
    // The é takes two bytes in UTF-8, so hashing or storing the text in another encoding would
    // show up below.
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>é</text></svg>");
    // What comes back is the key into the document's photos. The data URL itself is the value
    // stored under that key.
    const QString key = document::svgDataURL(doc, svg);
    EXPECT_EQ(document::svgDataURL(doc, svg), key);
    EXPECT_EQ(key, shortHash(svg.toUtf8()));
    ASSERT_EQ(doc.photos.size(), 1);
    EXPECT_EQ(document::pictureBytes(doc.photos.value(key)), svg.toUtf8());
    EXPECT_TRUE(doc.photos.value(key).startsWith(QStringLiteral("data:image/svg+xml;base64,")));
}

// A document whose picture "old" is shown by a layer deep in the tree, a look change, a size
// look change, a tap look change and a list's stored empty state.
Doc picturedDocument() {
    Doc doc = tree();
    Doc::Layer photo = layer(Kind::image, "photo");
    photo.photo = QStringLiteral("old");
    photo.photoLink = QStringLiteral("https://example.org/a.jpg");
    photo.looks = {Doc::Look{QStringLiteral("l"), QStringLiteral("Look"), {}, {}}};
    photo.looks[0].change.photo = QStringLiteral("old");
    photo.looks[0].change.photoLink = QStringLiteral("https://example.org/b.jpg");
    photo.sizeLooks = {Doc::SizeLook{QStringLiteral("s"), {QStringLiteral("small")}, {}}};
    // Shows the second picture, so the tests can see that replacing "old" leaves other keys alone.
    photo.sizeLooks[0].change.photo = QStringLiteral("other");
    photo.tapLooks = {Doc::TapLook{}};
    photo.tapLooks[0].change.photo = QStringLiteral("old");
    doc.layers[1].children[0].children.append(photo);
    Doc::Layer empty = layer(Kind::image, "empty");
    empty.photo = QStringLiteral("old");
    // Reached through the list's own storage and not through children or rows, so a walk over
    // those two alone would miss it.
    doc.layers[2].list->emptyStorage = {empty};
    doc.layers[0].rows[0].photo = QStringLiteral("old");
    doc.photos.insert(QStringLiteral("old"), QStringLiteral("data:image/png;base64,YQ=="));
    doc.photos.insert(QStringLiteral("other"), QStringLiteral("data:image/png;base64,Yg=="));
    return doc;
}

TEST(EmbeddedPictures, RemovingAPictureEverywhere) {
    Doc doc = picturedDocument();
    doc.photoNames.insert(QStringLiteral("old"), QStringLiteral("Beach"));
    // No new key means removal: the picture, its name and the references to it all go.
    document::replacePhotoKey(doc, QStringLiteral("old"), std::nullopt);
    EXPECT_FALSE(doc.photos.contains(QStringLiteral("old")));
    EXPECT_TRUE(doc.photoNames.isEmpty());
    EXPECT_EQ(document::usedPhotoKeys(doc), QSet<QString>{"other"});
    const Doc::Layer& photo = doc.layers[1].children[0].children.last();
    EXPECT_FALSE(photo.photo.has_value());
    // The layer's own link goes together with its picture, but the link in the look's change
    // stays, as the next check shows.
    EXPECT_FALSE(photo.photoLink.has_value());
    EXPECT_FALSE(photo.looks[0].change.photo.has_value());
    EXPECT_EQ(photo.looks[0].change.photoLink, QStringLiteral("https://example.org/b.jpg"));
    EXPECT_FALSE(doc.layers[0].rows[0].photo.has_value());
}

TEST(EmbeddedPictures, RenamingAPictureAndItsName) {
    struct Case {
        const char* name;
        QMap<QString, QString> names;
        QMap<QString, QString> expected;
    };
    // The name moves along with the key, so Beach ends up under "new". If "new" already has a
    // name, that one stays and the old name is dropped.
    const Case cases[] = {
        {"old name carried", {{"old", "Beach"}}, {{"new", "Beach"}}},
        {"new name wins", {{"old", "Beach"}, {"new", "Hills"}}, {{"new", "Hills"}}},
        {"no names", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = picturedDocument();
        doc.photoNames = c.names;
        document::replacePhotoKey(doc, QStringLiteral("old"), QStringLiteral("new"));
        EXPECT_EQ(doc.photoNames, c.expected);
        EXPECT_FALSE(doc.photos.contains(QStringLiteral("old")));
        EXPECT_EQ(document::usedPhotoKeys(doc), (QSet<QString>{"new", "other"}));
        const Doc::Layer& photo = doc.layers[1].children[0].children.last();
        // Unlike a removal, a rename leaves the layer's link in place.
        EXPECT_EQ(photo.photoLink, QStringLiteral("https://example.org/a.jpg"));
        EXPECT_EQ(photo.tapLooks[0].change.photo, QStringLiteral("new"));
        EXPECT_EQ(doc.layers[2].list->emptyStorage[0].photo, QStringLiteral("new"));
        EXPECT_EQ(doc.layers[0].rows[0].photo, QStringLiteral("new"));
    }

    Doc doc = picturedDocument();
    doc.photoNames.insert(QStringLiteral("old"), QStringLiteral("Beach"));
    const Doc before = doc;
    // Renaming a key to itself must change nothing. Adding the new key and then deleting the old
    // one would lose the picture here, because they are the same entry.
    document::replacePhotoKey(doc, QStringLiteral("old"), QStringLiteral("old"));
    EXPECT_EQ(doc, before);
}

// The overload for a single layer doesn't go down to its children, whereas the one for a document
// reaches nested layers. A caller that has only a layer must visit those below it itself.
TEST(EmbeddedPictures, ReplacingInOneLayerLeavesWhatIsBelowIt) {
    Doc::Layer group = withChildren(layer(Kind::group, "g"), {layer(Kind::image, "child")});
    group.photo = QStringLiteral("old");
    group.children[0].photo = QStringLiteral("old");
    // A key the layer doesn't use leaves its picture untouched.
    document::replacePhotoKey(group, QStringLiteral("unused"), QStringLiteral("x"));
    EXPECT_EQ(group.photo, QStringLiteral("old"));
    document::replacePhotoKey(group, QStringLiteral("old"), QStringLiteral("new"));
    EXPECT_EQ(group.photo, QStringLiteral("new"));
    EXPECT_EQ(group.children[0].photo, QStringLiteral("old"));
}

}  // namespace

}  // namespace embedded_pictures_test
