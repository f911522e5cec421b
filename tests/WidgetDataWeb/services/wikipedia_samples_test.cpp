// The two compiled-in feeds read through the ten endpoints' shapes.
#include "WidgetDataWeb/services/builtin/wikipedia.h"

#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service.h"

#include <gtest/gtest.h>

namespace wikipedia_samples_test {

namespace {

namespace wikipedia = web::wikipedia;

// The text has to be valid JSON, since the result is dereferenced without a check.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// Fields not named here keep their defaults. The "{lang}" in the API address is a placeholder that
// stays in the service's base address.
web::Service service() {
    return wikipedia::service({.wikipediaAPI = "https://{lang}.wiki.test/api/rest_v1",
                               .wikipediaSite = "https://www.wiki.test",
                               .wikimediaMediaDomain = "media.test"});
}

// Takes an answer through the endpoint's own shaping with the service's hooks, and no values in
// the last argument. An unknown endpoint ID would be dereferenced as empty, so the ID must exist.
JSONValue shaped(const web::Service& service, const char* endpointID, const JSONValue& answer) {
    const web::Endpoint endpoint = *service.endpoint(endpointID);
    return endpoint.answerValue(answer, service.hooks, {});
}

// Shapes the sample the endpoint carries. A result that is no array gives an empty list, so
// endpoints that shape to a single object have to go through shaped() instead.
JSONValue::Array rows(const web::Service& service, const char* endpointID) {
    const web::Endpoint endpoint = *service.endpoint(endpointID);
    return shaped(service, endpointID, endpoint.sample).arrayValue().value_or(JSONValue::Array{});
}

// A row that is no object, a missing key and a value without scalar text all read as an empty
// string, so a wrong row fails the comparison and does not crash.
QString text(const JSONValue& row, const char* key) {
    return row.objectValue().value_or(JSONValue::Object{}).value(key).scalarText().value_or(QString());
}

// Raw keys no row keeps: those the shared drop removes and the picture's own.
const QStringList rawKeys{"extract_html", "displaytitle", "namespace", "titles", "tid", "revision", "wikibase_item",
                          "pageid", "lang", "dir", "description_source", "content_urls", "originalimage",
                          "normalizedtitle", "type", "thumbnail", "description", "timestamp", "pages", "links",
                          "story", "html", "image", "structured", "wb_entity_id", "file_page"};

TEST(WikipediaSamples, EachEndpointShapesItsSample) {
    const web::Service wiki = service();
    // The two endpoints left out, featuredArticle and pictureOfTheDay, shape to one object and not
    // to a list; the next test reads them.
    const struct {
        const char* endpoint;
        qsizetype rows;
    } cases[] = {{"news", 4}, {"onThisDay", 6}, {"mostRead", 8}, {"didYouKnow", 4},
                 {"births", 8}, {"deaths", 8}, {"holidays", 6}, {"languages", 62}};
    for (const auto& c : cases) {
        const JSONValue::Array shapedRows = rows(wiki, c.endpoint);
        EXPECT_EQ(shapedRows.size(), c.rows) << c.endpoint;
        for (const JSONValue& row : shapedRows) {
            const QStringList keys = row.objectValue()->keys();
            // The keys are checked from both sides: none may be a raw one left over, and below
            // each must be a field the endpoint declares. A new rewrite that leaves a helper key
            // behind fails here.
            for (const QString& key : keys) EXPECT_FALSE(rawKeys.contains(key)) << c.endpoint << " " << key.toStdString();
            // Every key is one the endpoint names.
            for (const QString& key : keys)
                EXPECT_TRUE(wiki.endpoint(c.endpoint)->answer.field(key)) << c.endpoint << " " << key.toStdString();
        }
    }
    // Six endpoints share one sample and three share the other. The expected samples are built
    // from the site address alone, so the API and media addresses must not influence them.
    for (const char* id : {"featuredArticle", "pictureOfTheDay", "news", "onThisDay", "mostRead", "didYouKnow"})
        EXPECT_EQ(wiki.endpoint(id)->sample, wikipedia::featuredSample({.wikipediaSite = "https://www.wiki.test"}));
    for (const char* id : {"births", "deaths", "holidays"})
        EXPECT_EQ(wiki.endpoint(id)->sample, wikipedia::onThisDaySample({.wikipediaSite = "https://www.wiki.test"}));
    // Two null samples would also be equal, so this makes sure that the comparisons above had
    // something to compare.
    EXPECT_FALSE(wiki.endpoint("news")->sample.isNull());

    // Texts are plain; each fact begins as the feed writes it; holidays have no year.
    for (const JSONValue& row : rows(wiki, "didYouKnow"))
        EXPECT_TRUE(text(row, "text").startsWith("... that ")) << text(row, "text").toStdString();
    for (const JSONValue& row : rows(wiki, "news")) EXPECT_FALSE(text(row, "headline").contains('<'));
    for (const JSONValue& row : rows(wiki, "holidays")) EXPECT_FALSE(row.objectValue()->contains("year"));
    // This asks whether an integer is present and not whether it differs from zero, so a year
    // stored as text would fail.
    for (const JSONValue& row : rows(wiki, "births")) EXPECT_TRUE(row.objectValue()->value("year").intValue());
    // Some people have no picture.
    qsizetype pictured = 0;
    // Each row that has the key adds one. With eight births the total has to lie between 1 and 7,
    // so the sample shows rows both with and without a picture.
    for (const JSONValue& row : rows(wiki, "births")) pictured += row.objectValue()->contains("picture");
    EXPECT_LT(pictured, 8);
    EXPECT_GT(pictured, 0);
}

TEST(WikipediaSamples, ArticleAndPictureAreOneRowEach) {
    const web::Service wiki = service();
    const JSONValue article = shaped(wiki, "featuredArticle", wiki.endpoint("featuredArticle")->sample);
    ASSERT_TRUE(article.objectValue());
    // The keys are listed alphabetically, as the object returns them, and not in the order of the
    // endpoint's fields.
    EXPECT_EQ(article.objectValue()->keys(), (QStringList{"about", "extract", "link", "picture", "title"}));
    EXPECT_EQ(text(article, "title"), "Lantern Quay");
    EXPECT_EQ(text(article, "link"), "https://www.wiki.test/wiki/Lantern_Quay");
    EXPECT_TRUE(text(article, "picture").startsWith("https://upload.media.invalid/wikipedia/commons/thumb/"));

    const JSONValue picture = shaped(wiki, "pictureOfTheDay", wiki.endpoint("pictureOfTheDay")->sample);
    // Comparing the whole object also catches extra keys. The photo credit is put together from
    // two other fields: "Marit Solberg" and "CC BY-SA 4.0" give "Photo: Marit Solberg · CC BY-SA
    // 4.0".
    EXPECT_EQ(picture, JSONValue::object({
                           {"caption", "Frost ferns growing across a cottage window on a still winter morning, seen "
                                       "against the low sun."},
                           {"picture", "https://upload.media.invalid/wikipedia/commons/thumb/b/b2/"
                                       "Frost_ferns_on_a_window.jpg/330px-Frost_ferns_on_a_window.jpg?20260301120000"},
                           {"artist", "Marit Solberg"},
                           {"credit", "Own work"},
                           {"license", "CC BY-SA 4.0"},
                           {"photoCredit", "Photo: Marit Solberg · CC BY-SA 4.0"},
                           {"link", "https://www.wiki.test/wiki/File:Frost_ferns_on_a_window.jpg"},
                           {"width", 5472},
                           {"height", 3648},
                       }))
        << picture.displayText().toStdString();
}

TEST(WikipediaSamples, MostReadRowsArePlacedWhateverTheirRank) {
    const web::Service wiki = service();
    const JSONValue::Array read = rows(wiki, "mostRead");
    ASSERT_EQ(read.size(), 8);
    qsizetype withoutPicture = 0;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const JSONValue::Object row = *read[i].objectValue();
        // The place counts rows from 1 while the rank is the feed's own, which starts at 4 in the
        // sample: the first row has place 1 and rank 4, the last place 8 and rank 11. The two
        // differ in every row, so mixing them up cannot pass.
        EXPECT_EQ(row.value("place"), JSONValue(i + 1));
        EXPECT_EQ(row.value("rank"), JSONValue(i + 4));
        EXPECT_EQ(row.value("view_history").arrayValue().value_or(JSONValue::Array{}).size(), 5);
        withoutPicture += !row.contains("picture");
    }
    EXPECT_EQ(withoutPicture, 1);
    // Any list is placed from 1, whatever its ranks.
    const JSONValue answer = json(R"({"mostread": {"articles": [{"title": "A", "rank": 9}, {"title": "B", "rank": 2}]}})");
    EXPECT_EQ(shaped(wiki, "mostRead", answer), json(R"([{"title": "A", "rank": 9, "place": 1},
                                                        {"title": "B", "rank": 2, "place": 2}])"));
}

TEST(WikipediaSamples, FeedRowsFromHandWrittenAnswers) {
    const web::Service wiki = service();
    // Each answer holds just enough for one rule. Only the first link of a news story supplies the
    // article, so "Second" appears nowhere. Markup and entities are resolved in the texts, and
    // keys without a source are left out instead of being set to null. With no section to read,
    // the list endpoints give an empty array but featuredArticle, being a single object, gives
    // null.
    const struct {
        const char* endpoint;
        const char* answer;
        const char* shaped;
    } cases[] = {
        // A story without links keeps only its plain headline.
        {"news", R"({"news": [{"story": "<b>Big</b> &amp; <i>news</i>", "links": []}]})", R"([{"headline": "Big & news"}])"},
        {"news",
         R"({"news": [{"story": "x", "links": [{"titles": {"normalized": "A b"}, "description": "d",
             "thumbnail": {"source": "https://p.invalid/a.jpg"}, "content_urls": {"mobile": {"page": "https://w/A_b"}}},
             {"titles": {"normalized": "Second"}}]}]})",
         R"([{"headline": "x", "title": "A b", "about": "d", "picture": "https://p.invalid/a.jpg", "link": "https://w/A_b"}])"},
        // Without "titles.normalized" the raw title stays.
        {"featuredArticle", R"({"tfa": {"title": "Raw_title", "extract": "e", "pageid": 4}})",
         R"({"title": "Raw_title", "extract": "e"})"},
        {"onThisDay", R"({"onthisday": [{"text": "<b>T</b>", "year": 1900, "pages": []}]})",
         R"([{"text": "T", "year": 1900}])"},
        {"holidays", R"({"holidays": [{"text": "Day", "pages": [{"titles": {"normalized": "Day"}}]}]})",
         R"([{"text": "Day", "title": "Day"}])"},
        {"didYouKnow", R"({"dyk": [{"html": "<b>x</b>", "text": "... that x?"}]})", R"([{"text": "... that x?"}])"},
        // Absent or empty sections give no rows.
        {"news", R"({})", "[]"},
        {"mostRead", R"({"mostread": {"articles": []}})", "[]"},
        {"births", R"({"births": 3})", "[]"},
        {"featuredArticle", R"({})", "null"},
    };
    // The shaped value is printed too, since a bare inequality between two JSON values says little
    // about which key is wrong.
    for (const auto& c : cases)
        EXPECT_EQ(shaped(wiki, c.endpoint, json(c.answer)), json(c.shaped))
            << c.endpoint << " " << shaped(wiki, c.endpoint, json(c.answer)).displayText().toStdString();
}

}  // namespace

}  // namespace wikipedia_samples_test
