// Reading HTTP answers: headers without regard to case, the wait a service asks for, the body
// as JSON.
#include "WidgetDataWeb/requests/http_response.h"

#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/numbers.h"
#include "widget/document/model/json_value.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace web {

namespace {

// "Sun, 06 Nov 1994 08:49:37 GMT", in English and GMT whatever the user's locale.
std::optional<Instant> httpDate(const QString& text) {
    // The zone is the text after the last space, so spaces inside the date don't matter here. Text
    // without a space, or with another zone name, is refused before anything is parsed.
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    if (space < 0) return std::nullopt;
    const QString zone = text.mid(space + 1);
    if (zone != QLatin1String("GMT") && zone != QLatin1String("UTC")) return std::nullopt;
    // Day and time apart: read together they would pass through the local time zone.
    const QString dayAndTime = text.left(space);
    // The same cut again: "Sun, 06 Nov 1994 08:49:37" gives the day "Sun, 06 Nov 1994" and the
    // time "08:49:37".
    const qsizetype clock = dayAndTime.lastIndexOf(QLatin1Char(' '));
    if (clock < 0) return std::nullopt;
    const QDate day = QLocale::c().toDate(dayAndTime.left(clock), QStringLiteral("ddd, dd MMM yyyy"));
    const QTime time = QLocale::c().toTime(dayAndTime.mid(clock + 1), QStringLiteral("HH:mm:ss"));
    if (!day.isValid() || !time.isValid()) return std::nullopt;
    return Instant::fromDateTime(QDateTime(day, time, QTimeZone::utc()));
}

// A moment already past gives a wait of 0, not a negative one.
double secondsUntil(Instant moment, Instant now) { return std::max(0.0, moment.secondsSince(now)); }

}  // namespace

// The map's own lookup is case-sensitive, hence the scan. If two names differ only in case, the
// first in the map's key order wins.
std::optional<QString> headerValue(const QMap<QString, QString>& headers, const QString& name) {
    for (auto entry = headers.constBegin(); entry != headers.constEnd(); ++entry) {
        if (entry.key().compare(name, Qt::CaseInsensitive) == 0) return entry.value();
    }
    return std::nullopt;
}

std::optional<QString> HTTPResponse::header(const QString& name) const { return headerValue(headers, name); }

HTTPResponse HTTPResponse::stub(const QString& json, qint64 status, QMap<QString, QString> headers) {
    if (!headers.contains(QStringLiteral("Content-Type")))
        headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    return HTTPResponse{status, std::move(headers), json.toUtf8()};
}

std::optional<double> retryDelay(qint64 status, const QMap<QString, QString>& headers, Instant now) {
    // A "Retry-After" that is present decides alone, whatever the status: if it reads neither as a
    // number nor as a date, the answer is none and "X-RateLimit-Reset" isn't consulted.
    if (const std::optional<QString> retryAfter = headerValue(headers, QStringLiteral("Retry-After"))) {
        if (const std::optional<double> seconds = readCNumber(*retryAfter)) return *seconds;
        if (const std::optional<Instant> moment = httpDate(*retryAfter)) return secondsUntil(*moment, now);
        return std::nullopt;
    }
    if (status != 429) return std::nullopt;
    const std::optional<QString> reset = headerValue(headers, QStringLiteral("X-RateLimit-Reset"));
    const std::optional<double> number = reset ? readCNumber(*reset) : std::nullopt;
    if (!number || !std::isfinite(*number) || *number <= 0) return std::nullopt;
    // The size of the number tells its unit: 1700000000 is below 1e12 and read as seconds,
    // 1700000000000 as milliseconds, and both mean the same moment in November 2023.
    const Instant moment = *number >= 1e12 ? Instant::fromMillisecondsSince1970(*number)
                                           : Instant::fromSecondsSince1970(*number);
    return secondsUntil(moment, now);
}

std::expected<std::optional<JSONValue>, APIError> responseJSON(const QByteArray& body) {
    // An empty body is a success without a value, which callers can tell apart from a failed
    // parse.
    if (body.isEmpty()) return std::optional<JSONValue>();
    Result<JSONValue> value = JSONValue::fromData(body);
    if (!value) return std::unexpected(APIError::decoding(QStringLiteral("The service")));
    return std::optional<JSONValue>(std::move(*value));
}

}  // namespace web
