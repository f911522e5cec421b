/*
 * Turns an error case into the sentence shown to people and into the foundation's Error, and
 * compares two errors. The variant's active alternative drives all of it: its index is the case,
 * so the switch in description can fetch the matching payload with std::get and no further check.
 * toError takes its code from the case name and its text from description. Equality compares the
 * index first, then the fields that the fieldsOf overloads list.
 */
#include "WidgetDataWeb/values/api_error.h"

#include "widget/document/model/value_compare.h"

#include <array>
#include <tuple>

namespace web {

namespace {

// Indexed by Case, so the order must follow the enum and the Payload variant. The size comes from
// the variant: one name too many fails to compile, while one too few leaves a null pointer at the
// end.
constexpr std::array<const char*, std::variant_size_v<APIError::Payload>> caseNames = {
    "needsKey", "missingValue", "invalidValue", "service", "rateLimited", "decoding", "tooBig",
    "timedOut", "transport", "unknownService", "invalidURL", "offline", "cancelled"};

// The payload fields in declaration order, for the comparison.
auto fieldsOf(const APIError::NeedsKey& e) { return std::tie(e.serviceName); }
// The std::tie overloads return references into the payload, which must outlive the comparison. A
// field added to a payload must be added here too, or errors that differ in it alone compare
// equal.
auto fieldsOf(const APIError::MissingValue& e) { return std::tie(e.name); }
auto fieldsOf(const APIError::InvalidValue& e) { return std::tie(e.name, e.expected); }
auto fieldsOf(const APIError::Service& e) { return std::tie(e.status, e.message, e.serviceName); }
auto fieldsOf(const APIError::RateLimited& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::Decoding& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::TooBig& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::TimedOut& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::Transport& e) { return std::tie(e.text); }
// Cases without fields give an empty tuple, so two errors of one such case are equal.
std::tuple<> fieldsOf(const APIError::UnknownService&) { return {}; }
std::tuple<> fieldsOf(const APIError::InvalidURL&) { return {}; }
std::tuple<> fieldsOf(const APIError::Offline&) { return {}; }
std::tuple<> fieldsOf(const APIError::Cancelled&) { return {}; }

}  // namespace

QString caseName(APIError::Case kind) {
    return QString::fromLatin1(caseNames.at(size_t(kind)));
}

QString APIError::description() const {
    switch (kind()) {
    case Case::needsKey:
        return std::get<NeedsKey>(payload_).serviceName + QStringLiteral(" needs an API key. Connect it in Web API settings");
    case Case::missingValue:
        // QString::toLower is the full mapping, the same in every locale.
        return QStringLiteral("Pick ") + std::get<MissingValue>(payload_).name.toLower() + QStringLiteral(" first");
    case Case::invalidValue: {
        const auto& e = std::get<InvalidValue>(payload_);
        return e.name + QStringLiteral(" must be ") + e.expected;
    }
    case Case::service: {
        const auto& e = std::get<Service>(payload_);
        // An absent and an empty message both fall back to the status sentence, which ends like
        // "couldn't answer (error 503)".
        if (e.message && !e.message->isEmpty()) return *e.message;
        return e.serviceName + QStringLiteral(" couldn't answer (error ") + QString::number(e.status) + QStringLiteral(")");
    }
    case Case::rateLimited:
        return std::get<RateLimited>(payload_).serviceName + QStringLiteral(" is busy. Try again in a moment");
    case Case::decoding:
        return std::get<Decoding>(payload_).serviceName + QStringLiteral("'s answer couldn't be read");
    case Case::tooBig:
        return QStringLiteral("That's more than a widget can hold. Ask ") + std::get<TooBig>(payload_).serviceName +
               QStringLiteral(" for less, like a shorter time");
    case Case::timedOut:
        return std::get<TimedOut>(payload_).serviceName + QStringLiteral(" didn't answer in time");
    case Case::transport:
        return QStringLiteral("Couldn't reach the service. ") + std::get<Transport>(payload_).text;
    case Case::unknownService:
        return QStringLiteral("This data isn't available in this version");
    case Case::invalidURL:
        return QStringLiteral("This request can't be sent");
    case Case::offline:
        return QStringLiteral("You're offline");
    case Case::cancelled:
        break;
    }
    return QStringLiteral("Stopped");
}

Error APIError::toError() const {
    return Error(QStringLiteral("web.") + caseName(kind()), description());
}

bool operator==(const APIError& a, const APIError& b) {
    // Must come first: with equal indexes the std::get below cannot throw.
    if (a.payload_.index() != b.payload_.index()) return false;
    return std::visit(
        [&b](const auto& left) {
            const auto& right = std::get<std::remove_cvref_t<decltype(left)>>(b.payload_);
            return fieldsEqual(fieldsOf(left), fieldsOf(right));
        },
        a.payload_);
}

}  // namespace web
