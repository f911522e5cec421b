// The startup-revenue service's invented sample answers (three lists and three startups, their
// page links on the build's web host) and the sample hook that picks one by request values.
#include "WidgetDataWeb/services/builtin/trustmrr.h"

#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/compiled_answer.h"
#include "WidgetDataWeb/values/value_path.h"

#include <array>

namespace web::trustmrr {

namespace {

// The raw texts, read once.
const std::array<QByteArray, 6>& sampleTexts() {
    // The order of the names is the order in which `samples()` fills the members of `Samples`;
    // moving one here without the other would put an answer under the wrong member.
    static const std::array<QByteArray, 6> texts = [] {
        std::array<QByteArray, 6> read;
        const char* names[] = {"leaders", "growth", "for_sale", "featured_startup", "default_startup",
                               "for_sale_startup"};
        for (size_t index = 0; index < read.size(); ++index)
            read[index] = compiledText(QStringLiteral(":/web/samples/trustmrr/") + QString::fromUtf8(names[index]) +
                                       QStringLiteral(".json"));
        return read;
    }();
    return texts;
}

// For paths known to be well formed, such as "data.slug": the parse result is dereferenced
// straight away. None when the value has nothing at the path.
std::optional<JSONValue> at(const JSONValue& value, const char* path) {
    return ValuePath::parse(QString::fromUtf8(path))->resolve(value);
}

// A missing value and one that isn't a scalar both read as an empty string.
QString scalarAt(const JSONValue& value, const char* path) {
    return at(value, path).value_or(JSONValue()).scalarText().value_or(QString());
}

}  // namespace

// The texts are read once, but each call fills in the web host anew, so samples for different
// addresses can exist side by side.
Samples samples(const BuiltInAddresses& addresses) {
    const QMap<QString, QString> hosts{{QStringLiteral("trustmrrWebHost"), addresses.trustmrrWebHost}};
    const std::array<QByteArray, 6>& texts = sampleTexts();
    return Samples{compiledAnswer(texts[0], hosts), compiledAnswer(texts[1], hosts), compiledAnswer(texts[2], hosts),
                   compiledAnswer(texts[3], hosts), compiledAnswer(texts[4], hosts), compiledAnswer(texts[5], hosts)};
}

const Samples& samples() {
    static const Samples shared = samples(BuiltInAddresses::build());
    return shared;
}

QString sampleSlug(const JSONValue& startupSample) { return scalarAt(startupSample, "data.slug"); }

// The three full startups are searched before the leaders, so a slug found in both gives the full
// one.
JSONValue startupSample(const Samples& samples, const QString& slug) {
    for (const JSONValue* startup : {&samples.featuredStartup, &samples.forSaleStartup, &samples.defaultStartup})
        if (at(*startup, "data.slug").value_or(JSONValue()).scalarText() == slug) return *startup;
    const JSONValue::Array leaders = at(samples.leaders, "data").value_or(JSONValue()).arrayValue().value_or(JSONValue::Array());
    for (const JSONValue& row : leaders) {
        const std::optional<QString> rowSlug = at(row, "slug").value_or(JSONValue()).scalarText();
        // A leaders row is a bare startup; wrapping it in "data" gives it the same form as the
        // other results, which `sampleSlug` and "compare" read from.
        if (rowSlug && *rowSlug == slug) return JSONValue::object({{QStringLiteral("data"), row}});
    }
    // An unknown slug still gets a startup to draw, with the slug doubling as its name.
    return JSONValue::object(
        {{QStringLiteral("data"),
          JSONValue::object({{QStringLiteral("name"), slug},
                             {QStringLiteral("slug"), slug},
                             {QStringLiteral("description"),
                              QStringLiteral("Connect TrustMRR to preview this startup’s live metrics.")}})}});
}

JSONValue sample(const Samples& samples, const QString& endpointID, const QMap<QString, JSONValue>& values) {
    if (endpointID == QLatin1String("compare")) {
        const JSONValue::Array chosen = values.value(QStringLiteral("startups")).arrayValue().value_or(JSONValue::Array());
        JSONValue::Array startups;
        // Shows the first three choices at most. `first` needs a count no larger than the list,
        // hence the `min`; with nothing chosen, "data" is an empty array.
        for (const JSONValue& element : chosen.first(std::min<qsizetype>(3, chosen.size()))) {
            const QString slug = scalarAt(element, "slug");
            if (std::optional<JSONValue> data = at(startupSample(samples, slug), "data")) startups.append(std::move(*data));
        }
        return JSONValue::object({{QStringLiteral("data"), JSONValue(std::move(startups))}});
    }
    if (endpointID == QLatin1String("startup")) {
        const std::optional<QString> slug = values.value(QStringLiteral("slug")).scalarText();
        // No slug chosen yet means the default startup, whereas an unknown slug goes on to the
        // placeholder.
        return startupSample(samples, slug.value_or(sampleSlug(samples.defaultStartup)));
    }
    // Any other endpoint ID gets a list. Being on sale is tested before the sort, so a request
    // with both "onSale" and "growth-desc" gets the for-sale list; other sorts get the leaders.
    if (values.value(QStringLiteral("onSale")).scalarText() == QLatin1String("true")) return samples.forSale;
    if (values.value(QStringLiteral("sort")).scalarText() == QLatin1String("growth-desc")) return samples.growth;
    return samples.leaders;
}

}  // namespace web::trustmrr
