/*
 * Asks a Photon server for places that match a text and turns its GeoJSON into titled suggestions.
 * suggestions serves typing: it cancels the search before it, looks in kept_, sleeps for the
 * debounce time and only then sends. firstPlace is a static single request that neither waits, nor
 * cancels another search, nor uses kept_. Both build their request with the static searchUrl and
 * read the answer with suggestionsFromAnswer.
 */
#include "platform/location/place_search.h"

#include "platform/foundation/continuous_clock.h"
#include "platform/location/place_services.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

#include <cmath>

namespace {

// A missing property, one that isn't text and a blank one all come back as the empty text, which
// the callers treat as absent.
QString photonText(const QJsonObject& properties, const char* key) {
    return properties.value(QLatin1String(key)).toString().trimmed();
}

// The service knows these languages; any other gets its default names.
bool photonHasLanguage(const QString& language) {
    // The comparison is case-sensitive, so the code has to arrive in lower case, as searchUrl
    // passes it.
    static const QStringList known = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")};
    return known.contains(language);
}

}  // namespace

PlaceSearch::PlaceSearch(QObject* parent) : PlaceSearch(Settings{PlaceServices::photonBase()}, parent) {}

PlaceSearch::PlaceSearch(Settings settings, QObject* parent) : QObject(parent), settings_(std::move(settings)) {}

QUrl PlaceSearch::searchUrl(const QString& text, const QString& language) const {
    return searchUrl(settings_.base, text, language, settings_.results);
}

QUrl PlaceSearch::searchUrl(const QUrl& base, const QString& text, const QString& language, int results) {
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("api/"));
    QUrlQuery query;
    // QUrlQuery takes values that are already percent-encoded. Encoding the text first keeps its
    // characters from being read as query syntax: "A&B" goes out as A%26B.
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    query.addQueryItem(QStringLiteral("limit"), QString::number(results));
    // Only the primary subtag counts: "de-AT" becomes "de" and is sent, while "pt-BR" becomes "pt"
    // and adds no lang item.
    const QString languageCode = language.section(QLatin1Char('-'), 0, 0).toLower();
    if (photonHasLanguage(languageCode)) query.addQueryItem(QStringLiteral("lang"), languageCode);
    url.setQuery(query);
    return url;
}

QList<PlaceSuggestion> PlaceSearch::suggestionsFromAnswer(const QJsonDocument& answer) {
    QList<PlaceSuggestion> suggestions;
    // Members that are missing or of the wrong type turn into empty arrays and objects, so an
    // answer without features gives an empty list, not an error.
    const QJsonArray features = answer.object().value(QStringLiteral("features")).toArray();
    for (const QJsonValue& featureValue : features) {
        const QJsonObject feature = featureValue.toObject();
        const QJsonArray point = feature.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("coordinates")).toArray();
        if (point.size() < 2 || !point.at(0).isDouble() || !point.at(1).isDouble()) continue;
        PlaceSuggestion suggestion;
        // GeoJSON puts the longitude before the latitude.
        suggestion.longitude = point.at(0).toDouble();
        suggestion.latitude = point.at(1).toDouble();
        const QJsonObject properties = feature.value(QStringLiteral("properties")).toObject();
        const QString city = photonText(properties, "city");
        const QString street = photonText(properties, "street");
        const QString number = photonText(properties, "housenumber");
        // The title falls back from the name to the street with its number, then to the city.
        // Without a name, the street "Main Street" and the number "5" give "Main Street 5".
        suggestion.title = photonText(properties, "name");
        if (suggestion.title.isEmpty() && !street.isEmpty())
            suggestion.title = number.isEmpty() ? street : street + QLatin1Char(' ') + number;
        if (suggestion.title.isEmpty()) suggestion.title = city;
        if (suggestion.title.isEmpty()) continue;
        // Skips parts that are already shown: with the title "Berlin", the city and state "Berlin"
        // and the country "Germany", the subtitle is just "Germany".
        QStringList surroundings;
        for (const QString& part : {city, photonText(properties, "state"), photonText(properties, "country")})
            if (!part.isEmpty() && part != suggestion.title && !surroundings.contains(part)) surroundings.append(part);
        suggestion.subtitle = surroundings.join(QStringLiteral(", "));
        suggestions.append(std::move(suggestion));
    }
    return suggestions;
}

