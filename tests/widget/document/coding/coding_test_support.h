// Small helpers for the coding tests: JSON literals in, JSON values out.
#pragma once

#include "platform/foundation/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

namespace coding_test {

// A JSON value from its text (bare values allowed); fails the test on bad text.
inline QJsonValue json(const char* text) {
    QJsonParseError error;
    const QByteArray wrapped = QByteArray("[") + text + "]";
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array().at(0);
}

inline QJsonObject object(const char* text) { return json(text).toObject(); }

// Compact sorted text, for readable failure messages.
inline std::string text(const QJsonValue& value) {
    auto written = JsonWriter::compact(value);
    return written ? written->toStdString() : std::string("<unwritable>");
}

}  // namespace coding_test

// Pretty printing in failure messages.
inline void PrintTo(const QJsonValue& value, std::ostream* out) { *out << coding_test::text(value); }
inline void PrintTo(const QJsonObject& value, std::ostream* out) { *out << coding_test::text(value); }

#include "platform/foundation/result.h"

#include <functional>

namespace coding_test {

// Reads a value with `decode` and writes it back with `encode`: the written object, or the
// reading error.
using RoundTrip = std::function<Result<QJsonObject>(const QJsonValue&)>;

template <typename T>
RoundTrip through(Result<T> (*decode)(const QJsonValue&), QJsonObject (*encode)(const T&)) {
    return [decode, encode](const QJsonValue& value) -> Result<QJsonObject> {
        Result<T> read = decode(value);
        if (!read) return std::unexpected(read.error());
        return encode(*read);
    };
}

// One table row: reading `input` either fails (expected null) or writes back `expected`.
struct ReadWriteCase {
    const char* what;
    RoundTrip roundTrip;
    const char* input;
    const char* expected;  // nullptr: reading fails
};

inline void checkReadWrite(const ReadWriteCase& row) {
    SCOPED_TRACE(row.what);
    const Result<QJsonObject> written = row.roundTrip(json(row.input));
    if (!row.expected) {
        EXPECT_FALSE(written.has_value()) << text(written.value_or(QJsonObject{}));
        return;
    }
    ASSERT_TRUE(written.has_value()) << written.error().message.toStdString() << " at "
                                     << written.error().keyPath.toStdString();
    EXPECT_EQ(text(*written), text(json(row.expected)));
}

// The decoding error of a refused value: its key path and sentence.
template <typename T>
void expectRefusal(const Result<T>& result, const char* keyPath, const char* sentence) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().keyPath.toStdString(), keyPath);
    if (sentence) {
        EXPECT_EQ(result.error().message.toStdString(), sentence);
    }
}

}  // namespace coding_test
