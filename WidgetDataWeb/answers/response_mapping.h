// How an endpoint's HTTP answers are judged: which statuses are success, which are asked again,
// where an error body keeps its message and how that message becomes a sentence.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonValue;
struct Schema;

namespace web {

struct ResponseMapping {
    // A pattern matched anywhere in a message, ignoring case, and the sentence that replaces the
    // whole message: "$n" is group n of the match, "\" makes the next character literal.
    struct Explanation {
        QString pattern;
        QString say;

        friend bool operator==(const Explanation&, const Explanation&) = default;

        QJsonObject toJson() const;
        static Result<Explanation> fromJson(const QJsonValue& value);
        static const Schema& schema();

        static constexpr auto payload() {
            return payloadRecord("ResponseExplanation",
                                 payloadField("pattern", &Explanation::pattern, "Regular expression, case ignored."),
                                 payloadField("say", &Explanation::say, "The sentence, with $n for group n."));
        }
    };

    std::optional<QSet<qint64>> successStatusCodes;
    QStringList errorMessagePaths;
    QList<Explanation> explanations;
    std::optional<QSet<qint64>> retryStatusCodes;

    // The listed statuses, else 200 to 299.
    bool isSuccess(qint64 status) const;
    // 429 always, else the listed statuses.
    bool shouldRetry(qint64 status) const;
    // The sentence of the first explanation whose pattern compiles and matches; else the message.
    QString explain(const QString& message) const;
    // No status sets, the paths "error.message", "message" and "error", no explanations.
    static const ResponseMapping& standard();

    friend bool operator==(const ResponseMapping&, const ResponseMapping&) = default;

    QJsonObject toJson() const;
    static Result<ResponseMapping> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord(
            "ResponseMapping",
            payloadField("successStatusCodes", &ResponseMapping::successStatusCodes, "Statuses that are success."),
            payloadField("errorMessagePaths", &ResponseMapping::errorMessagePaths, "Value paths of an error message."),
            payloadField("explanations", &ResponseMapping::explanations, "Messages turned into sentences."),
            payloadField("retryStatusCodes", &ResponseMapping::retryStatusCodes, "Statuses asked again besides 429."));
    }
};

}  // namespace web
