/*
 * Turns a coordinate into a structured address with one reverse request. lookUp fixes its deadline
 * first, builds the request with reverseUrl, waits for its place in the queue from turns(), and
 * spends what is left of the time in PlaceServices::getJson. The JSON object that comes back is
 * read by placemark, where nominatimAddressPart picks each part from a list of keys. An instance
 * holds only its base address; the queue is what instances share.
 */
#include "platform/location/nominatim_reverse.h"

#include "platform/location/place_services.h"
#include "platform/location/request_turns.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <initializer_list>

namespace {

// The first of the address keys whose value is a text that is not blank.
std::optional<QString> nominatimAddressPart(const QJsonObject& address, std::initializer_list<const char*> keys) {
    // The order of the keys is the preference: an address with both "city" and "town" gives the
    // city. toString() gives an empty text for a missing key or a value that isn't a string, so
    // these fall through to the next key just as a blank one does.
    for (const char* key : keys) {
        const QString value = address.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty()) return value;
    }
    return std::nullopt;
}

}  // namespace

NominatimReverse::NominatimReverse() : NominatimReverse(PlaceServices::nominatimBase()) {}

NominatimReverse::NominatimReverse(QUrl base) : base_(std::move(base)) {}

RequestTurns& NominatimReverse::turns() {
    // Built on first use and shared by instances with different base addresses too, so the spacing
    // holds for all of them together.
    static RequestTurns shared(spacing);
    return shared;
}

QUrl NominatimReverse::reverseUrl(double latitude, double longitude, const QString& language) const {
    QUrl url = base_;
    QString path = url.path();
    // A base path of "/geo" and one of "/geo/" both end up as "/geo/reverse".
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("reverse"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    // Fixed notation with seven decimals: 0.00001 goes out as 0.0000100, where the default format
    // would write 1e-05.
    query.addQueryItem(QStringLiteral("lat"), QString::number(latitude, 'f', 7));
    query.addQueryItem(QStringLiteral("lon"), QString::number(longitude, 'f', 7));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    if (!language.isEmpty())
        query.addQueryItem(QStringLiteral("accept-language"), QString::fromLatin1(QUrl::toPercentEncoding(language)));
    url.setQuery(query);
    return url;
}

std::optional<Placemark> NominatimReverse::placemark(const QJsonObject& answer) {
    if (answer.contains(QStringLiteral("error"))) return std::nullopt;
    const QJsonValue addressValue = answer.value(QStringLiteral("address"));
    if (!addressValue.isObject()) return std::nullopt;
    const QJsonObject address = addressValue.toObject();
    Placemark place;
    // Larger settlements come first; an address that has only a "village" gets that as its
    // locality.
    place.locality = nominatimAddressPart(address, {"city", "town", "village", "hamlet", "municipality"});
    place.subLocality = nominatimAddressPart(address, {"suburb", "city_district"});
    place.administrativeArea = nominatimAddressPart(address, {"state", "province"});
    place.subAdministrativeArea = nominatimAddressPart(address, {"county", "state_district"});
    place.thoroughfare = nominatimAddressPart(address, {"road", "pedestrian"});
    place.subThoroughfare = nominatimAddressPart(address, {"house_number"});
    place.postalCode = nominatimAddressPart(address, {"postcode"});
    place.country = nominatimAddressPart(address, {"country"});
    if (const auto code = nominatimAddressPart(address, {"country_code"})) place.isoCountryCode = code->toUpper();
    const QString name = answer.value(QStringLiteral("name")).toString().trimmed();
    // Falls back from the place's own name to the street and then to the locality, and stays
    // absent when none of them is known.
    place.name = !name.isEmpty() ? std::optional<QString>(name) : place.thoroughfare ? place.thoroughfare : place.locality;
    return place;
}

QCoro::Task<Result<std::optional<Placemark>>> NominatimReverse::lookUp(double latitude, double longitude,
                                                                       QString language,
                                                                       ContinuousClock::Duration limit,
                                                                       CancellationToken token) const {
    // A fixed moment, so that the wait for a turn and the transfer draw on the same limit: of 10
    // s, a wait of 3 s leaves about 7 s for getJson.
    const ContinuousClock::Duration deadline = ContinuousClock::now() + limit;
    const QUrl url = reverseUrl(latitude, longitude, language);
    const Result<std::optional<ContinuousClock::Duration>> turn = co_await turns().wait(deadline, token);
    // The outer result fails when the wait was cancelled; the inner optional is empty when no turn
    // came before the deadline.
    if (!turn) co_return failure(turn.error());
    if (!*turn) co_return failure(PlaceServices::timedOut());
    // "Unable to geocode" comes with an error status from some versions of the service.
    const Result<QJsonDocument> answer =
        co_await PlaceServices::getJson(url, deadline - ContinuousClock::now(), token, true);
    if (!answer) co_return failure(answer.error());
    if (!answer->isObject()) co_return failure(PlaceServices::unreadable());
    const QJsonObject object = answer->object();
    // Has to come before placemark, which gives "no address" for any "error" member and would hide
    // a refusal. Only the exact text below counts as a successful lookup that found nothing.
    if (object.contains(QStringLiteral("error"))) {
        if (object.value(QStringLiteral("error")).toString() == QLatin1String("Unable to geocode"))
            co_return std::optional<Placemark>();
        co_return failure(PlaceServices::refused());
    }
    co_return placemark(object);
}
