/*
 * Checks that pictures are renamed to a hash of their decoded bytes, and that what refers to them
 * follows. One test runs rewritePhotoReferences on a whole document, the other runs
 * rewritePhotoIDsInJSON on loose JSON with a given map of ids.
 */
#include "platform/foundation/hashes.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/queries/content_named_photos.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace content_named_photos_test {

namespace {

using document::Layer;

Layer imageLayer(const QString& id, const QString& photo) {
    Layer layer = document::makeLayer(document::LayerKind::image);
    layer.id = id;
    layer.photo = photo;
    return layer;
}

// QJsonDocument holds an array or object at its top, so the text is wrapped in an array, which
// lets a bare string be a case too.
QJsonValue json(const char* text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0); }

TEST(ContentNamedPhotos, PhotosAreRenamedByTheirBytesAndReferencesFollow) {
    const QString abc = shortHash(QByteArray("abc"));
    const QString png = QStringLiteral("data:image/png;base64,YWJj");
    const QString badBase64 = QStringLiteral("data:image/png;base64,YW@j");
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    document.layers = {imageLayer("sun", "old"), imageLayer("twin", "copy"), imageLayer("broken", "bad")};
    // "old" and "copy" hold the same bytes and merge under one hash. The @ in the third picture is
    // not base64, so it can't be hashed and keeps its key "bad", its name and its reference.
    document.photos = {{"old", png}, {"copy", png}, {"bad", badBase64}};
    document.photoNames = {{"old", "Sun"}, {"bad", "Broken"}};

    const VisualWidgetDocument renamed = document::rewritePhotoReferences(document);
    EXPECT_EQ(renamed.photos, (QMap<QString, QString>{{abc, png}, {"bad", badBase64}}));
    EXPECT_EQ(renamed.layers[0].photo, abc);
    EXPECT_EQ(renamed.layers[1].photo, abc);
    EXPECT_EQ(renamed.layers[2].photo, std::optional<QString>(QStringLiteral("bad")));
    EXPECT_EQ(renamed.photoNames, (QMap<QString, QString>{{abc, "Sun"}, {"bad", "Broken"}}));
    // Twice is once; a document whose photos carry their content ids comes back as it is.
    EXPECT_EQ(document::rewritePhotoReferences(renamed), renamed);
    VisualWidgetDocument none = VisualWidgetDocument::makeNew();
    EXPECT_EQ(document::rewritePhotoReferences(none), none);
}

TEST(ContentNamedPhotos, JSONRenamingTouchesOnlyPhotoTextsAndPhotoNames) {
    const QMap<QString, QString> ids{{"a", "A"}, {"b", "B"}};
    // Under "photos" an object has its keys renamed but its values left alone, so the inner "a"
    // stays, while an array there is walked as usual. Unmapped ids and a "photo" that isn't text
    // are kept.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"photo":"a","other":"a"})", R"({"other":"a","photo":"A"})"},
        {R"([{"x":{"photo":"b"}},{"photo":"z"}])", R"([{"x":{"photo":"B"}},{"photo":"z"}])"},
        {R"({"photos":{"a":"1","c":{"photo":"a"}}})", R"({"photos":{"A":"1","c":{"photo":"a"}}})"},
        {R"({"photo":7,"photos":[{"photo":"a"}]})", R"({"photo":7,"photos":[{"photo":"A"}]})"},
        {R"("a")", R"("a")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(document::rewritePhotoIDsInJSON(json(c.in), ids), json(c.out));
    }
}

}  // namespace

}  // namespace content_named_photos_test
