// Request building: fan-out, value checks, placeholders with their number and date formats,
// query items, headers and the key, with the refusals that keep outside input inside its own
// path segment, query value or header line.
#include "WidgetDataWeb/requests/request_builder.h"

#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/values/api_error.h"
#include "WidgetDataWeb/values/relative_date.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/document/model/json_value.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <algorithm>

namespace web {

namespace {

using Values = QMap<QString, ParameterValue>;

// The expectation given in the error for a refused header name or value.
QString singleLine() { return QStringLiteral("a single line"); }

// Lists are lowered element by element through recursion, so nested lists are covered too; values
// that are neither text nor list come back unchanged.
ParameterValue lowercased(ParameterValue value) {
    if (auto* text = std::get_if<QString>(&value.value)) {
        *text = text->toLower();
    } else if (auto* elements = std::get_if<QList<ParameterValue>>(&value.value)) {
        for (ParameterValue& element : *elements) element = lowercased(std::move(element));
    }
    return value;
}

// RFC 9110's token: one or more of the visible ASCII characters that are no delimiters.
bool isToken(const QString& name) {
    // Space, colon, CR and LF are not among these, so an accepted name can't end early or run into
    // another header line.
    static const QString others = QStringLiteral("!#$%&'*+-.^_`|~");
    if (name.isEmpty()) return false;
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        // The ranges are spelled out because QChar's own letter test would also accept letters
        // outside ASCII, such as "é".
        const bool alphanumeric = (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
                                  (unit >= u'A' && unit <= u'Z');
        if (!alphanumeric && !others.contains(character)) return false;
    }
    return true;
}

// A header set only when its name is a token and neither name nor value breaks the line.
std::expected<void, APIError> setCheckedHeader(HTTPRequest& request, const QString& name, const QString& value,
                                               const QString& errorName) {
    // The token check already rules out line breaks in the name, so the value alone needs
    // breaksLine. On refusal the request is left as it was, and the error carries errorName and
    // not the refused value.
    if (!isToken(name) || breaksLine(value)) return std::unexpected(APIError::invalidValue(errorName, singleLine()));
    request.setHeader(name, value);
    return {};
}

// Step 2: every parameter's value converted, lower-cased where asked and checked.
std::expected<Values, APIError> resolvedValues(const QList<Parameter>& parameters, const QMap<QString, JSONValue>& values,
                                               Instant now, const WidgetCalendar& calendar) {
    // Holds an entry just for parameters that have a value. The later steps read a missing key as
    // "not given" and leave out that query item or header.
    Values resolved;
    for (const Parameter& parameter : parameters) {
        const auto entry = values.constFind(parameter.key);
        std::optional<ParameterValue> value;
        // A key that is absent and one set to JSON null are treated alike: both leave the value
        // empty.
        if (entry != values.constEnd() && !entry->isNull())
            value = ParameterValue::from(*entry, parameter.type, now, calendar);
        if (value) {
            if (parameter.lowercased) value = lowercased(std::move(*value));
            // Validation comes after lower-casing, so it judges the text that will really be sent.
            if (auto checked = parameter.validate(*value); !checked) return std::unexpected(checked.error());
            resolved.insert(parameter.key, std::move(*value));
        } else if (parameter.isRequired) {
            return std::unexpected(APIError::missingValue(parameter.name));
        }
    }
    return resolved;
}

// A whole number padded with zeros to the format's length; the sign stands before the zeros.
std::optional<QString> zeroPadded(const QString& text, qsizetype width) {
    // With width 3, "7" becomes "007", "-7" becomes "-007" as the sign isn't counted, and "1234"
    // stays whole because the width is a minimum.
    const std::optional<qint64> number = JSONValue::decimalInteger(text);
    if (!number) return std::nullopt;
    // The minus is cut from the text instead of negating the number, since the smallest qint64 has
    // no positive counterpart.
    const QString digits = QString::number(*number).remove(QLatin1Char('-'));
    const QString sign = *number < 0 ? QStringLiteral("-") : QString();
    return sign + QString(std::max<qsizetype>(0, width - digits.size()), QLatin1Char('0')) + digits;
}

// A day written with a date pattern of the letters y, M and d, with literal text between quotes
// and in every character that is no letter; any other pattern letter gives none.
std::optional<QString> dayText(const QDate& day, const QString& pattern) {
    const QLocale c = QLocale::c();
    QString written;
    qsizetype index = 0;
    while (index < pattern.size()) {
        const QChar character = pattern.at(index);
        // Two quotes in a row outside a quoted run stand for one literal quote.
        if (character == QLatin1Char('\'')) {
            if (index + 1 < pattern.size() && pattern.at(index + 1) == QLatin1Char('\'')) {
                written.append(character);
                index += 2;
                continue;
            }
            // A quoted run is copied as it stands up to its closing quote, with a doubled quote
            // inside giving one. Without a closing quote the rest of the pattern is literal: end
            // stops at the pattern's size and the outer loop finishes.
            qsizetype end = index + 1;
            while (end < pattern.size()) {
                if (pattern.at(end) != QLatin1Char('\'')) {
                    written.append(pattern.at(end++));
                } else if (end + 1 < pattern.size() && pattern.at(end + 1) == QLatin1Char('\'')) {
                    written.append(pattern.at(end));
                    end += 2;
                } else {
                    break;
                }
            }
            index = end + 1;
            continue;
        }
        const bool letter = (character >= QLatin1Char('a') && character <= QLatin1Char('z')) ||
                            (character >= QLatin1Char('A') && character <= QLatin1Char('Z'));
        if (!letter) {
            written.append(character);
            ++index;
            continue;
        }
        // A run of one repeated letter is one field, and its length picks the form. For 5 March
        // 2024, "yyyy/MM/dd" gives "2024/03/05" and "d.M.yy" gives "5.3.24".
        qsizetype count = 1;
        while (index + count < pattern.size() && pattern.at(index + count) == character) ++count;
        index += count;
        // The count is a minimum width and cuts nothing off: "d" on the 12th gives "12".
        const auto padded = [count](int number) {
            return QStringLiteral("%1").arg(number, int(count), 10, QLatin1Char('0'));
        };
        if (character == QLatin1Char('y')) {
            // Exactly two letters mean the last two digits, so 2005 becomes "05"; other lengths
            // write the whole year, padded.
            written.append(count == 2 ? QStringLiteral("%1").arg(day.year() % 100, 2, 10, QLatin1Char('0'))
                                      : padded(day.year()));
        } else if (character == QLatin1Char('d')) {
            written.append(padded(day.day()));
        } else if (character == QLatin1Char('M') && count <= 2) {
            written.append(padded(day.month()));
        } else if (character == QLatin1Char('M') && count <= 5) {
            // Month names come from the C locale, so "MMM" gives "Mar" whatever language the user
            // has set, and the address stays the same for everyone.
            const QLocale::FormatType form =
                count == 3 ? QLocale::ShortFormat : count == 4 ? QLocale::LongFormat : QLocale::NarrowFormat;
            written.append(c.monthName(day.month(), form));
        } else {
            // Also reached by six or more M. The whole pattern is given up instead of returning a
            // half-written day.
            return std::nullopt;
        }
    }
    return written;
}

// One placeholder's replacement text.
std::expected<QString, APIError> placeholderText(const Parameter& parameter, const ParameterValue& value,
                                                 const std::optional<QString>& format) {
    const QString text = value.parameterText();
    if (!format) {
        // Percent-encoding keeps dots, and dot segments are resolved before sending.
        if (text == QLatin1String(".") || text == QLatin1String(".."))
            return std::unexpected(APIError::invalidValue(parameter.name, QStringLiteral("a name, not “.” or “..”")));
        return percentEncoded(text);
    }
    // A format of zeros alone asks for padding, as in "{id:000}". An empty format, as in "{id:}",
    // passes this test as well: the value must then be a whole number and gets no zeros.
    if (std::all_of(format->cbegin(), format->cend(), [](QChar character) { return character == QLatin1Char('0'); })) {
        if (std::optional<QString> padded = zeroPadded(text, format->size())) return *padded;
        return std::unexpected(APIError::invalidValue(parameter.name, QStringLiteral("a whole number")));
    }
    // Any other format is a date pattern, and the value must read as an ISO day. A value that is
    // no day and a pattern dayText can't write end in the same error.
    const std::optional<QDate> day = RelativeDate::isoDay(text);
    const std::optional<QString> written = day ? dayText(*day, *format) : std::nullopt;
    if (!written) return std::unexpected(APIError::invalidValue(parameter.name, QStringLiteral("a date")));
    // Slashes in the written day are path separators, so the text is encoded piece by piece and
    // rejoined. Encoding it in one go could turn "2024/03/05" into a single segment.
    QStringList pieces = written->split(QLatin1Char('/'));
    for (QString& piece : pieces) piece = percentEncoded(piece);
    return pieces.join(QLatin1Char('/'));
}

// Works in one pass from left to right. Replacements go straight to the output and the search
// resumes after the closing brace, so braces inside a value are not taken for another placeholder.
std::expected<QString, APIError> filledPlaceholders(const QString& text, const QList<Parameter>& parameters,
                                                    const Values& values) {
    QString filled;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        // Without a further complete pair of braces the rest is copied as it stands, a lone "{"
        // included.
        if (close < 0) {
            filled.append(QStringView(text).mid(from));
            return filled;
        }
        filled.append(QStringView(text).mid(from, open - from));
        const QString inside = text.mid(open + 1, close - open - 1);
        // The first colon parts name from format, so a format may hold colons of its own.
        // "{day:yyyy-MM-dd}" gives the name "day" and the format "yyyy-MM-dd".
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? inside : inside.left(colon);
        const std::optional<QString> format = colon < 0 ? std::nullopt : std::optional(inside.mid(colon + 1));
        const auto parameter = std::find_if(parameters.cbegin(), parameters.cend(), [&name](const Parameter& each) {
            return each.key == name && each.location == ParameterLocation::path;
        });
        // The placeholder must name a path parameter; a query or header parameter with the same
        // key doesn't count.
        if (parameter == parameters.cend()) return std::unexpected(APIError::invalidURL());
        const auto value = values.constFind(parameter->key);
        // Even an optional parameter needs a value here, since the path can't be sent with a gap
        // in it.
        if (value == values.constEnd()) return std::unexpected(APIError::missingValue(parameter->name));
        const std::expected<QString, APIError> replacement = placeholderText(*parameter, *value, format);
        if (!replacement) return std::unexpected(replacement.error());
        filled.append(*replacement);
        from = close + 1;
    }
}

// Takes at most one slash from each side and puts one back, so "v1/" with "/items" and "v1" with
// "items" both give "v1/items".
QString joinedAddress(QString base, QString path) {
    if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QLatin1Char('/') + path;
}

QList<std::pair<QString, QString>> queryItems(const Endpoint& endpoint, const QList<Parameter>& parameters,
                                              const Values& values) {
    QList<std::pair<QString, QString>> items;
    // Constants come first, in key order, then the parameters in their declared order. A constant
    // gives way to a resolved value under the same key, so it acts as a default.
    for (auto constant = endpoint.queryConstants.constBegin(); constant != endpoint.queryConstants.constEnd(); ++constant) {
        if (!values.contains(constant.key())) items.append({constant.key(), constant.value()});
    }
    for (const Parameter& parameter : parameters) {
        const auto value = values.constFind(parameter.key);
        if (parameter.location != ParameterLocation::query || value == values.constEnd()) continue;
        const auto* elements = std::get_if<QList<ParameterValue>>(&value->value);
        // Array styles other than comma repeat the key: the elements a and b of "tag" become two
        // items, and an empty list adds none. With the comma style the whole list goes into one
        // item. The style is asked for after isArray has confirmed an array type.
        if (elements && parameter.type.isArray() && parameter.type.style() != ArrayStyle::comma) {
            for (const ParameterValue& element : *elements) items.append({parameter.key, element.parameterText()});
        } else {
            items.append({parameter.key, value->parameterText()});
        }
    }
    return items;
}

}  // namespace

