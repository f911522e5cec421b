// Failures as values: every fallible operation returns Result<T>, whose error carries one
// plain sentence for the user and, for decoding errors, the key path where reading failed.
#pragma once

#include <QString>
#include <expected>
#include <utility>

struct Error {
    // Stable machine-readable identity ("cancelled", "timedOut", "decoding", ...); empty when
    // the sentence is all there is.
    QString code;
    // One plain sentence for the user.
    QString message;
    // For decoding errors: where in the input the value was refused ("kind", "layers.2.kind").
    QString keyPath;

    Error() = default;
    Error(QString message_) : message(std::move(message_)) {}
    Error(QString code_, QString message_, QString keyPath_ = {})
        : code(std::move(code_)), message(std::move(message_)), keyPath(std::move(keyPath_)) {}

    static Error decoding(QString message, QString keyPath) {
        return Error(QStringLiteral("decoding"), std::move(message), std::move(keyPath));
    }
    // The same error with its key path placed under a parent key ("kind" under "layers.2").
    Error nestedUnder(const QString& parentKey) const;

    bool isCancellation() const;
    // The text shown to the user: the sentence alone.
    const QString& description() const { return message; }

    friend bool operator==(const Error&, const Error&) = default;
};

template <typename T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> failure(Error error) { return std::unexpected<Error>(std::move(error)); }
inline std::unexpected<Error> failure(QString message) {
    return std::unexpected<Error>(Error(std::move(message)));
}
