// What pages carry about fonts: configuration entries (key, request, alias, styles, weights),
// the document in the editor-data block, and reading and replacing the font block.
#include "fixture_catalog.h"

#include "platform/foundation/json_writer.h"
#include "widget/fonts/font_uses.h"
#include "widget/fonts/page_fonts.h"

#include <QDir>
#include <QFile>

namespace page_fonts_test {

namespace {

// The three addresses end in the reserved test domain, so no real server is meant. The first one
// begins each request expected below.
const GoogleFontsService testService{QStringLiteral("https://fonts.test"), QStringLiteral("https://files.test"),
                                     QStringLiteral("https://licenses.test")};

// Builds a use in one expression for the tables. Axes and weights are taken by value and moved in,
// and the weights stay in the order given, so sorting in the results is the work of the tested
// code.
GoogleFontHTML::Use use(const char* family, bool italic, QMap<QString, double> axes, QList<int> weights) {
    return GoogleFontHTML::Use{GoogleFontSelection{QString::fromUtf8(family), italic, std::move(axes)}, std::move(weights)};
}

// The runtime element marks the place for the font block: withFontBlock() writes the block
// directly before it, and without it writes none.
const QString runtime = QStringLiteral(R"(<script id="visual-editor-runtime">run()</script>)");

// Input and expected pages go through the same wrapper, so they can differ in the body alone.
QString page(const QString& body) {
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

}  // namespace

// Compares complete entries, so an extra or missing member fails as well. In the second case the
// family has italics only: the key and selectedItalic keep the upright choice, while italic, the
// request and the weights describe what is really asked for. The chosen 700 becomes 400, the
// weight that family can give.
TEST(PageFonts, ConfigurationEntries) {
    const struct {
        const char* name;
        GoogleFontHTML::Use use;
        const char* entry;
    } cases[] = {
        {"static upright at 700", use("Static Four", false, {}, {700}),
         R"({"key":"Static Four|0|","family":"Static Four",
             "request":"https://fonts.test/css2?family=Static%20Four:ital,wght@0,700&display=block",
             "alias":"VEG412b96fb53926085","italic":false,"selectedItalic":false,"axes":{},"weights":[700]})"},
        {"italic-only family chosen upright", use("Only Italic", false, {}, {700}),
         R"({"key":"Only Italic|0|","family":"Only Italic",
             "request":"https://fonts.test/css2?family=Only%20Italic:ital,wght@1,400&display=block",
             "alias":"VEG3d6d34a7ed36363f","italic":true,"selectedItalic":false,"axes":{},"weights":[400]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The aliases are compared literally, so a change in how they are derived shows up here.
        EXPECT_EQ(GoogleFontHTML::fontUseEntry(c.use, fixtureFamilies(), testService), jsonObject(c.entry));
    }
    // A family the catalog lacks gives no entry, even though the use itself is well formed.
    EXPECT_EQ(GoogleFontHTML::fontUseEntry(use("Nowhere", false, {}, {400}), fixtureFamilies(), testService), std::nullopt);
}

// Follows one variable family with a weight axis set by hand. The key and the axes keep the chosen
// 650.5, while the request asks for the whole range from 100 to 900.
TEST(PageFonts, KeysWeightsAndVariableRequests) {
    const auto entry = GoogleFontHTML::fontUseEntry(use("Flex Sans", false, {{"wght", 650.5}}, {700, 300}),
                                                    fixtureFamilies(), testService);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value(u"key").toString(), u"Flex Sans|0|wght=650.5");
    EXPECT_EQ(entry->value(u"request").toString(),
              u"https://fonts.test/css2?family=Flex%20Sans:ital,wght@0,100..900&display=block");
    // The weights were given as 700, 300 and come out ascending.
    EXPECT_EQ(entry->value(u"weights").toArray(), (QJsonArray{300, 700}));
    EXPECT_EQ(entry->value(u"axes").toObject(), (QJsonObject{{"wght", 650.5}}));
    const QString alias = entry->value(u"alias").toString();
    // The three letters of the prefix and 16 more characters make 19.
    EXPECT_EQ(alias.size(), 19);
    EXPECT_TRUE(alias.startsWith(u"VEG"));