std::optional<QString> HTTPRequest::header(const QString& name) const {
    for (const auto& [each, value] : headers) {
        if (each.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return std::nullopt;
}

void HTTPRequest::setHeader(const QString& name, const QString& value) {
    for (auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Replacing in place keeps the header's position but takes over the new spelling of
            // the name.
            entry = {name, value};
            return;
        }
    }
    headers.append({name, value});
}

bool breaksLine(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(u'\0'));
}

std::expected<void, APIError> setDefaultHeaders(HTTPRequest& request, const QMap<QString, QString>& headers) {
    // The first refused header ends the loop, with those before it already set; request() then
    // gives up the whole request.
    for (auto header = headers.constBegin(); header != headers.constEnd(); ++header) {
        // The version is filled into a copy before the check, so the version text has to pass the
        // line-break test too.
        QString value = header.value();
        if (value.contains(QLatin1String("{appVersion}")))
            value.replace(QLatin1String("{appVersion}"), applicationVersionText());
        if (auto set = setCheckedHeader(request, header.key(), value, header.key()); !set)
            return std::unexpected(set.error());
    }
    return {};
}

QString applicationVersionText() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QList<QMap<QString, JSONValue>> RequestBuilder::valueSets(const Endpoint& endpoint,
                                                           const QMap<QString, JSONValue>& values) const {
    if (!endpoint.fanOut) return {values};
    const FanOut& fanOut = *endpoint.fanOut;
    // A missing value or one that is no list counts as an empty list, so a fan-out then yields no
    // sets and therefore no requests.
    const JSONValue::Array items = values.value(fanOut.key).arrayValue().value_or(JSONValue::Array{});
    QList<QMap<QString, JSONValue>> sets;
    for (qsizetype index = 0; index < items.size() && index < fanOut.limit; ++index) {
        QMap<QString, JSONValue> set = values;
        // The list is removed before the members are added, so a member that shares the list's key
        // survives. Members also replace shared values of the same name. With unit "C" and two
        // cities of id 1 and 2, the sets are unit "C" with id 1 and unit "C" with id 2.
        set.remove(fanOut.key);
        if (const std::optional<JSONValue::Object> members = items.at(index).objectValue())
            set.insert(*members);
        // An element that is no object still yields a set, holding just the shared values.
        sets.append(std::move(set));
    }
    return sets;
}

