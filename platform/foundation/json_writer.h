// The one JSON writer of the system. QJsonDocument cannot sort keys by code point, print
// numbers as JavaScript does, escape "/" on request, write bare values or refuse NaN, and
// every byte-exact text (keys, fingerprints, payloads, page constants) depends on those.
#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class JsonWriter {
public:
    struct Options {
        // Object members in code-point order of their keys (NFC, then scalar values).
        bool sortedKeys = true;
        // Two-space indentation with " : " separators.
        bool pretty = false;
        // Write "/" as "\/".
        bool escapeSlash = false;
        // For JSON inside <script>: "<" as \u003c, U+2028 and U+2029 escaped.
        bool scriptSafe = false;
    };

    // Any JSON value, bare numbers and texts included. Fails on NaN and infinities (a double
    // that JSON cannot hold), with a sentence; never writes null in their place.
    static Result<QByteArray> write(const QJsonValue& value, const Options& options);
    static Result<QByteArray> write(const QJsonValue& value) { return write(value, Options{}); }

    // Compact, sorted keys, "/" unescaped.
    static Result<QByteArray> compact(const QJsonValue& value) { return write(value, Options{}); }
    // Compact, sorted keys, "\/": the form of read fingerprints, days.json and jsonText.
    static Result<QByteArray> compactEscapingSlashes(const QJsonValue& value);
    // Compact, sorted keys, script-safe: every JSON placed inside a <script> element.
    static Result<QByteArray> scriptJSON(const QJsonValue& value);

    // The string literal of one text, quotes included, with the given escaping.
    static QByteArray quoted(const QString& text, const Options& options);
};

// JSON with sorted keys, fragments allowed, the solidus escaped, no added white space; the
// empty text when the value cannot be written.
QString jsonText(const QJsonValue& value);

// A number as JSON stores it: integers that QJsonValue keeps as integers print their digits,
// every other double prints as jsNumberText. QJsonValue also keeps whole doubles up to 2^53 as
// integers, whose digits jsNumberText would print alike.
bool jsonValueIsInteger(const QJsonValue& value);
