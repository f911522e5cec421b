/*
 * Checks the rules that turn a web answer of unknown shape into something a widget can show:
 * cleaning HTML to plain text, finding the list of rows, inferring fields with a kind and a
 * readable name, and choosing the title among them. Nearly every test is a table of inputs and
 * expected results run through one rule, with small helpers turning literals into Qt strings and
 * JSON values. The field inference draws on the guesses and names tested on their own before it,
 * so a failure there often starts in an earlier test. The last test calls several rules from eight
 * threads at once.
 */
#include "WidgetDataWeb/answers/answer_conventions.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <thread>
#include <vector>

namespace answer_conventions_test {

namespace {

namespace rules = web::AnswerConventions;
using web::AnswerField;
using web::AnswerFieldKind;
using Kind = std::optional<AnswerFieldKind>;

// UTF-16 literals let the tables spell out unusual characters as escapes, including those beyond
// U+FFFF that take two units.
QString text(const char16_t* utf16) { return QString::fromUtf16(utf16); }
// The result is taken without a check, so the tables must hold valid JSON; a typing error there
// ends the run instead of failing one case.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
// The text must also be an array at its top level, for the same reason.
QList<JSONValue> jsonList(const char* text) { return *json(text).arrayValue(); }

// Tags and comments are handled before entities are decoded, which is why the escaped p tags come
// out as visible text and are not removed. Decoding happens once: the input "a &amp;amp; b" keeps
// one "&amp;".
TEST(AnswerConventions, PlainText) {
    struct Case {
        const char16_t* input;
        const char16_t* expected;
    };
    // The first two rows have no markup and are only trimmed, so their inner spaces stay. With
    // markup, runs of white space shrink to one space, br and block tags leave a space and other
    // tags leave nothing. A space before a comma, an exclamation mark or a closing bracket goes.
    // Anything malformed stays as written: a numeric entity above 1114111, the last code point, or
    // one with ten digits where nine still decode.
    const Case cases[] = {
        {u"  a   b  ", u"a   b"},
        {u"\n\ta  b\u00A0", u"a  b"},
        {u"<p>Hello<br>world</p> <!-- note -->", u"Hello world"},
        {u"Hello , world !<br/>", u"Hello, world!"},
        {u"Hello &copy;", u"Hello &copy;"},
        {u"&#x41;&#66;&#X43;", u"ABC"},
        {u"&#xD800;", u"&#xD800;"},
        {u"&#;", u"&#;"},
        {u"a & b &amp; c", u"a & b & c"},
        // White space of every kind becomes one space, U+00A0 from the text and from &nbsp; alike.
        {u"a\u00A0\u00A0b&nbsp;&nbsp;c\u2028d", u"a b c d"},
        {u"<div>one</div><DIV>two</Div><li>three</LI>", u"one two three"},
        {u"<div>one</div >two<BR/>three</p\n class=x>four", u"one two three four"},
        {u"a<brx>b<br_>c<br1>d<br-x>e", u"abcd e"},
        {u"a<br\u00E9>b<br\U0001D400>c<br\u0301>d", u"abcd"},
        {u"a<br\u00B2>b<br\u00B7>c<br\u2160>d<br\u200D>e<br\u0661>f", u"a b cdef"},
        {u"x <b>bold</b> (<i>it</i> )", u"x bold (it)"},
        {u"a<>b", u"a<>b"},
        {u"a<b", u"a<b"},
        {u"a<b<c>d", u"ad"},
        {u"a<!-->b-->c", u"ac"},
        {u"a<!--b--><!--c-->d<!--e", u"ad<!--e"},
        {u"a<!--b -- c-->d -->e", u"ad -->e"},
        {u"a<!--<br>-->b", u"ab"},
        {u"&lt;p&gt;kept&lt;/p&gt;", u"<p>kept</p>"},
        {u"&AMP; &Amp; &amp", u"&AMP; &Amp; &amp"},
        {u"&#65&#66;", u"&#65B"},
        {u"&#x+41;&#+66;&#-67;&#x;", u"AB&#-67;&#x;"},
        {u"&#1114111;&#1114112;", u"\U0010FFFF&#1114112;"},
        {u"&#x1F600; &hellip;", u"\U0001F600 \u2026"},
        {u"&abcdefghij;&#000000065;&#0000000065;", u"&abcdefghij;A&#0000000065;"},
        {u"a &amp;amp; b", u"a &amp; b"},
        {u"1 &minus; 2 &times; 3&deg; &middot; &ldquo;x&rdquo; &lsquo;y&rsquo; &ndash;&mdash; &quot;&apos;",
         u"1 \u2212 2 \u00D7 3\u00B0 \u00B7 \u201Cx\u201D \u2018y\u2019 \u2013\u2014 \"'"},
        {u"<p>Caf\u00E9</p>\r\n<p>\u0661\u0662</p>", u"Caf\u00E9 \u0661\u0662"},
        {u"<b>", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::plainText(text(c.input)), text(c.expected)) << QString::fromUtf16(c.input).toStdString();
}

// Used alone, decoding neither trims nor collapses white space, unlike plainText.
TEST(AnswerConventions, DecodeEntitiesOnItsOwn) {
    const QString unchanged = text(u"no entities  here\n");
    EXPECT_EQ(rules::decodeEntities(unchanged), unchanged);
    EXPECT_EQ(rules::decodeEntities(text(u"&nbsp;&lt;b&gt;  &#32;")), text(u" <b>   "));
    // Decoding does not look again at what it produced: the first "&" stays, "&amp;" becomes "&",
    // and the second semicolon is left over, giving "&&;&".
    EXPECT_EQ(rules::decodeEntities(text(u"&&amp;;&")), text(u"&&;&"));
    // The table sizes are fixed here, so adding an entity or a generic part needs a change in this
    // test too.
    EXPECT_EQ(rules::namedEntities().size(), 17);
    EXPECT_EQ(rules::genericParts().size(), 15);
}

// Hostile answers end in time linear in their length: every opener fails once. (An unclosed
// comment opener followed by "->" is a tag.)
TEST(AnswerConventions, UnclosedOpenersEnd) {
    // Large enough that a quadratic scan would be noticed: if each of 200000 openers searched the
    // rest of the text, the steps would run into the billions.
    const qsizetype repeats = 200000;
    struct Case {
        const char* unit;
        // Only the first unit forms complete tags and disappears. The others never close, so the
        // text must come back unchanged.
        bool removed;
    };
    const Case cases[] = {{"<!--a->", true}, {"<!--", false}, {"<", false}, {"<br", false}, {"&", false}, {"&#x", false}};
    for (const Case& c : cases) {
        const QString input = QString::fromLatin1(c.unit).repeated(repeats);
        // Compared inside EXPECT_TRUE so that a failure does not print strings of up to more than
        // a million characters.
        EXPECT_TRUE(rules::plainText(input) == (c.removed ? QString() : input)) << c.unit;
        EXPECT_TRUE(rules::decodeEntities(input) == input) << c.unit;
    }
}

TEST(AnswerConventions, GuessKind) {
    struct Case {
        const char* key;
        const char* values;
        Kind kind;
    };
    // Ten colours followed by the word "red" are still guessed as colours, so the eleventh value
    // has no say in the guess.
    const QByteArray tenColours = QByteArray(R"("#FF0000",)").repeated(10);
    // Needs a name of its own because the table keeps a bare pointer from c_str, which stays valid
    // only as long as this string does.
    const std::string colourTail = "[" + tenColours.toStdString() + R"("red"])";
    // Key and values decide together. The key "created" makes 1700000000 a time but leaves 5 a
    // number, and the same link is an image under avatar_url and a link under homepage. Nulls are
    // passed over, and a list holding nothing else gives no kind. A date may end in one line break
    // but not in two, and digits of other scripts count as digits.
    const Case cases[] = {
        {"any", "[]", std::nullopt},
        {"any", "[null, null]", std::nullopt},
        {"any", "[null, true]", AnswerFieldKind::bool_},
        {"any", "[false, \"x\"]", AnswerFieldKind::bool_},
        {"any", R"([{"a":1}])", std::nullopt},
        {"any", R"([[{"a":1},{"b":2}]])", AnswerFieldKind::list},
        {"any", "[[1, 2]]", AnswerFieldKind::text},
        {"any", R"([[{"a":1}, 2]])", std::nullopt},
        {"any", "[[[1]]]", std::nullopt},
        {"any", "[[]]", AnswerFieldKind::text},
        {"any", R"([[], [1], [{"a":1}]])", AnswerFieldKind::list},
        {"any", R"([[], [1, {"a":1}]])", AnswerFieldKind::text},
        {"year", "[2024, 1999]", AnswerFieldKind::year},
        {"published_year", "[2024.5]", AnswerFieldKind::number},
        {"release.fiscalYear", "[2024]", AnswerFieldKind::number},
        {"release.byYear", "[2024]", AnswerFieldKind::year},
        {"a.birth_year", "[-9999, 12000]", AnswerFieldKind::number},
        {"YEAR", "[1999, \"x\"]", AnswerFieldKind::year},
        {"created", "[1700000000]", AnswerFieldKind::time},
        {"updated_at", "[1700000000000]", AnswerFieldKind::time},
        {"created", "[5]", AnswerFieldKind::number},
        {"created", "[1700000000, 5]", AnswerFieldKind::number},
        {"runtime", "[9999999999.5]", AnswerFieldKind::time},
        {"Start.DATE", "[1e12]", AnswerFieldKind::time},
        {"growth_pct", "[3]", AnswerFieldKind::percent},
        {"PercentDone", "[3]", AnswerFieldKind::percent},
        {"count", "[3, null, 4.5]", AnswerFieldKind::number},
        {"any", R"(["#FFAA00", "#ffaa0080"])", AnswerFieldKind::color},
        {"any", R"(["#FFF"])", AnswerFieldKind::text},
        {"any", R"(["2024-05-01"])", AnswerFieldKind::date},
        {"any", R"(["2024-05-01Z"])", AnswerFieldKind::date},
        {"any", R"(["2024-05-01\n"])", AnswerFieldKind::date},
        {"any", R"(["2024-05-01\u2028"])", AnswerFieldKind::date},
        {"any", R"(["2024-05-01\n\n"])", AnswerFieldKind::text},
        {"any", R"(["\u0662\u0660\u0662\u0664-\u0660\u0665-\u0660\u0661"])", AnswerFieldKind::date},
        {"any", R"(["2024-05-01T10:00:00Z"])", AnswerFieldKind::time},
        {"any", R"(["2024-05-01 10:00 and more"])", AnswerFieldKind::time},
        {"any", R"(["x 2024-05-01T10:00"])", AnswerFieldKind::text},
        {"any", R"(["https://example.com/photos/CAT.PNG"])", AnswerFieldKind::image},
        {"any", R"(["https://example.com/cat.jpg?size=2", "http://example.com/a.svg"])", AnswerFieldKind::image},
        {"any", R"(["https://example.com/view?file=cat.jpg"])", AnswerFieldKind::link},
        {"avatar_url", R"(["https://example.com/u/octocat"])", AnswerFieldKind::image},
        {"user.AvatarURL", R"(["https://example.com/u/octocat"])", AnswerFieldKind::image},
        {"homepage", R"(["https://example.com/u/octocat"])", AnswerFieldKind::link},
        {"homepage", R"(["HTTPS://example.com/"])", AnswerFieldKind::text},
        {"homepage", R"(["https://example.com/a b"])", AnswerFieldKind::text},
        {"homepage", R"(["https://exa mple.com/"])", AnswerFieldKind::text},
        {"homepage", R"(["https://"])", AnswerFieldKind::text},
        {"homepage", R"(["https://example.com/<x>"])", AnswerFieldKind::text},
        {"any", R"(["2024-05-01", 5])", AnswerFieldKind::text},
        {"any", R"(["#FFAA00", true])", AnswerFieldKind::text},
        {"any", R"(["#FFAA00", null, [1], "#000000"])", AnswerFieldKind::color},
        {"any", colourTail.c_str(), AnswerFieldKind::color},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::guessKind(QString::fromUtf8(c.key), jsonList(c.values)), c.kind) << c.key << " " << c.values;
}

// Two helpers behind the kind guesses, tested directly so that a wrong guess can be traced to its
// part.
TEST(AnswerConventions, TimeNamesAndPictureLinks) {
    for (const char* name : {"created_at", "runtime", "update", "epoch_ms", "validuntil", "time"})
        EXPECT_TRUE(rules::isTimeName(QString::fromUtf8(name))) << name;
    // Capitals are not folded here: "Created" is refused, although guessKind accepts the key
    // Start.DATE. Callers have to lower the name themselves.
    for (const char* name : {"Created", "count", "at", "upd"}) EXPECT_FALSE(rules::isTimeName(QString::fromUtf8(name))) << name;

    struct Case {
        const char* link;
        bool picture;
    };
    // For a web address the ending of the path decides and not the query: a.jpeg?x=1 is a picture
    // and img?type=.png is not. An escaped point (%2E) counts as a point. A bare file name is
    // accepted, but not with a query after it.
    const Case cases[] = {
        {"https://example.com/a.PNG", true},        {"https://example.com/a.jpeg?x=1#y", true},
        {"https://example.com/a.png.html", false},  {"https://example.com/img?type=.png", false},
        {"https://example.com/a%2Ejpg", true},      {"cat.webp", true},
        {"cat.webp?x=1", false},                     {"https://example.com/", false},
        {"https://example.com/a.heic", true},       {"https://example.com/a.tiff", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::isPictureLink(QString::fromUtf8(c.link)), c.picture) << c.link;
}

// Words end at separators and at changes of case. A run of capitals stays together up to the one
// that begins the next word, so HTMLParser gives HTML and Parser.
TEST(AnswerConventions, Words) {
    struct Case {
        const char16_t* part;
        QStringList words;
    };
    // Digits belong to the word before them, and a capital after one starts a new word, as in
    // page2Title. Letters beyond U+FFFF, two units in a QString, have to be read whole: U+1D400 is
    // a capital and starts a word like any other.
    const Case cases[] = {
        {u"created_at", {"created", "at"}},
        {u"avatarURL", {"avatar", "URL"}},
        {u"HTMLParser", {"HTML", "Parser"}},
        {u"page2Title", {"page2", "Title"}},
        {u"item2", {"item2"}},
        {u"__a--b  c_", {"a", "b", "c"}},
        {u"", {}},
        {u"stra\u00DFeName", {text(u"stra\u00DFe"), "Name"}},
        {u"\u00DFA", {text(u"\u00DF"), "A"}},
        {u"\U0001F600Smile", {text(u"\U0001F600Smile")}},
        {u"a\U0001D400b", {"a", text(u"\U0001D400b")}},
        {u"\U0001D400\U0001D401c", {text(u"\U0001D400"), text(u"\U0001D401c")}},
        {u"\u00C9t\u00E9\u00C9T\u00C9", {text(u"\u00C9t\u00E9"), text(u"\u00C9T\u00C9")}},
        {u"x\u0662Y", {text(u"x\u0662"), "Y"}},
        {u"v\u00BDX", {text(u"v\u00BD"), "X"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::words(text(c.part)), c.words) << QString::fromUtf16(c.part).toStdString();
}

// The name is made from the last two parts of the path after generic endings such as url, src or
// source are dropped: image.src.url becomes "Image", and a.b.c becomes "B c".
TEST(AnswerConventions, DisplayName) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
    };
    // A path made of a generic part alone keeps it, giving "Url", and one without words comes back
    // as it is. Acronyms keep their capitals while other words are lowered, except the first
    // letter of the name. Raising that letter can lengthen the text, as the sharp s becomes SS.
    const Case cases[] = {
        {u"created_at", u"Created at"},
        {u"user.avatarURL", u"User avatar URL"},
        {u"thumbnail.source", u"Thumbnail"},
        {u"images.large.url", u"Images large"},
        {u"image.src.url", u"Image"},
        {u"url", u"Url"},
        {u"meta.HTMLTitle", u"Meta HTML title"},
        {u"a.b.c", u"B c"},
        {u"", u""},
        {u"__", u"__"},
        {u"..", u".."},
        {u"a..b.", u"A b"},
        {u"data.URL.Text", u"Data"},
        {u"data.Title.Text", u"Data title"},
        {u"item_2.X", u"Item 2 x"},
        {u"\u00DF_stra\u00DFe", u"SS stra\u00DFe"},
        {u"Stra\u00DFe", u"Stra\u00DFe"},
        {u"a.STRASSE_\u00DF", u"A STRASSE \u00DF"},
        {u"\u00E9clair_NASA", u"\u00C9clair NASA"},
        {u"e\u0301t\u00E9", u"E\u0301t\u00E9"},
        {u"\U0001F600_party", u"\U0001F600 party"},
        {u"party_\U0001F600", u"Party \U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::displayName(text(c.path)), text(c.name)) << QString::fromUtf16(c.path).toStdString();
}

// Rows that are not objects are skipped, and nested objects are followed by joining their keys
// with points.
TEST(AnswerConventions, InferFields) {
    struct Expected {
        const char16_t* key;
        const char16_t* name;
        AnswerFieldKind kind;
        bool seconds;
    };
    struct Case {
        const char* rows;
        // Paths the caller already has. An entry also covers everything below it but not keys that
        // merely begin alike: "user" hides user.name and user.id and leaves username.
        QStringList known;
        qsizetype limit;
        QList<Expected> fields;
    };
    // Keys are sorted within a row, while a key first met in a later row comes after those of
    // earlier rows: z, then a. Three levels are followed and a fourth is not, so a.b.e appears and
    // a.b.c.d does not. Keys that are empty or contain a point, a bracket or a quote are left out,
    // as they could not be told from path syntax.
    const Case cases[] = {
        {R"([1, "x", [{"a":1}], null])", {}, 40, {}},
        {R"([{"b":1,"a":"x","c":null,"d":{}}])", {}, 40, {{u"a", u"A", AnswerFieldKind::text, false}, {u"b", u"B", AnswerFieldKind::number, false}}},
        {R"([{"user":{"name":"a","id":1},"username":"u"}])", {"user"}, 40, {{u"username", u"Username", AnswerFieldKind::text, false}}},
        {R"([{"a.b":1,"c[0]":2,"":3,"q\"":4,"d]":5,"ok":6}])", {}, 40, {{u"ok", u"Ok", AnswerFieldKind::number, false}}},
        {R"([{"a":{"b":{"c":{"d":1},"e":2}}}])", {}, 40, {{u"a.b.e", u"B e", AnswerFieldKind::number, false}}},
        {R"([{"z":1},{"a":2},{"z":3}])", {}, 40, {{u"z", u"Z", AnswerFieldKind::number, false}, {u"a", u"A", AnswerFieldKind::number, false}}},
        {R"([{"a":1,"b":2,"c":3}])", {}, 2, {{u"a", u"A", AnswerFieldKind::number, false}, {u"b", u"B", AnswerFieldKind::number, false}}},
        {R"([{"created":1700000000},{"created":1700000001.5}])", {}, 40, {{u"created", u"Created", AnswerFieldKind::time, true}}},
        {R"([{"created":1700000000},{"created":1700000000000}])", {}, 40, {{u"created", u"Created", AnswerFieldKind::time, false}}},
        {R"([{"created_at":"2024-05-01T10:00:00Z"}])", {}, 40, {{u"created_at", u"Created at", AnswerFieldKind::time, false}}},
        {R"([{"a":{"b":1}}])", {"a.b"}, 40, {}},
        {R"([{"ab":1, "a":{"b":2}}])", {"a"}, 40, {{u"ab", u"Ab", AnswerFieldKind::number, false}}},
        {R"([{"u":null},{"u":{"x":null}}])", {}, 40, {}},
        // Keys in code-point order: U+E000 comes before U+1F600 (UTF-16 order would swap them).
        {"[{\"\xF0\x9F\x98\x80\":1,\"\xEE\x80\x80\":2}]", {}, 40,
         {{u"\uE000", u"\uE000", AnswerFieldKind::number, false}, {u"\U0001F600", u"\U0001F600", AnswerFieldKind::number, false}}},
        // Keys equal after NFC are one path, named as first met; its values gather.
        {"[{\"e\xCC\x81\":\"x\"},{\"\xC3\xA9\":5}]", {}, 40, {{u"e\u0301", u"E\u0301", AnswerFieldKind::text, false}}},
        {"[{\"caf\xC3\xA9\":1}]", {"cafe\xCC\x81"}, 40, {}},
    };
    for (const Case& c : cases) {
        QSet<QString> known(c.known.cbegin(), c.known.cend());
        const QList<AnswerField> fields = rules::inferFields(jsonList(c.rows), known, c.limit);
        // ASSERT, because the loop below indexes the expected list by the position in the actual
        // one.
        ASSERT_EQ(fields.size(), c.fields.size()) << c.rows;
        for (qsizetype index = 0; index < fields.size(); ++index) {
            const Expected& e = c.fields.at(index);
            AnswerField expected;
            expected.key = text(e.key);
            expected.name = text(e.name);
            expected.kind = e.kind;
            // Set only when true; otherwise the member must keep its default, and a field that
            // stored an explicit false could compare as unequal.
            if (e.seconds) expected.seconds = true;
            expected.inferred = true;
            // Compares whole fields, so a member filled in unexpectedly fails as well.
            EXPECT_EQ(fields.at(index), expected) << c.rows << " #" << index;
        }
    }
}

// Only the first 25 rows are read, which bounds the work on long answers. The key of row 26 must
// not appear.
TEST(AnswerConventions, InferFieldsReadsTwentyFiveRows) {
    QList<JSONValue> rows;
    for (int index = 0; index < 25; ++index) rows.append(json(R"({"a":1})"));
    rows.append(json(R"({"late":1})"));
    const QList<AnswerField> fields = rules::inferFields(rows, {}, 40);
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.first().key, u"a");
}

// Tells times in seconds from those in milliseconds by size: every number must be below 1e10, so
// 9999999999.9 passes and 1e10 does not. Other values are ignored, but at least one number is
// needed, hence false for an empty list.
TEST(AnswerConventions, AllSeconds) {
    struct Case {
        const char* values;
        bool seconds;
    };
    const Case cases[] = {{"[]", false},          {R"(["x", null])", false}, {"[1700000000]", true}, {"[1700000000, \"x\"]", true},
                          {"[1700000000, 1e10]", false}, {"[-5]", true},           {"[9999999999.9]", true}};
    for (const Case& c : cases) EXPECT_EQ(rules::allSeconds(jsonList(c.values)), c.seconds) << c.values;
}

// Picks the field that serves as a row's heading, or none when there are only numbers and rates.
TEST(AnswerConventions, TitleKey) {
    // The name repeats the key because these cases are about keys and kinds.
    const auto field = [](const char* key, AnswerFieldKind kind) {
        AnswerField made;
        made.key = QString::fromUtf8(key);
        made.name = made.key;
        made.kind = kind;
        return made;
    };
    using enum AnswerFieldKind;
    // Within this test the bare word text means the field kind, as the enum's names brought in
    // above hide the helper function of that name.
    struct Case {
        QList<AnswerField> fields;
        std::optional<QString> key;
    };
    // A word that is exactly title or name, in any case and at any part of the path, beats an
    // earlier key that merely contains it: book.Title wins over subtitle. Without such a word the
    // earlier text field is taken, so subtitle wins over title_text.
    const Case cases[] = {
        {{field("code", currency), field("headline", text)}, "headline"},
        {{field("summary", text)}, "summary"},
        {{field("count", number), field("rate", rate)}, std::nullopt},
        {{}, std::nullopt},
        {{field("subtitle", text), field("title_text", text)}, "subtitle"},
        {{field("subtitle", text), field("book.Title", text)}, "book.Title"},
        {{field("count", number), field("Name", link), field("label", currency)}, "label"},
        {{field("x", text), field("a.NAME.b", text)}, "a.NAME.b"},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::titleKey(c.fields), c.key);
}

// Finds the rows inside a wrapping object and otherwise hands back the answer unchanged, so
// callers get a usable value either way.
TEST(AnswerConventions, ListFinder) {
    struct Case {
        const char* answer;
        const char* found;  // nullptr: the answer itself
    };
    // There must be exactly one candidate, as two lists leave the choice open and give the answer
    // itself. Every element must be an object, and an empty list does not count. The search
    // reaches data.items but not a.b.c, and it does not look inside the rows it finds.
    const Case cases[] = {
        {R"({"data":{"items":[{"a":1}]}})", R"([{"a":1}])"},
        {R"({"items":[{"a":1},{"b":2}],"count":2})", R"([{"a":1},{"b":2}])"},
        {R"({"a":[{"x":1}],"b":[{"y":1}]})", nullptr},
        {R"({"a":[]})", nullptr},
        {R"({"a":[[{"x":1}]]})", nullptr},
        {R"({"a":[{"x":1}, 2]})", nullptr},
        {R"({"a":{"b":{"c":[{"x":1}]}}})", nullptr},
        {R"({"a":[{"x":[{"y":1}]}]})", R"([{"x":[{"y":1}]}])"},
        {R"([{"a":1}])", nullptr},
        {R"("text")", nullptr},
        {"{}", nullptr},
    };
    for (const Case& c : cases) {
        const JSONValue answer = json(c.answer);
        EXPECT_EQ(rules::listFinder(answer), c.found ? json(c.found) : answer) << c.answer;
    }
}

// The shared tables and each thread's patterns serve threads that start at the same moment.
TEST(AnswerConventions, ThreadsAtOnce) {
    // Exercises tags, entities, comments and the space before a comma in one string, so every
    // round passes through the shared tables.
    const QString html = QStringLiteral("<p>A&nbsp;&amp; B ,</p><!-- x -->");
    const QList<JSONValue> days = jsonList(R"(["2024-05-01", "2024-05-02"])");
    std::vector<std::thread> threads;
    // One counter for each thread, so no lock is needed. The vector keeps its size while the
    // threads run, because they write to its elements by reference.
    std::vector<int> good(8, 0);
    for (std::size_t index = 0; index < good.size(); ++index) {
        // The index is captured by value since the loop goes on changing it; the rest is captured
        // by reference and stays alive until the joins below.
        threads.emplace_back([&, index] {
            for (int round = 0; round < 200; ++round) {
                // Results are counted here and checked on the main thread after the joins, so a
                // failure is reported once for each thread and not up to 200 times.
                const bool same = rules::plainText(html) == u"A & B," &&
                                  rules::guessKind(QStringLiteral("day"), days) == AnswerFieldKind::date &&
                                  rules::displayName(QStringLiteral("image.src.url")) == u"Image";
                good[index] += same ? 1 : 0;
            }
        });
    }
    // Joining comes before the counters are read, which makes the writes visible, and before the
    // vector is destroyed, since destroying a running thread object ends the program.
    for (std::thread& thread : threads) thread.join();
    for (int count : good) EXPECT_EQ(count, 200);
}

}  // namespace

}  // namespace answer_conventions_test
