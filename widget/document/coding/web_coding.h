// JSON form of web requests and of what the document takes from their answers: picks, row
// rules, filters, arithmetic, lists, charts and further series. A request is read tolerantly
// except for its id; every other record here is read strictly, so one bad value makes the
// record unreadable and its holder decides what that means.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/web_request.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

// The one sentence of the request reader, at "id".
inline constexpr char kWebRequestIDSentence[] = "A web request needs an id of letters and digits";

// `VisualWidgetDocument.WebRequest.decode` / `.encode`.
Result<WebRequest> decodeWebRequest(const QJsonValue& value);
QJsonObject encodeWebRequest(const WebRequest& request);

Result<WebPick> decodeWebPick(const QJsonValue& value);
QJsonObject encodeWebPick(const WebPick& pick);
Result<WebRows> decodeWebRows(const QJsonValue& value);
QJsonObject encodeWebRows(const WebRows& rows);
Result<WebFilter> decodeWebFilter(const QJsonValue& value);
QJsonObject encodeWebFilter(const WebFilter& filter);
Result<WebMath> decodeWebMath(const QJsonValue& value);
QJsonObject encodeWebMath(const WebMath& math);
Result<WebSeries> decodeWebSeries(const QJsonValue& value);
QJsonObject encodeWebSeries(const WebSeries& series);
Result<WebChart> decodeWebChart(const QJsonValue& value);
QJsonObject encodeWebChart(const WebChart& chart);
Result<WebList> decodeWebList(const QJsonValue& value);
QJsonObject encodeWebList(const WebList& list);

}  // namespace document
