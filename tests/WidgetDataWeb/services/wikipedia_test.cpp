/*
 * Checks the built-in Wikipedia service: how picture addresses are turned into thumbnails, which
 * languages each endpoint offers, and what the service definition stores. Most cases build the
 * service from fixed test addresses and compare it with tables written out in the test, so a
 * changed key, order or default shows up as a difference. The default service is looked at only
 * for the form of its addresses and for being one shared object. The language table ties several
 * cases together, as the sections, the suggestions and the picker's items all have to agree with
 * it.
 */
#include "WidgetDataWeb/services/builtin/wikipedia.h"

#include "WidgetDataWeb/model/parameter.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QUrl>

namespace wikipedia_test {

namespace {

namespace wikipedia = web::wikipedia;

// Compared with the build's own addresses these are fixed, so texts derived from them can be
// written out in full. The product site and the email are there for the user agent, and a case
// that needs other values changes its own copy.
web::BuiltInAddresses local() {
    return {.wikipediaAPI = "https://{lang}.wiki.test/api/rest_v1",
            .wikipediaSite = "https://www.wiki.test",
            .wikimediaMediaDomain = "media.test",
            .productSite = "https://widgets.test",
            .contactEmail = "hello@widgets.test"};
}

// Order and duplicates are kept, so comparing the result checks both the keys and their sequence.
QStringList keys(const QList<web::AnswerField>& fields) {
    QStringList made;
    for (const web::AnswerField& field : fields) made.append(field.key);
    return made;
}

TEST(WikipediaPictures, WidthsGoUpToTheHooksOwnSteps) {
    // A width goes up to the next step and never down, so the picture is not smaller than asked
    // for while a larger step exists: 120 stays 120, 121 becomes 250 and 700 becomes 960. Zero and
    // negative widths take the smallest step, and anything beyond 1920 stops there. The pairs
    // around each limit catch a comparison that is off by one.
    const struct {
        qint64 width;
        qint64 step;
    } cases[] = {{-5, 120}, {0, 120},   {1, 120},    {120, 120},   {121, 250},   {250, 250},   {251, 330},
                 {330, 330}, {331, 500}, {500, 500}, {501, 960},   {700, 960},   {960, 960},   {961, 1280},
                 {1280, 1280}, {1281, 1920}, {1600, 1920}, {99999, 1920}};
    for (const auto& c : cases) EXPECT_EQ(wikipedia::pictureStep(c.width), c.step) << c.width;
}

TEST(WikipediaPictures, AddressesBecomeThumbnailsOnTheMediaServers) {
    const QString base = "https://upload.media.test/wikipedia/commons/";
    // For a full-size file "thumb" goes in after the project and the name is repeated with the
    // size before it: "a/ab/Name.jpg" at 300 becomes "thumb/a/ab/Name.jpg/330px-Name.jpg", as 300
    // goes up to 330. An SVG gets ".png" added to the last piece. An address that is already a
    // thumbnail only has its size replaced.
    const struct {
        QString address;
        qint64 width;
        // No value means that the address is refused and no thumbnail address is made from it.
        std::optional<QString> expected;
    } cases[] = {
        {base + "a/ab/Name.jpg", 300, base + "thumb/a/ab/Name.jpg/330px-Name.jpg"},
        {base + "a/ab/Name.svg", 1000, base + "thumb/a/ab/Name.svg/1280px-Name.svg.png"},
        {base + "thumb/a/ab/Name.jpg/640px-Name.jpg", 200, base + "thumb/a/ab/Name.jpg/250px-Name.jpg"},
        // Only scheme, host and path: no query, fragment, port or user; any scheme becomes https.
        {base + "thumb/a/ab/Name.jpg/640px-Name.jpg?20260301#x", 100, base + "thumb/a/ab/Name.jpg/120px-Name.jpg"},
        {"http://user@upload.media.test:8080/wikipedia/commons/a/ab/Name.png", 2000,
         base + "thumb/a/ab/Name.png/1920px-Name.png"},
        // Every host under the domain, the test being on the end of the host text.
        {"https://media.test/wikipedia/en/a/ab/N.gif", 120, "https://media.test/wikipedia/en/thumb/a/ab/N.gif/120px-N.gif"},
        {"https://upload.media.test.evil.test/wikipedia/commons/a/ab/Name.jpg", 300, std::nullopt},
        {"https://elsewhere.test/wikipedia/commons/a/ab/Name.jpg", 300, std::nullopt},
        {"https://media.test.test/wikipedia/commons/a/ab/Name.jpg", 300, std::nullopt},
        // Thumbnails: only the first size run of the last piece.
        {base + "thumb/a/ab/Name.jpg/Name.jpg", 300, std::nullopt},
        {base + "thumb/a/ab/12px-Name.jpg/40px-20px-Name.jpg", 300, base + "thumb/a/ab/12px-Name.jpg/330px-20px-Name.jpg"},
        {base + "thumb/a/ab/Name.jpg/", 300, std::nullopt},
        // Full-size files: a picture extension in any case, five pieces, "wikipedia" second.
        {base + "a/ab/Name.JPG", 300, base + "thumb/a/ab/Name.JPG/330px-Name.JPG"},
        {base + "a/ab/Name.Svg", 300, base + "thumb/a/ab/Name.Svg/330px-Name.Svg.png"},
        {base + "a/ab/Name.webp", 500, base + "thumb/a/ab/Name.webp/500px-Name.webp"},
        {base + "a/ab/Name.tiff", 300, std::nullopt},
        {base + "a/ab/Name", 300, std::nullopt},
        {"https://upload.media.test/wikipedia/a.jpg", 300, std::nullopt},
        {"https://upload.media.test/wikipedia/commons/a.jpg", 300, std::nullopt},
        {"https://upload.media.test/other/commons/a/ab/Name.jpg", 300, std::nullopt},
        {"https://upload.media.test", 300, std::nullopt},
        // Percent-encoded pieces stay encoded.
        {base + "a/ab/Caf%C3%A9_%281900%29.jpg", 300,
         base + "thumb/a/ab/Caf%C3%A9_%281900%29.jpg/330px-Caf%C3%A9_%281900%29.jpg"},
        {"/wikipedia/commons/a/ab/Name.jpg", 300, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> made = wikipedia::pictureAddress(QUrl(c.address), c.width, "media.test");
        // The fully encoded form is compared, because another form could show "%C3%A9" as "é" and
        // hide a piece that had been decoded on the way.
        const std::optional<QString> text = made ? std::optional(made->toString(QUrl::FullyEncoded)) : std::nullopt;
        EXPECT_EQ(text, c.expected) << c.address.toStdString() << " at " << c.width;
    }
    // No domain takes no host; the service's hook uses its addresses' domain.
    EXPECT_FALSE(wikipedia::pictureAddress(QUrl(base + "a/ab/Name.jpg"), 300, ""));
    const web::Service service = wikipedia::service(local());
    // The hook is dereferenced on the next line, so the test has to stop here if it is missing.
    ASSERT_TRUE(service.hooks.imageURL);
    // The hook takes only the address and the width. The domain has to come from the addresses the
    // service was built with, "media.test" here.
    EXPECT_EQ((*service.hooks.imageURL)(QUrl(base + "a/ab/Name.jpg"), 300), QUrl(base + "thumb/a/ab/Name.jpg/330px-Name.jpg"));
}

TEST(WikipediaLanguages, TableRowsInOrderWithTheirOwnNames) {
    const JSONValue::Array rows = *wikipedia::languageTable().arrayValue();
    ASSERT_EQ(rows.size(), 62);
    QStringList codes, names;
    QMap<QString, QString> local;
    for (const JSONValue& row : rows) {
        const JSONValue::Object object = *row.objectValue();
        // Each row has exactly these three keys, listed alphabetically. A row with an extra or
        // missing key fails before its values are read.
        EXPECT_EQ(object.keys(), (QStringList{"code", "local", "name"}));
        codes.append(*object.value("code").scalarText());
        names.append(*object.value("name").scalarText());
        // The code was appended just above, so codes.last() is the code of this same row; moving
        // this line up would file the name under the previous language.
        local.insert(codes.last(), *object.value("local").scalarText());
    }
    // The order of the table is fixed here along with its content. A new language changes this
    // list and the counts of 62 in this file.
    EXPECT_EQ(codes, QString("en de fr es it pt ru ja zh pl nl sv uk ar fa he tr ko vi id cs hu fi no da ro el bg sr ca eu "
                             "bn hi th ms sk lt lv et sl hr ka hy az uz kk be ur ta te ml mr gl eo sq mk bs is af sw tl "
                             "simple")
                         .split(' '));
    // A set drops repeated codes, so 62 left over means that no code occurs twice.
    EXPECT_EQ(QSet<QString>(codes.cbegin(), codes.cend()).size(), 62);
    EXPECT_EQ(names.first(), "English");
    // The names are checked at both ends and in the middle; index 12 is the thirteenth code, "uk",
    // so a row lost or added before it shows up.
    EXPECT_EQ(names.at(12), "Ukrainian");
    EXPECT_EQ(names.last(), "Simple English");
    // This is a selection and not the whole table. It holds names in several scripts and some
    // where the local name is not a plain translation of the English one, such as "Norsk bokmål"
    // for "no".
    const QMap<QString, QString> written{
        {"en", "English"},      {"no", "Norsk bokmål"},   {"id", "Bahasa Indonesia"}, {"ms", "Bahasa Melayu"},
        {"vi", "Tiếng Việt"},   {"sr", "Српски"},         {"az", "Azərbaycanca"},     {"uz", "Oʻzbekcha"},
        {"kk", "Қазақша"},      {"sw", "Kiswahili"},      {"eo", "Esperanto"},        {"tl", "Tagalog"},
        {"simple", "Simple English"}, {"de", "Deutsch"},  {"fr", "Français"},         {"es", "Español"},
        {"ru", "Русский"},      {"ja", "日本語"},          {"zh", "中文"},              {"ar", "العربية"},
        {"he", "עברית"},        {"el", "Ελληνικά"},       {"hi", "हिन्दी"},
    };
    for (const auto& [code, name] : written.asKeyValueRange()) EXPECT_EQ(local.value(code), name) << code.toStdString();

    // Every language a section or a suggestion names is a row.
    QStringList named = wikipedia::languageParameter("pictureOfTheDay").lookup->suggested;
    for (const QStringList& section : wikipedia::languageSections()) named += section;
    for (const QString& code : named) EXPECT_TRUE(codes.contains(code)) << code.toStdString();

    EXPECT_EQ(wikipedia::bundled("languages"), wikipedia::languageTable());
    // IDs are compared with their case, so "Languages" finds nothing. An endpoint that has to be
    // fetched, such as news, has no bundled answer either.
    EXPECT_FALSE(wikipedia::bundled("Languages"));
    EXPECT_FALSE(wikipedia::bundled("news"));
}

TEST(WikipediaLanguages, EachEndpointSuggestsAndOffersItsSection) {
    const QStringList all{"en", "de", "fr", "es", "it", "pt", "ru", "ja", "zh"};
    // The suggestions are those of the nine common languages that the section has, in the common
    // order. News has no "it", "ja" or "zh", so its suggestions are en, de, fr, es, pt and ru.
    // Where there is a section, its list begins with the same codes. Changing a section therefore
    // may change the suggestions too.
    const struct {
        const char* endpoint;
        QStringList suggested;
        // No value means that the endpoint is not limited to a section and offers the whole table.
        std::optional<QStringList> only;
    } cases[] = {
        {"featuredArticle", {"en", "de", "ja", "zh"}, QStringList{"en", "de", "ja", "zh", "sv", "he", "vi", "hu", "el", "bn"}},
        {"pictureOfTheDay", all, std::nullopt},
        {"news", {"en", "de", "fr", "es", "pt", "ru"},
         QStringList{"en", "de", "fr", "es", "pt", "ru", "pl", "sv", "uk", "he", "ko", "vi", "fi", "no", "da", "el"}},
        {"onThisDay", {"en", "de", "fr", "es", "it", "pt", "ru", "zh"},
         QStringList{"en", "de", "fr", "es", "it", "pt", "ru", "zh", "sv", "uk", "ar", "tr", "cs", "bs"}},
        {"mostRead", all, std::nullopt},
        {"didYouKnow", {"en", "de", "pt", "ru"}, QStringList{"en", "de", "pt", "ru", "uk", "ar", "hi"}},
        {"births", {"en", "de", "fr", "es", "pt", "ru", "zh"},
         QStringList{"en", "de", "fr", "es", "pt", "ru", "zh", "sv", "uk", "ar", "tr", "cs", "bs"}},
        {"deaths", {"en", "de", "fr", "es", "pt", "ru", "zh"},
         QStringList{"en", "de", "fr", "es", "pt", "ru", "zh", "sv", "uk", "ar", "tr", "cs", "bs"}},
        {"holidays", {"en", "de", "fr", "es", "it", "pt", "ru", "zh"},
         QStringList{"en", "de", "fr", "es", "it", "pt", "ru", "zh", "uk", "ar", "tr", "cs", "bs"}},
    };
    const web::Service service = wikipedia::service(local());
    for (const auto& c : cases) {
        const web::Parameter parameter = *service.endpoint(c.endpoint)->parameter("lang");
        // The lookup is dereferenced from here on, so a missing one has to end the test.
        ASSERT_TRUE(parameter.lookup) << c.endpoint;
        EXPECT_EQ(parameter.lookup->suggested, c.suggested) << c.endpoint;
        EXPECT_EQ(parameter.lookup->only, c.only) << c.endpoint;
        EXPECT_EQ(parameter.lookup->endpointID, "languages");
        EXPECT_EQ(parameter.lookup->title, QStringList{"local"});
        EXPECT_EQ(parameter.lookup->subtitle, (QStringList{"name", "code"}));
        // The picker's items come from the table, without a request.
        const auto items = parameter.lookup->items(*service.hooks.bundled.value()("languages"));
        QStringList offered;
        for (const web::LookupItem& item : items) offered.append(item.value);
        // Suggested codes are rows of the table as well, so this shows that a language is not
        // offered once as a suggestion and again as an ordinary row.
        EXPECT_EQ(QSet<QString>(offered.cbegin(), offered.cend()).size(), offered.size());
        if (c.only) {
            // The comparison uses sets, so the order of the offered items is left open apart from
            // the first one, which is checked below.
            EXPECT_EQ(QSet<QString>(offered.cbegin(), offered.cend()), QSet<QString>(c.only->cbegin(), c.only->cend()))
                << c.endpoint;
        } else {
            EXPECT_EQ(offered.size(), 62) << c.endpoint;
        }
        // English comes first for each endpoint. The title is the local name, and the subtitle
        // joins the name and the code with a middle dot, giving "English · en".
        EXPECT_EQ(items.first(), (web::LookupItem{"en", "English", "English · en", {}, {}, {}, {}}));
    }
}

TEST(WikipediaService, UserAgentNamesWhatTheBuildGives) {
    // The site and the email stand in brackets, separated by a semicolon when both are given. With
    // one of them there is no stray separator, and with neither a fixed identifier fills the
    // brackets, so they are never empty. The "{appVersion}" placeholder is still unfilled at this
    // point.
    const struct {
        const char* site;
        const char* email;
        const char* agent;
    } cases[] = {
        {"https://widgets.test", "hello@widgets.test", "WidgetZindle/{appVersion} (https://widgets.test; hello@widgets.test)"},
        {"https://widgets.test", "", "WidgetZindle/{appVersion} (https://widgets.test)"},
        {"", "hello@widgets.test", "WidgetZindle/{appVersion} (hello@widgets.test)"},
        {"", "", "WidgetZindle/{appVersion} (com.pellavin.widget)"},
    };
    for (const auto& c : cases) {
        // Each round starts from a fresh copy, so an empty site or email does not carry over into
        // the next case.
        web::BuiltInAddresses addresses = local();
        addresses.productSite = c.site;
        addresses.contactEmail = c.email;
        EXPECT_EQ(wikipedia::userAgent(addresses), c.agent);
        // The same text has to go into both headers, and no other default header may be present,
        // as the whole map is compared.
        EXPECT_EQ(wikipedia::service(addresses).defaultHeaders,
                  (QMap<QString, QString>{{"User-Agent", c.agent}, {"Api-User-Agent", c.agent}}));
    }
    // The build's values can differ from the test addresses, so only their form is checked: the
    // address starts with the language placeholder and ends with the API path, and the two contact
    // values are not empty.
    const web::BuiltInAddresses build = web::BuiltInAddresses::build();
    EXPECT_TRUE(build.wikipediaAPI.startsWith("https://{lang}.")) << build.wikipediaAPI.toStdString();
    EXPECT_TRUE(build.wikipediaAPI.endsWith("/api/rest_v1"));
    EXPECT_FALSE(build.productSite.isEmpty());
    EXPECT_FALSE(build.contactEmail.isEmpty());
    // The default service has to be one object, so two calls give the same address in memory.
    EXPECT_EQ(&wikipedia::service(), &wikipedia::service());
    EXPECT_EQ(wikipedia::service().baseURL, build.wikipediaAPI);
}


TEST(WikipediaService, StoredKeysInTheirOrder) {
    const web::Service service = wikipedia::service(local());
    EXPECT_EQ(service.id, "wikipedia");
    EXPECT_EQ(service.baseURL, "https://{lang}.wiki.test/api/rest_v1");
    EXPECT_EQ(service.documentationURL, "https://www.wiki.test");
    EXPECT_EQ(service.tint, "#8E8E93");
    // The service has neither of these hooks and no transforms. Adding one changes how answers are
    // handled, so it should be a deliberate change here as well.
    EXPECT_FALSE(service.hooks.sample);
    EXPECT_FALSE(service.hooks.flag);
    EXPECT_TRUE(service.hooks.transforms.isEmpty());
    // Six endpoints read different sections of this one daily answer, so they share the path.
    // Births, deaths and holidays have paths of their own, with month and day but no year.
    const QString feed = "/feed/featured/{day:yyyy/MM/dd}";
    // The field keys and the names shown for them stand in parallel lists, so a field added to an
    // endpoint needs an entry at the same position in both. The rows are in the order of the
    // service's endpoints, because the loop below pairs them by index.
    const struct {
        const char* id;
        QString path;
        QStringList fields;
        QStringList names;
        const char* empty;
    } cases[] = {
        {"featuredArticle", feed, {"title", "about", "extract", "picture", "link"},
         {"Title", "Description", "Summary", "Picture", "Link"}, "No featured article today"},
        {"pictureOfTheDay", feed,
         {"caption", "picture", "photoCredit", "artist", "license", "credit", "width", "height", "link"},
         {"Caption", "Picture", "Photo credit", "By", "Licence", "Source", "Width", "Height", "Link"},
         "No picture of the day"},
        {"news", feed, {"headline", "picture", "title", "about", "link"},
         {"Headline", "Picture", "Article", "Description", "Link"}, "No news today"},
        {"onThisDay", feed, {"year", "text", "picture", "title", "about", "link"},
         {"Year", "What happened", "Picture", "Article", "Description", "Link"}, "Nothing on this day"},
        {"mostRead", feed, {"place", "title", "views", "picture", "about", "extract", "view_history", "rank", "link"},
         {"Place", "Title", "Views", "Picture", "Description", "Summary", "Views by day", "Rank", "Link"},
         "No most read articles yet"},
        {"didYouKnow", feed, {"text"}, {"Fact"}, "No facts today"},
        {"births", "/feed/onthisday/births/{day:MM/dd}", {"year", "text", "picture", "title", "about", "link"},
         {"Born", "Who", "Picture", "Article", "Description", "Link"}, "No births listed today"},
        {"deaths", "/feed/onthisday/deaths/{day:MM/dd}", {"year", "text", "picture", "title", "about", "link"},
         {"Died", "Who", "Picture", "Article", "Description", "Link"}, "No deaths listed today"},
        {"holidays", "/feed/onthisday/holidays/{day:MM/dd}", {"text", "picture", "title", "about", "link"},
         {"Holiday", "Picture", "Article", "Description", "Link"}, "No holidays listed today"},
    };
    ASSERT_EQ(service.endpoints.size(), 10);
    // The tenth endpoint, the language table, is left to the checks after the loop, as it has no
    // path, parameters or day.
    for (qsizetype i = 0; i < 9; ++i) {
        const web::Endpoint& endpoint = service.endpoints[i];
        const auto& c = cases[i];
        EXPECT_EQ(endpoint.id, c.id);
        EXPECT_EQ(endpoint.path, c.path) << c.id;
        EXPECT_TRUE(endpoint.offered);
        EXPECT_TRUE(endpoint.queryConstants.isEmpty());
        EXPECT_FALSE(endpoint.fanOut);
        EXPECT_TRUE(endpoint.responseSchema.isEmpty());
        // The ID is a plain character pointer, and comparing it directly with "mostRead" would
        // compare addresses; QLatin1String makes it compare the text. Only mostRead falls back to
        // the day before, and the value is the key of the parameter to move.
        EXPECT_EQ(endpoint.dayBeforeWhenEmpty,
                  QLatin1String(c.id) == "mostRead" ? std::optional<QString>("day") : std::nullopt) << c.id;
        // The two parameters are read by index below, so a different count has to stop the test
        // first.
        ASSERT_EQ(endpoint.parameters.size(), 2);
        // Language comes before day, and both must equal what the public helpers return, so those
        // helpers can be tested on their own further down.
        EXPECT_EQ(endpoint.parameters[0], wikipedia::languageParameter(c.id));
        EXPECT_EQ(endpoint.parameters[1], wikipedia::dayParameter());
        EXPECT_EQ(endpoint.responseMapping.errorMessagePaths, (QStringList{"detail", "title", "message", "error"}));
        // The service's short "Not Found." is replaced by a sentence that a reader can understand.
        EXPECT_EQ(endpoint.responseMapping.explain("Not Found."), "Wikipedia has nothing for that day");
        EXPECT_EQ(keys(endpoint.answer.fields), c.fields) << c.id;
        QStringList names;
        for (const web::AnswerField& field : endpoint.answer.fields) names.append(field.name);
        EXPECT_EQ(names, c.names) << c.id;
        EXPECT_EQ(endpoint.answer.empty, c.empty);
        EXPECT_EQ(endpoint.answer.image, "picture");
        EXPECT_FALSE(endpoint.answer.date);
        EXPECT_TRUE(endpoint.answer.joins.isEmpty());
    }
    // This endpoint is answered from the compiled-in table. It is therefore not offered as a data
    // source, needs no parameters and keeps the standard response mapping. Its sample is the table
    // itself, already a list of rows, so the answer names no place to find them.
    const web::Endpoint languages = service.endpoints[9];
    EXPECT_EQ(languages.id, "languages");
    EXPECT_EQ(languages.path, "");
    EXPECT_FALSE(languages.offered);
    EXPECT_TRUE(languages.parameters.isEmpty());
    EXPECT_EQ(languages.responseMapping, web::ResponseMapping::standard());
    EXPECT_EQ(keys(languages.answer.fields), (QStringList{"local", "name", "code"}));
    EXPECT_EQ(languages.sample, wikipedia::languageTable());
    EXPECT_FALSE(languages.answer.rows);

    const web::Parameter day = wikipedia::dayParameter();
    // The default is the word "today" and not a date, so a stored widget follows the calendar
    // instead of staying on the day it was made.
    EXPECT_EQ(std::tuple(day.key, day.name, day.location, day.isRequired, day.defaultValue),
              std::tuple(QString("day"), QString("Day"), web::ParameterLocation::path, true,
                         std::optional<JSONValue>("today")));
    EXPECT_EQ(day.type, web::ParameterType::date());
    const web::Parameter lang = wikipedia::languageParameter("mostRead");
    // The default is stored as the text "$phoneLanguage" and not as a language code, so the
    // definition itself does not depend on the device it is built on.
    EXPECT_EQ(std::tuple(lang.key, lang.name, lang.location, lang.isRequired, lang.defaultValue),
              std::tuple(QString("lang"), QString("Language"), web::ParameterLocation::path, true,
                         std::optional<JSONValue>("$phoneLanguage")));

    const struct {
        const char* id;
        web::StartingStyle::Kind kind;
        const char* endpoint;
        QStringList set;  // image, lead, titleField, detail, number, credit, heading, rows, rowStyle
    } styles[] = {
        {"picture", web::StartingStyle::Kind::picture, "pictureOfTheDay",
         {"picture", "", "caption", "", "", "photoCredit", "", "", ""}},
        {"article", web::StartingStyle::Kind::article, "featuredArticle",
         {"picture", "", "title", "extract", "", "", "", "", ""}},
        {"onThisDay", web::StartingStyle::Kind::list, "onThisDay", {"", "year", "text", "", "", "", "", "4", "timetitle"}},
        {"mostRead", web::StartingStyle::Kind::list, "mostRead", {"picture", "", "title", "", "views", "", "", "3", "line"}},
        {"mostReadChart", web::StartingStyle::Kind::chart, "mostRead",
         {"", "", "title", "", "views", "", "Most read on Wikipedia", "5", ""}},
        {"news", web::StartingStyle::Kind::list, "news", {"", "", "headline", "", "", "", "", "3", "card"}},
        {"born", web::StartingStyle::Kind::list, "births", {"picture", "year", "text", "", "", "", "", "3", "line"}},
        {"fact", web::StartingStyle::Kind::fact, "didYouKnow", {"", "", "text", "", "", "", "Did you know", "", ""}},
    };
    ASSERT_EQ(service.styles.size(), 8);
    for (qsizetype i = 0; i < 8; ++i) {
        const web::StartingStyle& style = service.styles[i];
        EXPECT_EQ(style.id, styles[i].id);
        EXPECT_EQ(style.kind, styles[i].kind);
        EXPECT_EQ(style.endpoint, styles[i].endpoint);
        // The styles bring no parameter values of their own, so language and day are left at the
        // endpoint's defaults.
        EXPECT_TRUE(style.values.isEmpty());
        // A missing value and an empty text look the same after this, so an empty entry in the
        // table does not tell them apart.
        const auto text = [](const std::optional<QString>& value) { return value.value_or(QString()); };
        // The order here has to match the one given beside the table's "set" field, because the
        // two lists are compared position by position. The number of rows is turned into text so
        // that it fits in the same list.
        const QStringList set{text(style.image),   text(style.lead),    text(style.titleField),
                              text(style.detail),  text(style.number),  text(style.credit),
                              text(style.heading), style.rows ? QString::number(*style.rows) : QString(),
                              text(style.rowStyle)};
        EXPECT_EQ(set, styles[i].set) << styles[i].id;
        // Nothing outside the nine compared settings may be set, so a style that starts using one
        // of these needs a new column above.
        EXPECT_FALSE(style.symbol || style.decimals || style.updated || style.change || style.color || style.moment);
    }
}

// Writing the service to JSON and reading it back has to give an equal service. The braces in the
// base address must come back as they were; encoded as %7B and %7D they would no longer form a
// placeholder.
TEST(WikipediaService, JsonKeepsTheLanguagePlaceholderInTheBase) {
    const web::Service service = wikipedia::service(local());
    const Result<web::Service> read = web::Service::fromJson(service.toJson());
    // The value is dereferenced below, so a failed read ends the test here, with the reader's own
    // message.
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(*read, service);
    EXPECT_EQ(read->baseURL, "https://{lang}.wiki.test/api/rest_v1");
}

// Goes through all ten endpoints, including the language table that is not offered, so each symbol
// name must be one the table knows.
TEST(WikipediaService, EverySymbolIsInTheSymbolTable) {
    const web::Service service = wikipedia::service(local());
    EXPECT_TRUE(symbols::has(service.symbol)) << service.symbol.toStdString();
    for (const web::Endpoint& endpoint : service.endpoints)
        EXPECT_TRUE(symbols::has(endpoint.symbol)) << endpoint.symbol.toStdString();
}

}  // namespace

}  // namespace wikipedia_test