    // The axes in a key follow the order of the map, where capitals sort before small letters:
    // GRAD, opsz, wdth. Numbers carry up to 17 significant digits, enough to tell any two doubles
    // apart, so 0.1 shows its long form while 14 stays short. Minus zero is written as 0, which
    // matches addUse() treating both zeros as one selection.
    const struct {
        GoogleFontHTML::Use use;
        const char* key;
    } keys[] = {
        {use("Flex Sans", true, {{"opsz", 14}, {"GRAD", 50}, {"wdth", 0.1}}, {}), "Flex Sans|1|GRAD=50,opsz=14,wdth=0.10000000000000001"},
        {use("Flex Sans", false, {{"opsz", -0.0}}, {}), "Flex Sans|0|opsz=0"},
    };
    for (const auto& c : keys) EXPECT_EQ(GoogleFontHTML::fontUseKey(c.use), QString::fromUtf8(c.key));

    // Weights go through the nearest weight of the entry's style, without repeats, ascending.
    const auto italic = GoogleFontHTML::fontUseEntry(use("Static Four", true, {}, {700, 300, 650}), fixtureFamilies(), testService);
    ASSERT_TRUE(italic.has_value());
    // 300 moves up to 400, 650 moves to 700, and 700 is already there, so three weights become
    // two.
    EXPECT_EQ(italic->value(u"weights").toArray(), (QJsonArray{400, 700}));
}

// Takes a whole document from the fixture folder through the walk, the widening and the entries,
// and then writes the result as a file into the build folder.
TEST(PageFonts, FontUsesOfADocumentWrittenAsPageConfiguration) {
    QFile file(QStringLiteral(WIDGET_FONTS_FIXTURES "/document.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Broken JSON would give an empty object here instead of an error; the size check below would
    // then fail.
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray configuration = GoogleFontHTML::fontUses(document, fixtureFamilies(), testService);
    ASSERT_EQ(configuration.size(), 2);  // the family the catalog lacks has no entry
    EXPECT_EQ(configuration.at(0).toObject().value(u"key").toString(), u"Flex Sans|0|GRAD=50,opsz=14.5");
    // The key keeps the value as chosen; the request brings it to the axis step (1 here).
    EXPECT_EQ(configuration.at(0).toObject().value(u"request").toString(),
              u"https://fonts.test/css2?family=Flex%20Sans:ital,opsz,wght,GRAD@0,15,100..900,50&display=block");
    // The calendar makes the page changeable, so the static family asks for its whole style.
    EXPECT_EQ(configuration.at(1).toObject().value(u"weights").toArray(), (QJsonArray{400, 700}));

    // The writer escapes each slash with a backslash, and the next check expects that form in the
    // text.
    const QString text = jsonText(configuration);
    EXPECT_TRUE(text.contains(u"\"https:\\/\\/fonts.test\\/css2?family="));
    const QString folder = QStringLiteral(WIDGET_BUILD_DIR "/fonts");
    // Succeeds as well when the folder already exists, so repeated runs work.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile out(folder + QLatin1String("/font-configuration.json"));
    // Truncating drops the content of an earlier run, which could otherwise leave a tail behind a
    // shorter text.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
}

// The block is found by its exact opening text and read strictly: the content must be complete
// base64, padding included and without line breaks, and must hold a JSON object. Each other case
// breaks one of these conditions and gives no data instead of an error.
TEST(PageFonts, EditorData) {
    // The cases are built from the same constant the reader uses, except the one with other
    // quoting, which spells the tag out to differ from it.
    const QString opening = QString::fromLatin1(GoogleFontHTML::editorDataOpening);
    const struct {
        const char* name;
        QString page;
        bool found;
    } cases[] = {
        {"base64 of an object", page(opening + "eyJhIjoxfQ==</script>"), true},
        {"plain JSON", page(opening + R"({"a":1}</script>)"), false},
        {"line break inside", page(opening + "eyJhIjox\nfQ==</script>"), false},
        {"unpadded", page(opening + "eyJhIjoxfQ</script>"), false},
        {"base64 of an array", page(opening + "WzFd</script>"), false},
        {"empty", page(opening + "</script>"), false},
        {"never closed", page(opening + "eyJhIjoxfQ=="), false},
        {"other quoting", page(R"(<script id='visual-editor-data' type='application/json'>eyJhIjoxfQ==</script>)"), false},
        {"no block", page(runtime), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QJsonObject> data = GoogleFontHTML::editorData(c.page);
        EXPECT_EQ(data.has_value(), c.found);
        // The content is compared just when there is some; a wrong presence has already been
        // reported by the check above.
        if (data) {
            EXPECT_EQ(*data, (QJsonObject{{"a", 1}}));
        }
    }
}

// Reading is all or nothing. One value that is not a text empties the whole result, so in the case
// with a null the good entry for the key a is lost too. Escaped slashes come back as plain ones,
// and with two blocks the second is ignored.
TEST(PageFonts, ReadingTheFontBlock) {
    const QString opening = QString::fromLatin1(GoogleFontHTML::fontBlockOpening);
    const struct {
        const char* name;
        QString page;
        QMap<QString, QString> fonts;
    } cases[] = {
        {"object of texts", page(opening + R"({"https:\/\/a.test\/css2":"@font-face{}"}</script>)"),
         {{"https://a.test/css2", "@font-face{}"}}},
        {"first block counts", page(opening + R"({"a":"1"}</script>)" + opening + R"({"b":"2"}</script>)"), {{"a", "1"}}},
        {"array", page(opening + R"(["a"]</script>)"), {}},
        {"number values", page(opening + R"({"a":1}</script>)"), {}},
        {"one value not a text", page(opening + R"({"a":"x","b":null}</script>)"), {}},
        {"broken JSON", page(opening + R"({"a":</script>)"), {}},
        {"never closed", page(opening + R"({"a":"1"})"), {}},
        {"no block", page(runtime), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing block and an unusable one look the same to the caller: both give an empty map.
        EXPECT_EQ(GoogleFontHTML::fontBlock(c.page), c.fonts);
    }
}

// Covers the life of the block in a page: inserted, written again, removed, and left out when
// there is no runtime element.
TEST(PageFonts, WritingTheFontBlock) {
    // Listed with b before a on purpose of order: the map sorts by key, so the written block
    // begins with a.
    const QMap<QString, QString> fonts{{"https://b.test/css2?family=B", "b"}, {"https://a.test/css2?family=A", "a"}};
    const QString bare = page(QStringLiteral("<p>x</p>") + runtime);
    // The line feed belongs to the block. It is written with it and must be taken away with it, or
    // each new write would add an empty line.
    const QString expectedBlock = QStringLiteral(
        R"(<script id="visual-editor-fonts" type="application/json">{"https:\/\/a.test\/css2?family=A":"a",)"
        R"("https:\/\/b.test\/css2?family=B":"b"}</script>)") + QLatin1Char('\n');
    const QString once = GoogleFontHTML::withFontBlock(fonts, bare);
    // Nothing else in the page may move: the paragraph stays before the block and the runtime
    // directly after it.
    EXPECT_EQ(once, page(QStringLiteral("<p>x</p>") + expectedBlock + runtime));
    // Writing again gives the same page: one block, and the line feed that came with the old
    // block goes with it.
    QString again = once;
    // Nine more writes, each on the result of the one before, so even a single character gained
    // per write would show.
    for (int write = 2; write <= 10; ++write) again = GoogleFontHTML::withFontBlock(fonts, again);
    EXPECT_EQ(again, once);
    EXPECT_EQ(GoogleFontHTML::fontBlock(once), fonts);

    // An empty map removes the block with its line feed.
    EXPECT_EQ(GoogleFontHTML::withFontBlock({}, once), bare);
    // No runtime element: the old block goes, no new one is written.
    const QString withoutRuntime = page(expectedBlock + QStringLiteral("<p>x</p>"));
    // The result loses the old block although fonts were given, so a caller cannot rely on the
    // block being present after a write.
    EXPECT_EQ(GoogleFontHTML::withFontBlock(fonts, withoutRuntime), page(QStringLiteral("<p>x</p>")));
    // A block not followed by a line feed leaves the text after it alone.
    const QString tight = page(QString::fromLatin1(GoogleFontHTML::fontBlockOpening) + QStringLiteral("{}</script><p>x</p>"));
    EXPECT_EQ(GoogleFontHTML::withFontBlock({}, tight), page(QStringLiteral("<p>x</p>")));

    // CSS that holds the closing tag and non-ASCII text survives the round trip, and the closing
    // tag never appears inside the block.
    const QMap<QString, QString> tricky{{"https://a.test/css2", QStringLiteral("/* </script> \u00E9\U0001F600 */")}};
    const QString written = GoogleFontHTML::withFontBlock(tricky, bare);
    EXPECT_EQ(GoogleFontHTML::fontBlock(written), tricky);
    // One closing tag more than before is the block's own. The one inside the CSS must be escaped,
    // because a browser ends a script element at the first closing tag it meets, even within a
    // JSON text.
    EXPECT_EQ(written.count(QLatin1String("</script>")), bare.count(QLatin1String("</script>")) + 1);
}

}  // namespace page_fonts_test
