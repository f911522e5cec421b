// The encyclopaedia daily-feed service value: ten endpoints over two feed documents and the
// language table, the rewrites that flatten the feed's article records, fields and styles.
#include "WidgetDataWeb/services/builtin/wikipedia.h"

#include "WidgetDataWeb/answers/answer_rewrite.h"
#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/compiled_answer.h"
#include "WidgetDataWeb/services/builtin/service_building.h"
#include "WidgetDataWeb/services/service.h"

#include <QUrl>

namespace web::wikipedia {

namespace {

using builtin::field;
using Kind = AnswerFieldKind;

// The article record at `prefix` inside the row flattened into title, picture, link and about.
AnswerRewrite articleRewrite(const QString& prefix) {
    // The prefix is joined on as it stands, so it has to end with its own dot: "pages[0]." gives
    // "pages[0].titles.normalized". An empty prefix reads the row itself as the article.
    return AnswerRewrite::copy({{"title", prefix + "titles.normalized"},
                                {"picture", prefix + "thumbnail.source"},
                                {"link", prefix + "content_urls.mobile.page"},
                                {"about", prefix + "description"}});
}

// The feed's raw article keys left after the copy.
const AnswerRewrite& dropRaw() {
    // Has to run after articleRewrite(), since it removes the records that one reads: "titles",
    // "thumbnail", "content_urls", "description" and the "pages" and "links" lists. The four
    // copied keys are not in this list and stay, as does the feed's own "extract", which some
    // endpoints show.
    static const AnswerRewrite made = AnswerRewrite::drop(
        {"extract_html", "displaytitle", "namespace", "titles", "tid", "revision", "wikibase_item", "pageid", "lang",
         "dir", "description_source", "content_urls", "originalimage", "normalizedtitle", "type", "thumbnail",
         "description", "timestamp", "pages", "links"});
    return made;
}

// One mapping for the nine feed endpoints. Its members are filled by position, so the order has to
// follow the declaration of ResponseMapping.
const ResponseMapping& feedMapping() {
    static const ResponseMapping made{
        std::nullopt,
        {QStringLiteral("detail"), QStringLiteral("title"), QStringLiteral("message"), QStringLiteral("error")},
        {{QStringLiteral("not found"), QStringLiteral("Wikipedia has nothing for that day")}},
        std::nullopt};
    return made;
}

// Four of these keys are written by articleRewrite(); "extract" is the feed's own and is there
// only because dropRaw() leaves it.
const QList<AnswerField>& articleFields() {
    static const QList<AnswerField> fields{
        field("title", "Title", Kind::text),   field("about", "Description", Kind::text),
        field("extract", "Summary", Kind::text), field("picture", "Picture", Kind::image),
        field("link", "Link", Kind::link),
    };
    return fields;
}

// "year" has to stay first: dayListFields() removes or renames the first field without looking at
// its key.
const QList<AnswerField>& onThisDayFields() {
    static const QList<AnswerField> fields{
        field("year", "Year", Kind::year),         field("text", "What happened", Kind::text),
        field("picture", "Picture", Kind::image),  field("title", "Article", Kind::text),
        field("about", "Description", Kind::text), field("link", "Link", Kind::link),
    };
    return fields;
}

// The on-this-day list changed for "births", "deaths" or "holidays".
QList<AnswerField> dayListFields(const QString& endpointID) {
    // A copy, so the changes below leave the shared list as it is.
    QList<AnswerField> fields = onThisDayFields();
    const bool holidays = endpointID == QLatin1String("holidays");
    // Holidays are shown without a year, so that field goes; for births and deaths it stays under
    // the key "year" and only its shown name changes.
    if (holidays)
        fields.removeFirst();
    else
        fields.first().name = endpointID == QLatin1String("births") ? QStringLiteral("Born") : QStringLiteral("Died");
    // Found by key, not by position: "text" is second for births and deaths but first for
    // holidays, where the year has just been removed.
    for (AnswerField& each : fields) {
        if (each.key != QLatin1String("text")) continue;
        each.name = holidays ? QStringLiteral("Holiday") : QStringLiteral("Who");
        break;
    }
    return fields;
}

// The constant part of an answer shape, written as one braced row per endpoint. Most members are
// strings of the same type, so two swapped values would still compile; keep to the order of the
// declaration.
struct ShapeRow {
    const char* rows;
    bool single;
    const char* many;
    const char* one;
    const char* title;
    const char* number;  // null: none
    const char* empty;
};

// Joins the constant row with the rewrites and fields of an endpoint. The rewrites run in list
// order, so a step that reads a key has to stand before the one that drops it.
AnswerShape shape(const ShapeRow& row, QList<AnswerRewrite> rewrites, QList<AnswerField> fields) {
    AnswerShape made;
    made.rows = QString::fromUtf8(row.rows);
    made.single = row.single;
    made.many = QString::fromUtf8(row.many);
    made.one = QString::fromUtf8(row.one);
    made.title = QString::fromUtf8(row.title);
    // Left unset for a null pointer, which keeps "no number" apart from a number field with an
    // empty key.
    if (row.number) made.number = QString::fromUtf8(row.number);
    // The same key for each endpoint made here, so a rewrite that brings a picture has to store it
    // under "picture". The rows of "didYouKnow" have none.
    made.image = QStringLiteral("picture");
    made.empty = QString::fromUtf8(row.empty);
    made.rewrites = std::move(rewrites);
    made.fields = std::move(fields);
    return made;
}

// Makes one of the nine endpoints that read a feed document, each with the language and day
// parameters and the shared mapping. The id also selects the language section, so it has to be
// spelled as in languageSections(); an id not found there offers the whole language table.
Endpoint feedEndpoint(QString id, QString name, QString summary, QString symbol, QString path, AnswerShape answer,
                      JSONValue sample) {
    // The id is copied while the other texts are moved, because it is read again below.
    Endpoint made = builtin::getEndpoint(id, std::move(name), std::move(summary), std::move(symbol), std::move(path));
    made.parameters = {languageParameter(id), dayParameter()};
    // Holds the name of a parameter, not a day: "day" is the one dayParameter() makes. Only the
    // most read list has it set.
    made.dayBeforeWhenEmpty =
        id == QLatin1String("mostRead") ? std::optional(QStringLiteral("day")) : std::nullopt;
    made.responseMapping = feedMapping();
    made.answer = std::move(answer);
    made.sample = std::move(sample);
    return made;
}

// Six endpoints read different parts of one featured document, three read the on-this-day
// document, and "languages" comes last with the bundled table. The two arguments are the
// compiled-in samples of those documents, so a sample passes through the same shape as a live
// answer.
QList<Endpoint> endpoints(const JSONValue& featured, const JSONValue& onThisDay) {
    // Shared by six endpoints, which differ only in the part of the document their shape picks
    // out. The fifth of March ends the path in 03/05, with the year before it.
    const QString feed = QStringLiteral("/feed/featured/{day:yyyy/MM/dd}");
    const auto plain = [](const char* key) { return AnswerRewrite::plainText({QString::fromUtf8(key)}); };
    // Events, births, deaths and holidays carry a list of articles; the first one supplies the
    // row's picture, title, description and link.
    const QString firstPage = QStringLiteral("pages[0].");

    // The order of rewrites matters in each entry. The picture of the day copies its nested values
    // out first, cleans the caption, artist and credit, then builds "photoCredit" from the cleaned
    // artist, and drops the raw records last. "artist", "credit" and "license" reuse the names of
    // the records they come from, so the drop must not list them. News cleans the copied
    // "headline" and leaves "story" to the final drop. In the most read list "place" is the row's
    // position, separate from the feed's own "rank".
    QList<Endpoint> made{
        feedEndpoint("featuredArticle", "Featured article", "Today's best article, with its picture", "star.fill",
                     feed,
                     shape({"tfa", true, "articles", "article", "title", nullptr, "No featured article today"},
                           {articleRewrite({}), dropRaw()}, articleFields()),
                     featured),
        feedEndpoint(
            "pictureOfTheDay", "Picture of the day", "A beautiful photo, with its caption and credit", "photo.fill",
            feed,
            shape({"image", true, "pictures", "picture", "caption", nullptr, "No picture of the day"},
                  {AnswerRewrite::copy({{"picture", "thumbnail.source"},
                                        {"caption", "description.text"},
                                        {"artist", "artist.text"},
                                        {"credit", "credit.text"},
                                        {"license", "license.type"},
                                        {"link", "file_page"},
                                        {"width", "image.width"},
                                        {"height", "image.height"}}),
                   AnswerRewrite::plainText({"caption", "artist", "credit"}),
                   AnswerRewrite::templated("photoCredit", "Photo: {artist} · {license}"),
                   AnswerRewrite::drop({"image", "thumbnail", "description", "structured", "wb_entity_id", "title",
                                        "file_page"})},
                  {field("caption", "Caption", Kind::text), field("picture", "Picture", Kind::image),
                   field("photoCredit", "Photo credit", Kind::text), field("artist", "By", Kind::text),
                   field("license", "Licence", Kind::text), field("credit", "Source", Kind::text),
                   field("width", "Width", Kind::number, "px"), field("height", "Height", Kind::number, "px"),
                   field("link", "Link", Kind::link)}),
            featured),
        feedEndpoint("news", "In the news", "Today's headlines, each with a picture", "newspaper.fill", feed,
                     shape({"news", false, "headlines", "headline", "headline", nullptr, "No news today"},
                           {AnswerRewrite::copy({{"headline", "story"}}), plain("headline"),
                            articleRewrite(QStringLiteral("links[0].")), dropRaw(), AnswerRewrite::drop({"story"})},
                           {field("headline", "Headline", Kind::text), field("picture", "Picture", Kind::image),
                            field("title", "Article", Kind::text), field("about", "Description", Kind::text),
                            field("link", "Link", Kind::link)}),
                     featured),
        feedEndpoint("onThisDay", "On this day", "What happened on this day, through the years", "calendar", feed,
                     shape({"onthisday", false, "events", "event", "text", "year", "Nothing on this day"},
                           {plain("text"), articleRewrite(firstPage), dropRaw()}, onThisDayFields()),
                     featured),
        feedEndpoint("mostRead", "Most read", "Yesterday's most read articles, with their views", "flame.fill", feed,
                     shape({"mostread.articles", false, "articles", "article", "title", "views",
                            "No most read articles yet"},
                           {articleRewrite({}), dropRaw(), AnswerRewrite::position(QStringLiteral("place"))},
                           {field("place", "Place", Kind::number), field("title", "Title", Kind::text),
                            field("views", "Views", Kind::number, "views"), field("picture", "Picture", Kind::image),
                            field("about", "Description", Kind::text), field("extract", "Summary", Kind::text),
                            field("view_history", "Views by day", Kind::list), field("rank", "Rank", Kind::number),
                            field("link", "Link", Kind::link)}),
                     featured),
        feedEndpoint("didYouKnow", "Did you know", "Surprising facts from new articles", "lightbulb.fill", feed,
                     shape({"dyk", false, "facts", "fact", "text", nullptr, "No facts today"},
                           {plain("text"), AnswerRewrite::drop({"html"})}, {field("text", "Fact", Kind::text)}),
                     featured),
    };

    // In each row the id and the first member of the shape are the same word, since the document
    // keeps its list under the name used in the path. The holidays row has no number, in step with
    // dayListFields(), which takes its year away.
    const struct {
        const char* id;
        const char* name;
        const char* summary;
        const char* symbol;
        ShapeRow shape;
    } days[] = {
        {"births", "Born today", "People born on this day", "birthday.cake.fill",
         {"births", false, "people", "person", "text", "year", "No births listed today"}},
        {"deaths", "Died today", "People who died on this day", "leaf.fill",
         {"deaths", false, "people", "person", "text", "year", "No deaths listed today"}},
        {"holidays", "Holidays today", "Holidays and observances on this day", "party.popper.fill",
         {"holidays", false, "holidays", "holiday", "text", nullptr, "No holidays listed today"}},
    };
    // The id is used for the endpoint, the path and the choice of fields: "births" gives
    // /feed/onthisday/births/{day:MM/dd}. The path has no year because these lists belong to a
    // calendar day. All three share one sample document, from which each shape takes its own list.
    for (const auto& day : days) {
        const QString id = QString::fromUtf8(day.id);
        made.append(feedEndpoint(id, day.name, day.summary, day.symbol,
                                 QStringLiteral("/feed/onthisday/") + id + QStringLiteral("/{day:MM/dd}"),
                                 shape(day.shape, {plain("text"), articleRewrite(firstPage), dropRaw()},
                                       dayListFields(id)),
                                 onThisDay));
    }

    // Filled by hand instead of through feedEndpoint(): it has no path and no parameters, because
    // bundled() supplies its rows. The id has to stay "languages" for bundled() and the language
    // lookup to find it.
    Endpoint languages;
    languages.id = QStringLiteral("languages");
    languages.name = QStringLiteral("Languages");
    languages.summary = QStringLiteral("The Wikipedias with a daily feed");
    languages.symbol = QStringLiteral("globe");
    languages.method = HTTPMethod::get;
    languages.responseMapping = ResponseMapping::standard();
    // No path to the rows is set, as the table is itself the list of rows.
    languages.answer.many = QStringLiteral("languages");
    languages.answer.one = QStringLiteral("language");
    languages.answer.title = QStringLiteral("local");
    languages.answer.fields = {field("local", "Language", Kind::text), field("name", "In English", Kind::text),
                               field("code", "Code", Kind::text)};
    // The very table bundled() returns, so the sample and the real answer are the same.
    languages.sample = languageTable();
    made.append(std::move(languages));
    return made;
}

// The last argument of each style() call is an endpoint id, and the keys set afterwards have to
// exist in that endpoint's rows once its rewrites have run. Renaming a key in endpoints() means
// changing it here as well.
QList<StartingStyle> styles() {
    using builtin::style;
    using StyleKind = StartingStyle::Kind;
    StartingStyle picture = style("picture", "Picture of the day", "A new photo every day", StyleKind::picture,
                                  "pictureOfTheDay");
    picture.image = QStringLiteral("picture");
    picture.titleField = QStringLiteral("caption");
    // Made by the template rewrite of the picture endpoint; the feed has no such key.
    picture.credit = QStringLiteral("photoCredit");

    StartingStyle article =
        style("article", "Featured article", "Today's best article", StyleKind::article, "featuredArticle");
    article.image = QStringLiteral("picture");
    article.titleField = QStringLiteral("title");
    article.detail = QStringLiteral("extract");

    StartingStyle onThisDay =
        style("onThisDay", "On this day", "Years and what happened", StyleKind::list, "onThisDay");
    // The year leads the row and the event's text is its title, both the feed's own keys.
    onThisDay.lead = QStringLiteral("year");
    onThisDay.titleField = QStringLiteral("text");
    onThisDay.rows = 4;
    onThisDay.rowStyle = QStringLiteral("timetitle");

    StartingStyle mostRead = style("mostRead", "Most read", "What everyone's reading", StyleKind::list, "mostRead");
    mostRead.image = QStringLiteral("picture");
    mostRead.titleField = QStringLiteral("title");
    mostRead.number = QStringLiteral("views");
    mostRead.rows = 3;
    mostRead.rowStyle = QStringLiteral("line");

    // A second style over the "mostRead" endpoint, so its id differs from the endpoint's. The bars
    // take their length from "views" and their labels from "title".
    StartingStyle chart =
        style("mostReadChart", "Most read, charted", "Their views as bars", StyleKind::chart, "mostRead");
    chart.titleField = QStringLiteral("title");
    chart.number = QStringLiteral("views");
    chart.heading = QStringLiteral("Most read on Wikipedia");
    chart.rows = 5;

    StartingStyle news = style("news", "In the news", "Today's headlines", StyleKind::list, "news");
    news.titleField = QStringLiteral("headline");
    news.rows = 3;
    news.rowStyle = QStringLiteral("card");

    // Style id and endpoint id differ here too: "born" shows the rows of "births".
    StartingStyle born = style("born", "Born today", "Famous birthdays", StyleKind::list, "births");
    born.image = QStringLiteral("picture");
    born.lead = QStringLiteral("year");
    born.titleField = QStringLiteral("text");
    born.rows = 3;
    born.rowStyle = QStringLiteral("line");

    StartingStyle fact = style("fact", "Did you know", "One surprising fact", StyleKind::fact, "didYouKnow");
    fact.titleField = QStringLiteral("text");
    fact.heading = QStringLiteral("Did you know");
    // The order of this list is the order of the service's styles.
    return {picture, article, onThisDay, mostRead, chart, news, born, fact};
}

// The leading ":/" is Qt's resource prefix: the samples are built into the program and need no
// file on disk.
QByteArray sampleText(const char* name) {
    return compiledText(QStringLiteral(":/web/samples/") + QString::fromUtf8(name));
}

// Puts the site's address where the sample text names "wikipediaSite", so the page links in a
// sample lead to the same site the service is set up with.
JSONValue filledSample(const QByteArray& text, const BuiltInAddresses& addresses) {
    return compiledAnswer(text, {{QStringLiteral("wikipediaSite"), addresses.wikipediaSite}});
}

}  // namespace

// With both parts the brackets hold "site; e-mail", with one part just that, without a separator.
// {appVersion} is left as a placeholder in the text returned.
QString userAgent(const BuiltInAddresses& addresses) {
    QStringList contact;
    for (const QString& part : {addresses.productSite, addresses.contactEmail})
        if (!part.isEmpty()) contact.append(part);
    // The encyclopaedia asks every client to name a way to reach it.
    if (contact.isEmpty()) contact.append(QStringLiteral("com.pellavin.widget"));
    return QStringLiteral("WidgetZindle/{appVersion} (") + contact.join(QStringLiteral("; ")) + QLatin1Char(')');
}

// The raw text is loaded once and kept, but the address is filled in on each call, so two sets of
// addresses each get their own links. Caching the finished value instead would fix the first
// caller's site for all.
JSONValue featuredSample(const BuiltInAddresses& addresses) {
    static const QByteArray text = sampleText("wikipedia_featured.json");
    return filledSample(text, addresses);
}

JSONValue onThisDaySample(const BuiltInAddresses& addresses) {
    static const QByteArray text = sampleText("wikipedia_onthisday.json");
    return filledSample(text, addresses);
}

// Builds a complete service on each call, parsing both samples again; service() without arguments
// keeps one for the build's own addresses.
Service service(const BuiltInAddresses& addresses) {
    // The styles do not depend on the addresses, so one list serves each service made.
    static const QList<StartingStyle> sharedStyles = styles();
    Service made;
    made.id = QStringLiteral("wikipedia");
    made.name = QStringLiteral("Wikipedia");
    made.title = QStringLiteral("Wikipedia today");
    made.summary = QStringLiteral(
        "Today's featured article, picture of the day, the news, on this day, the most read and more, in 60 "
        "languages.");
    made.tint = QStringLiteral("#8E8E93");
    made.symbol = QStringLiteral("book.closed.fill");
    made.documentationURL = addresses.wikipediaSite;
    made.baseURL = addresses.wikipediaAPI;
    made.auth = ServiceAuth::none();
    const QString agent = userAgent(addresses);
    // The same text goes out under both names; Wikimedia reads Api-User-Agent for clients that
    // cannot set User-Agent themselves.
    made.defaultHeaders = {{QStringLiteral("User-Agent"), agent}, {QStringLiteral("Api-User-Agent"), agent}};
    made.credit = QStringLiteral("From Wikipedia · CC BY-SA");
    made.terms = QStringLiteral(
        "Free to use with credit: the words are CC BY-SA, each picture has its own licence (the photo credit says "
        "which).");
    // Each document is parsed once here and handed to all the endpoints that read it.
    made.endpoints = endpoints(featuredSample(addresses), onThisDaySample(addresses));
    made.words.styles = QStringLiteral("Wikipedia today · real pages");
    made.words.real = QStringLiteral("with today's real Wikipedia");
    made.words.examples = QStringLiteral("Picture of the day, on this day, the most read");
    made.words.chart = QStringLiteral("The most read articles' views side by side, or one article's views day by day.");
    made.words.noPie =
        QStringLiteral("A pie needs parts of a whole, which views aren't, so these draw as bars or lines.");
    made.styles = sharedStyles;
    // The domain is captured by value because the hook lives on in the service after `addresses`
    // may be gone. The hook adds it as the third argument pictureAddress() needs.
    made.hooks.imageURL = [domain = addresses.wikimediaMediaDomain](const QUrl& picture, qint64 width) {
        return pictureAddress(picture, width, domain);
    };
    made.hooks.bundled = bundled;
    return made;
}

const Service& service() {
    // The argument selects the overload above; without it the function would call itself.
    static const Service shared = service(BuiltInAddresses::build());
    return shared;
}

}  // namespace web::wikipedia
