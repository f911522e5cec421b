/*
 * Tests reading and writing of whole widget documents, from raw bytes or parsed JSON to the
 * in-memory document and back. Stored fixtures cover complete documents; the shorter tests each
 * take one rule, such as telling the older layouts apart, dropping duplicates or leaving out empty
 * parts. The last ones build extreme input: numbers JSON cannot hold and trees nested close to the
 * parser's limit.
 */
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"

#include "platform/foundation/uuid.h"

#include "coding_test_support.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace document_coding_test {

using namespace document;
using namespace coding_test;

namespace {

QByteArray fixture(const QString& name) {
    // The macro is joined to "/" as adjacent literals, so the build must define it as a quoted
    // string. A file that cannot be opened is reported by name and yields empty bytes.
    QFile file(QStringLiteral(WIDGET_DOCUMENT_FIXTURES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

VisualWidgetDocument read(const char* input) {
    const Result<VisualWidgetDocument> document = decodeDocument(json(input));
    EXPECT_TRUE(document.has_value()) << input;
    return document.value_or(VisualWidgetDocument{});
}

// Compares parsed JSON; the expected text "<fresh-id>" stands for any freshly made UUID.
void expectSameJSON(const QJsonValue& expected, const QJsonValue& actual, const QString& path = QStringLiteral("$")) {
    // The trace stays active during the recursive calls below, so a failure deep in the tree lists
    // the path of each level above it.
    SCOPED_TRACE(path.toStdString());
    if (expected.isString() && expected.toString() == u"<fresh-id>") {
        EXPECT_TRUE(actual.isString() && isUUIDString(actual.toString())) << text(actual);
        return;
    }
    // A fatal check leaves just this call; the caller goes on with the next key or element, so one
    // run can report several differences.
    ASSERT_EQ(expected.type(), actual.type()) << text(expected) << " / " << text(actual);
    if (expected.isObject()) {
        const QJsonObject e = expected.toObject();
        const QJsonObject a = actual.toObject();
        // Not fatal, so keys present on both sides are still compared after a mismatch. The
        // contains test in the loop keeps a missing key from being reported a second time as a
        // type difference.
        EXPECT_EQ(e.keys(), a.keys());
        for (const QString& key : e.keys())
            if (a.contains(key)) expectSameJSON(e.value(key), a.value(key), path + QLatin1Char('.') + key);
    } else if (expected.isArray()) {
        const QJsonArray e = expected.toArray();
        const QJsonArray a = actual.toArray();
        ASSERT_EQ(e.size(), a.size());
        for (qsizetype i = 0; i < e.size(); ++i) expectSameJSON(e.at(i), a.at(i), path + QLatin1Char('.') + QString::number(i));
    } else {
        EXPECT_EQ(text(expected), text(actual));
    }
}

}  // namespace

// Each stored document, read and written, gives its expected version-2 form; reading that
// form again and writing it gives the same document and the same JSON.
TEST(DocumentCoding, FixtureCorpus) {
    // Each name needs two fixture files, the stored input and its .expected.json.
    for (const char* name : {"v1_scratch", "v1_elements", "every_kind", "hostile"}) {
        SCOPED_TRACE(name);
        const QString base = QString::fromLatin1(name);
        const Result<VisualWidgetDocument> document = readDocument(fixture(base + QStringLiteral(".json")));
        ASSERT_TRUE(document.has_value());
        const QJsonObject written = encodeDocument(*document);
        const QJsonDocument expected = QJsonDocument::fromJson(fixture(base + QStringLiteral(".expected.json")));
        ASSERT_TRUE(expected.isObject());
        expectSameJSON(expected.object(), written);

        // Ids made fresh in the first read are now part of the written JSON, so this second pass
        // must reproduce them exactly. That is why plain text comparison works here, while the
        // comparison above needs the placeholder.
        const Result<VisualWidgetDocument> again = decodeDocument(written);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(*again == *document);
        EXPECT_EQ(text(encodeDocument(*again)), text(written));
    }
}

TEST(DocumentCoding, TellsTheFormat) {
    EXPECT_EQ(read("{}"), VisualWidgetDocument::makeEmpty());
    // With a version key present, the older "elements" list yields no layers.
    EXPECT_TRUE(read(R"({"version":1,"elements":[{"kind":"text"}]})").layers.isEmpty());
    // The presence of the version key counts, not its value: even null stops "scratch" from
    // supplying the background it gives further down.
    EXPECT_TRUE(read(R"({"version":null,"scratch":true})").base == std::nullopt);
    EXPECT_FALSE(read(R"({"version":null,"scratch":true})").background.has_value());

    // Without a version, "elements" marks a document with a base and no background of its own.
    const VisualWidgetDocument elements = read(R"({"elements":[]})");
    EXPECT_EQ(elements.base, Base{});
    EXPECT_TRUE(elements.layers.isEmpty());
    EXPECT_FALSE(elements.background.has_value());

    // Without a version, "scratch" gives the reverse: no base, but a background with a dark and a
    // light paint at angle 160.
    const VisualWidgetDocument scratch = read(R"({"scratch":true})");
    EXPECT_FALSE(scratch.base.has_value());
    ASSERT_TRUE(scratch.background.has_value());
    EXPECT_EQ(scratch.background->dark, (Paint{QStringLiteral("#171A24"), std::nullopt, 160}));
    EXPECT_EQ(scratch.background->light, (Paint{QStringLiteral("#F5F6FA"), std::nullopt, 160}));
    EXPECT_FALSE(scratch.background->seeThrough);

    // The override has to be a real true; the text "yes" gives no background. In the second input
    // the override works although "elements" is null.
    EXPECT_FALSE(read(R"({"scratch":false,"backgroundOverride":"yes"})").background.has_value());
    EXPECT_TRUE(read(R"({"elements":null,"backgroundOverride":true})").background.has_value());
}

TEST(DocumentCoding, FailsOnlyForValuesThatAreNotObjects) {
    for (const char* value : {"[]", R"("text")", "3", "null", "true"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(decodeDocument(json(value)).has_value());
    }
    // Broken text and a top-level array both fail, whereas a wrong type one level down, as in the
    // last check, just leaves the layers empty.
    EXPECT_FALSE(readDocument("{\"layers\": [").has_value());
    EXPECT_FALSE(readDocument("[{}]").has_value());
    EXPECT_TRUE(read(R"({"layers":"text"})").layers.isEmpty());
}

TEST(DocumentCoding, ReaderRules) {
    // Five layers go in and three come out: the unknown "sticker" and the top-level page are
    // dropped, so "b" moves to index 1. The page inside the container is kept, so pages depend on
    // where they stand.
    const VisualWidgetDocument kinds = read(R"({"layers":[{"kind":"text","id":"a"},{"kind":"sticker"},
        {"kind":"icon","id":"b"},{"kind":"page","id":"p"},{"kind":"container","id":"c","children":[{"kind":"page","id":"q"}]}]})");
    ASSERT_EQ(kinds.layers.size(), 3);
    EXPECT_EQ(kinds.layers[1].id, QStringLiteral("b"));
    EXPECT_EQ(kinds.layers[2].children[0].id, QStringLiteral("q"));

    // At most one of these layers may be whole; the first keeps the flag and the second loses it.
    const VisualWidgetDocument whole = read(R"({"layers":[{"kind":"container","id":"a","whole":true},
        {"kind":"container","id":"b","whole":true}]})");
    EXPECT_TRUE(whole.layers[0].whole);
    EXPECT_FALSE(whole.layers[1].whole);

