// The startup-revenue service: verified revenue, growth and listings of startups, read with the
// user's own key as a bearer token; three endpoints over one answer shape of 29 fields, the
// "trustmrrMetrics" transform, invented samples and the parser of pasted startup links.
#pragma once

#include "widget/document/model/json_value.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace web {

struct AnswerField;
struct AnswerShape;
struct BuiltInAddresses;
struct Parameter;
struct Service;

namespace trustmrr {

// The service on the hosts of `addresses`.
Service service(const BuiltInAddresses& addresses);
// The service of this build's addresses, made once.
const Service& service();

// The 29 fields the three endpoints share.
const QList<AnswerField>& fields();
// The shared answer shape; `single` for "startup".
AnswerShape answer(bool single);
// The six money limits of "startups", "minRevenue" to "maxPrice".
const QList<Parameter>& moneyRanges();

// "https://<web host>/startup/<slug>", the slug as given.
QString startupPageLink(const QString& webHost, const QString& slug);
// The transform "trustmrrMetrics": each startup under "data" rewritten by `startupRow`; any
// other answer unchanged.
JSONValue metrics(const JSONValue& answer, const QString& webHost);
// Money as doubles, the short and compact names, the page link of a valid slug, no "revenue".
JSONValue startupRow(const JSONValue& startup, const QString& webHost);

// The six compiled-in answers, their page links on a web host.
struct Samples {
    JSONValue leaders;
    JSONValue growth;
    JSONValue forSale;
    JSONValue featuredStartup;
    JSONValue defaultStartup;
    JSONValue forSaleStartup;
};
Samples samples(const BuiltInAddresses& addresses);
// The samples of this build's addresses, made once.
const Samples& samples();

// The "slug" of a startup-form sample's "data"; empty when there is none.
QString sampleSlug(const JSONValue& startupSample);
// A featured, for-sale or default sample, else {"data": leaders row}, else a placeholder.
JSONValue startupSample(const Samples& samples, const QString& slug);
// The `sample` hook, by endpoint id and request values.
JSONValue sample(const Samples& samples, const QString& endpointID, const QMap<QString, JSONValue>& values);

}  // namespace trustmrr

// A pasted startup page link or bare slug, read as the slug it names.
namespace TrustMRRInput {

// The slug rule: 1 to 120 of lower-case letters, digits, "_" and "-", not starting with "_" or
// "-", as a whole-text match.
bool isSlug(const QString& text);
// The slug, or none, for links on this build's web host.
std::optional<QString> parse(const QString& text);
// The same for links on `webHost` (or "www." and it).
std::optional<QString> parse(const QString& text, const QString& webHost);

}  // namespace TrustMRRInput

}  // namespace web