std::expected<HTTPRequest, APIError> RequestBuilder::request(const Service& service, const Endpoint& endpoint,
                                                             const QMap<QString, JSONValue>& values, Instant now,
                                                             const WidgetCalendar& calendar,
                                                             const std::optional<QString>& key) const {
    // Path, query and header parameters are resolved together, so a bad or missing value ends the
    // build before any address is put together.
    const QList<Parameter> parameters = endpoint.allParameters();
    const std::expected<Values, APIError> resolved = resolvedValues(parameters, values, now, calendar);
    if (!resolved) return std::unexpected(resolved.error());

    // Base and path are joined before filling, so placeholders in the service's base address are
    // filled as well.
    const std::expected<QString, APIError> filled =
        filledPlaceholders(joinedAddress(service.baseURL, endpoint.path), parameters, *resolved);
    if (!filled) return std::unexpected(filled.error());
    // Strict mode refuses characters that don't belong in an address, where the tolerant default
    // would try to repair them.
    QUrl address(*filled, QUrl::StrictMode);
    // Only web addresses: the network layer would also read file: and data: ones.
    if (!address.isValid() || address.host().isEmpty() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return std::unexpected(APIError::invalidURL());

    const ServiceAuth& auth = service.auth;
    QList<std::pair<QString, QString>> items = queryItems(endpoint, parameters, *resolved);
    if (auth.kind == ServiceAuth::Case::apiKeyQuery) {
        // A service that takes a key can't be asked without one; the error names the service so
        // that the user knows which key is wanted.
        if (!key) return std::unexpected(APIError::needsKey(service.name));
        items.append({auth.name, *key});
    }
    // setQuery replaces a query already written in the address, so it is skipped when there are no
    // items.
    if (!items.isEmpty() || auth.kind == ServiceAuth::Case::apiKeyQuery) {
        QStringList written;
        // Names and values are encoded one by one before "=" and "&" are added, so these
        // separators stay bare.
        for (const auto& [name, value] : items) written.append(percentEncoded(name) + QLatin1Char('=') + percentEncoded(value));
        address.setQuery(written.join(QLatin1Char('&')), QUrl::StrictMode);
        if (!address.isValid()) return std::unexpected(APIError::invalidURL());
    }

    HTTPRequest request;
    request.address = address;
    // The order of the header steps is their precedence, since setHeader replaces an earlier
    // header of the same name: a service default may override this Accept, a parameter may
    // override a default, and the key header, set last, can't be displaced.
    request.setHeader(QStringLiteral("Accept"), QStringLiteral("application/json"));
    if (auto set = setDefaultHeaders(request, service.defaultHeaders); !set) return std::unexpected(set.error());
    for (const Parameter& parameter : parameters) {
        const auto value = resolved->constFind(parameter.key);
        if (parameter.location != ParameterLocation::header || value == resolved->constEnd()) continue;
        // The parameter's key is the header's name, while its name is what the error shows.
        if (auto set = setCheckedHeader(request, parameter.key, value->parameterText(), parameter.name); !set)
            return std::unexpected(set.error());
    }
    if (auth.kind == ServiceAuth::Case::apiKeyHeader) {
        if (!key) return std::unexpected(APIError::needsKey(service.name));
        // Prefix and key are checked as one value, so a key pasted with a line break is refused.
        // The error says "API key" and doesn't repeat the key itself.
        if (auto set = setCheckedHeader(request, auth.name, auth.valuePrefix.value_or(QString()) + *key,
                                        QStringLiteral("API key"));
            !set)
            return std::unexpected(set.error());
    }
    // The transport reads this flag to allow redirects within the same origin alone, which keeps
    // the key from following a redirect to another host.
    request.carriesKey = auth.kind != ServiceAuth::Case::none;
    return request;
}

}  // namespace web