    // A list without an "empty" layer is given one on reading, so l1 ends up with one entry, while
    // l2 keeps its own e1. Both sit inside a group, so the rule reaches nested lists.
    const VisualWidgetDocument lists = read(R"({"layers":[{"kind":"group","children":[
        {"kind":"list","id":"l1"},{"kind":"list","id":"l2","list":{"empty":{"kind":"text","id":"e1"}}}]},
        {"kind":"list","id":"top"}]})");
    EXPECT_EQ(lists.layers[0].children[0].list->emptyStorage.size(), 1);
    EXPECT_EQ(lists.layers[0].children[1].list->emptyStorage[0].id, QStringLiteral("e1"));

    // Photos are kept for the png and jpeg data here and dropped for the gif and the number. Names
    // are then matched to the photos that remain: "a" lost its photo, "b" is blank and "x" never
    // had one, which leaves "c".
    const VisualWidgetDocument pictures = read(R"({"photos":{"a":"data:image/gif;base64,R0lG",
        "b":"data:image/png;base64,AA","c":"data:image/jpeg;base64,AA","d":7},
        "photoNames":{"a":"Gif","b":"  ","c":"Cat","x":"Orphan"}})");
    EXPECT_EQ(pictures.photos.keys(), (QStringList{"b", "c"}));
    EXPECT_EQ(pictures.photoNames.keys(), QStringList{"c"});
    EXPECT_TRUE(read(R"({"photoNames":{"a":"A"}})").photoNames.isEmpty());

    // Names are compared trimmed and without regard to case, and the first spelling wins, so "
    // work " and "HOME" count as repeats. A calendar's own list in CalendarSpec, by contrast,
    // keeps repeats.
    const VisualWidgetDocument names = read(R"({"calendars":["Work"," work ","","Home",3,"HOME"],
        "reminderLists":{"a":1}})");
    EXPECT_EQ(names.calendars, (QStringList{"Work", "Home"}));
    EXPECT_TRUE(names.reminderLists.isEmpty());
    EXPECT_EQ(cleanNames({"Work", " work ", "Home", "", "HOME"}), (QStringList{"Work", "Home"}));

    // For a repeated id the first entry wins, whatever the later one holds: service "one" and kind
    // text stay.
    const VisualWidgetDocument ids = read(R"({"webRequests":[{"id":"a","service":"one"},{"id":"a","service":"two"}],
        "photoSets":[{"id":"s"},{"id":"s","name":"second"}],"settings":[{"id":"x","kind":"text"},{"id":"x","kind":"day"}]})");
    ASSERT_EQ(ids.webRequests.size(), 1);
    EXPECT_EQ(ids.webRequests[0].service, QStringLiteral("one"));
    EXPECT_EQ(ids.photoSets.size(), 1);
    EXPECT_EQ(ids.settings.size(), 1);
    EXPECT_EQ(ids.settings[0].kind, Setting::Kind::text);

    // None of these editor keys is taken over while editorPreview is missing. With it set to true
    // the look is read, but one that lacks its "look" half is still dropped.
    const VisualWidgetDocument editor = read(R"({"editorLook":{"id":"a","look":"b"},"editorPretend":{"k":true},
        "editorTap":{"pages":{},"on":[],"live":true}})");
    EXPECT_FALSE(editor.editorLook.has_value());
    EXPECT_FALSE(editor.editorPretend.has_value());
    EXPECT_FALSE(editor.editorTap.has_value());
    EXPECT_EQ(read(R"({"editorPreview":true,"editorLook":{"id":"a","look":"b"}})").editorLook,
              (EditorLook{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(read(R"({"editorPreview":true,"editorLook":{"id":"a"}})").editorLook.has_value());

    // An empty object means a default background and a plain string means none. An unknown
    // mainSize is kept as written.
    const VisualWidgetDocument background = read(R"({"background":{}})");
    ASSERT_TRUE(background.background.has_value());
    EXPECT_EQ(*background.background, PageBackground{});
    EXPECT_FALSE(read(R"({"background":"#FFFFFF"})").background.has_value());
    EXPECT_EQ(read(R"({"mainSize":"huge"})").mainSize, QStringLiteral("huge"));
}

TEST(DocumentCoding, WriterLeavesOutWhatIsEmpty) {
    EXPECT_EQ(text(encodeDocument(VisualWidgetDocument::makeEmpty())),
              text(json(R"({"version":2,"overrides":{},"layers":[]})")));

    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    document.base = Base{};
    document.background = PageBackground{};
    document.editorLook = EditorLook{QStringLiteral("a"), QStringLiteral("b")};
    document.editorPretend = QMap<QString, bool>{{QStringLiteral("k"), false}};
    document.editorTap = EditorTap{};
    // Default-valued parts that are present are still written: base as {}, background with its
    // dark paint. The look and the pretend map are held back because editorPreview is not set, but
    // editorTap is written without it.
    EXPECT_EQ(text(encodeDocument(document)),
              text(json(R"({"version":2,"base":{},"overrides":{},"layers":[],
                  "background":{"dark":{"color":"#171A24","angle":180}},
                  "editorTap":{"pages":{},"on":[],"live":false}})")));

    document.editorPreview = true;
    const QJsonObject preview = encodeDocument(document);
    EXPECT_TRUE(preview.value("editorPreview").toBool());
    EXPECT_EQ(text(preview.value("editorLook")), text(json(R"({"id":"a","look":"b"})")));
    // A false entry is content, not emptiness, so it has to appear.
    EXPECT_EQ(text(preview.value("editorPretend")), text(json(R"({"k":false})")));
}

TEST(DocumentCoding, NewDocumentRoundTrips) {
    const VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    const Result<QByteArray> written = documentJSONText(document);
    ASSERT_TRUE(written.has_value());
    const Result<VisualWidgetDocument> read = readDocument(*written);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == document);
    // Slashes stay unescaped in the stored text.
    VisualWidgetDocument picture = document;
    picture.photos.insert(QStringLiteral("k"), QStringLiteral("data:image/png;base64,a/b+"));
    EXPECT_TRUE(documentJSONText(picture)->contains("data:image/png;base64,a/b+"));
}

// A number JSON cannot hold fails the write with a sentence instead of writing null.
TEST(DocumentCoding, NotANumberInMemoryFailsTheWrite) {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    // Relies on a new document having at least one layer.
    document.layers[0].value = std::numeric_limits<double>::quiet_NaN();
    const Result<QByteArray> written = documentJSONText(document);
    ASSERT_FALSE(written.has_value());
    EXPECT_FALSE(written.error().message.isEmpty());
    document.layers[0].value = INFINITY;
    EXPECT_FALSE(documentJSONText(document).has_value());
}

// The deepest tree the JSON parser accepts reads without trouble and is cut to the limit.
TEST(DocumentCoding, DeepestParsableTreeIsCut) {
    QByteArray deep = R"({"kind":"text","id":"bottom"})";
    // Each group adds an object and an array. 510 groups make 1020 levels, plus one for the leaf
    // and two for the document and its layers: 1023, just inside the 1024 that Qt's parser allows.
    for (int level = 0; level < 510; ++level)
        deep = R"({"kind":"group","children":[)" + deep + "]}";
    const Result<VisualWidgetDocument> document = readDocument(R"({"layers":[)" + deep + "]}");
    ASSERT_TRUE(document.has_value());
    int depth = 0;
    // Follows the first child downward and ends at the layer without children. The top layer
    // counts as 1, so 32 includes it, and the "bottom" text is cut away along with the groups
    // beneath the limit.
    for (const Layer* layer = &document->layers.at(0);; layer = &layer->children.at(0)) {
        ++depth;
        if (layer->children.isEmpty()) break;
    }
    EXPECT_EQ(depth, 32);
}

// Rows of layers that are not lists are not cut by the depth limit; such a tree still reads,
// writes and compares without exhausting the stack.
TEST(DocumentCoding, DeepRowsReadWriteAndCompare) {
    QByteArray deep = R"({"kind":"text","id":"bottom"})";
    // Nests through "rows" instead of "children", which gives 509 × 2 + 3 = 1021 levels for the
    // parser, with nothing shortened afterwards.
    for (int level = 0; level < 509; ++level) deep = R"({"kind":"group","rows":[)" + deep + "]}";
    const Result<VisualWidgetDocument> document = readDocument(R"({"layers":[)" + deep + "]}");
    ASSERT_TRUE(document.has_value());
    const Result<QByteArray> written = documentJSONText(*document);
    ASSERT_TRUE(written.has_value());
    const Result<VisualWidgetDocument> again = decodeDocument(encodeDocument(*document));
    ASSERT_TRUE(again.has_value());
    // The comparison walks the full depth too, so it is part of what is being tried.
    EXPECT_TRUE(*again == *document);
}

}  // namespace document_coding_test