QCoro::Task<Result<QList<PlaceSuggestion>>> PlaceSearch::suggestions(QString text, QString language,
                                                                     CancellationToken token) {
    // A newer search supersedes this one, its wait and its request.
    if (newest_) newest_->cancel();
    // A child of the caller's token, so that the caller and a newer search can both end this one.
    // The shared pointer keeps it alive in this coroutine after newest_ has moved on to another
    // search.
    const auto mine = std::make_shared<CancellationToken>(token.child());
    newest_ = mine;

    // Comes after the cancelling above, so emptying the text also stops the search under way.
    // simplified() trims and collapses white space, which lets " new  york " and "new york" share
    // one kept answer.
    const QString query = text.simplified();
    if (query.isEmpty()) co_return QList<PlaceSuggestion>();
    // The simplified query can't contain a line break, so language and query stay apart in the
    // key.
    const QString keptKey = language + QLatin1Char('\n') + query;
    if (const auto kept = kept_.constFind(keptKey); kept != kept_.cend()) co_return *kept;

    // The object may be deleted while the coroutine is suspended. The settings are therefore
    // copied, and after each wait members are reached only through self, once it has been checked.
    QPointer<PlaceSearch> self(this);
    const Settings settings = settings_;
    // A search superseded during this sleep ends without having sent anything, so fast typing
    // leads to one request, for the last text.
    const Result<void> waited = co_await ContinuousClock::sleep(settings.debounce, *mine);
    if (!waited) co_return failure(waited.error());
    if (!self) co_return failure(cancellationError());
    const QUrl url = self->searchUrl(query, language);
    const Result<QJsonDocument> answer = co_await PlaceServices::getJson(url, settings.limit, *mine);
    if (!answer) co_return failure(answer.error());
    if (!answer->isObject()) co_return failure(PlaceServices::unreadable());
    QList<PlaceSuggestion> found = suggestionsFromAnswer(*answer);
    // Only readable answers are kept, empty lists among them; after a failure the same text is
    // asked again.
    if (self) self->kept_.insert(keptKey, found);
    co_return found;
}

QCoro::Task<Result<std::optional<PlaceSuggestion>>> PlaceSearch::firstPlace(QUrl base, QString text, QString language,
                                                                            std::chrono::milliseconds limit,
                                                                            CancellationToken token) {
    const QString query = text.simplified();
    if (query.isEmpty()) co_return std::optional<PlaceSuggestion>();
    // Asks for a single result, so when that one has no usable point or title the outcome is none
    // and no other is tried.
    const QUrl url = searchUrl(base, query, language, 1);
    const Result<QJsonDocument> answer = co_await PlaceServices::getJson(url, limit, std::move(token));
    if (!answer) co_return failure(answer.error());
    if (!answer->isObject()) co_return failure(PlaceServices::unreadable());
    const QList<PlaceSuggestion> found = suggestionsFromAnswer(*answer);
    if (found.isEmpty()) co_return std::optional<PlaceSuggestion>();
    const PlaceSuggestion& first = found.first();
    // suggestionsFromAnswer only checks that the point is made of numbers: a latitude of 95 passes
    // there and becomes none here.
    const bool onEarth = std::isfinite(first.latitude) && std::isfinite(first.longitude) &&
                         std::abs(first.latitude) <= 90 && std::abs(first.longitude) <= 180;
    if (!onEarth) co_return std::optional<PlaceSuggestion>();
    co_return first;
}
