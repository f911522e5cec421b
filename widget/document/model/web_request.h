// The document's web requests and what layers, lists and charts take from their answers.
#pragma once

#include "widget/document/model/json_value.h"
#include "widget/document/model/moment_style.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace document {

struct WebRequest {
    QString id;
    // Unset: an automatic name from service, endpoint and values is shown.
    std::optional<QString> name;
    QString service;
    QString endpoint;
    // Parameter values by parameter key.
    QMap<QString, JSONValue> values;

    // One ASCII letter followed by at most 39 ASCII letters or digits (whole text).
    static bool isValidID(const QString& id);

    auto fields() const { return std::tie(id, name, service, endpoint, values); }
    friend bool operator==(const WebRequest& a, const WebRequest& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebRequest& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

enum class WebSummary {
    count, first, last, highest, lowest, average, total, change, changePercent, updated, status
};
constexpr auto rawTable(WebSummary) {
    return std::to_array<std::string_view>({"count", "first", "last", "highest", "lowest", "average", "total",
                                            "change", "changePercent", "updated", "status"});
}

enum class WebFilterTest { is, isNot, contains, above, below };
constexpr auto rawTable(WebFilterTest) {
    return std::to_array<std::string_view>({"is", "isNot", "contains", "above", "below"});
}

// One test on a field of each row.
struct WebFilter {
    using Test = WebFilterTest;

    QString field;
    Test test = Test::is;
    std::optional<QString> text;
    std::optional<double> number;

    auto fields() const { return std::tie(field, test, text, number); }
    friend bool operator==(const WebFilter& a, const WebFilter& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebFilter& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// Filters, sorts and cuts an answer's rows.
struct WebRows {
    std::optional<QString> sort;
    std::optional<bool> descending;
    std::optional<QList<WebFilter>> filters;
    // None, 0 or negative keeps all.
    std::optional<qint64> limit;

    auto fields() const { return std::tie(sort, descending, filters, limit); }
    friend bool operator==(const WebRows& a, const WebRows& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebRows& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

enum class WebMathOp { times, divide, plus, minus };
constexpr auto rawTable(WebMathOp) {
    return std::to_array<std::string_view>({"times", "divide", "plus", "minus"});
}

struct WebMath {
    using Op = WebMathOp;

    Op op = Op::times;
    double by = 0;

    auto fields() const { return std::tie(op, by); }
    friend bool operator==(const WebMath& a, const WebMath& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebMath& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// One value taken from a request's answer.
struct WebPick {
    QString request;
    std::optional<QString> field;
    // From 0, after `rows`; negative counts as 0.
    std::optional<qint64> row;
    std::optional<WebSummary> summary;
    std::optional<WebRows> rows;
    std::optional<WebMath> math;
    std::optional<bool> flip;
    std::optional<bool> short_;
    std::optional<bool> symbol;
    std::optional<MomentStyle> moment;
    std::optional<QString> before;
    std::optional<QString> after;

    auto fields() const {
        return std::tie(request, field, row, summary, rows, math, flip, short_, symbol, moment, before, after);
    }
    friend bool operator==(const WebPick& a, const WebPick& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebPick& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// A further chart series from another request.
struct WebSeries {
    QString request;
    std::optional<QString> value;

    auto fields() const { return std::tie(request, value); }
    friend bool operator==(const WebSeries& a, const WebSeries& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebSeries& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// The data of a chart drawn from a web answer.
struct WebChart {
    QString request;
    std::optional<QString> value;
    std::optional<qint64> limit;
    std::optional<QString> label;
    // A list inside one row whose elements are charted instead of the rows.
    std::optional<QString> inner;
    std::optional<qint64> row;
    // At most the first 6 are used.
    std::optional<QList<WebSeries>> more;
    std::optional<bool> colorsByRow;

    auto fields() const { return std::tie(request, value, limit, label, inner, row, more, colorsByRow); }
    friend bool operator==(const WebChart& a, const WebChart& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebChart& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// The rows of a list layer taken from a web answer.
struct WebList {
    QString request;
    std::optional<QString> sort;
    std::optional<bool> descending;
    std::optional<QList<WebFilter>> filters;

    auto fields() const { return std::tie(request, sort, descending, filters); }
    friend bool operator==(const WebList& a, const WebList& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const WebList& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

}  // namespace document

// The web pick is one type wherever it is named.
using WebPick = document::WebPick;
