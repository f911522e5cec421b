#include "WidgetDataWeb/values/api_error.h"

#include "widget/document/model/value_compare.h"

#include <array>
#include <tuple>

namespace web {

namespace {

template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

constexpr std::array<const char*, std::variant_size_v<APIError::Payload>> caseNames = {
    "needsKey", "missingValue", "invalidValue", "service", "rateLimited", "decoding", "tooBig",
    "timedOut", "transport", "unknownService", "invalidURL", "offline", "cancelled"};

// The payload fields in declaration order, for the comparison.
auto fieldsOf(const APIError::NeedsKey& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::MissingValue& e) { return std::tie(e.name); }
auto fieldsOf(const APIError::InvalidValue& e) { return std::tie(e.name, e.expected); }
auto fieldsOf(const APIError::Service& e) { return std::tie(e.status, e.message, e.serviceName); }
auto fieldsOf(const APIError::RateLimited& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::Decoding& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::TooBig& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::TimedOut& e) { return std::tie(e.serviceName); }
auto fieldsOf(const APIError::Transport& e) { return std::tie(e.text); }
std::tuple<> fieldsOf(const APIError::UnknownService&) { return {}; }
std::tuple<> fieldsOf(const APIError::InvalidURL&) { return {}; }
std::tuple<> fieldsOf(const APIError::Offline&) { return {}; }
std::tuple<> fieldsOf(const APIError::Cancelled&) { return {}; }

}  // namespace

QString caseName(APIError::Case kind) {
    return QString::fromLatin1(caseNames.at(size_t(kind)));
}

QString APIError::description() const {
    return std::visit(
        Overloaded{
            [](const NeedsKey& e) { return e.serviceName + QStringLiteral(" needs an API key. Connect it in Web API settings"); },
            // QString::toLower is the full mapping, the same in every locale.
            [](const MissingValue& e) { return QStringLiteral("Pick ") + e.name.toLower() + QStringLiteral(" first"); },
            [](const InvalidValue& e) { return e.name + QStringLiteral(" must be ") + e.expected; },
            [](const Service& e) {
                if (e.message && !e.message->isEmpty()) return *e.message;
                return e.serviceName + QStringLiteral(" couldn't answer (error ") + QString::number(e.status) +
                       QStringLiteral(")");
            },
            [](const RateLimited& e) { return e.serviceName + QStringLiteral(" is busy. Try again in a moment"); },
            [](const Decoding& e) { return e.serviceName + QStringLiteral("'s answer couldn't be read"); },
            [](const TooBig& e) {
                return QStringLiteral("That's more than a widget can hold. Ask ") + e.serviceName +
                       QStringLiteral(" for less, like a shorter time");
            },
            [](const TimedOut& e) { return e.serviceName + QStringLiteral(" didn't answer in time"); },
            [](const Transport& e) { return QStringLiteral("Couldn't reach the service. ") + e.text; },
            [](const UnknownService&) { return QStringLiteral("This data isn't available in this version"); },
            [](const InvalidURL&) { return QStringLiteral("This request can't be sent"); },
            [](const Offline&) { return QStringLiteral("You're offline"); },
            [](const Cancelled&) { return QStringLiteral("Stopped"); },
        },
        payload_);
}

Error APIError::toError() const {
    return Error(QStringLiteral("web.") + caseName(kind()), description());
}

bool operator==(const APIError& a, const APIError& b) {
    if (a.payload_.index() != b.payload_.index()) return false;
    return std::visit(
        [&b](const auto& left) {
            const auto& right = std::get<std::remove_cvref_t<decltype(left)>>(b.payload_);
            return fieldsEqual(fieldsOf(left), fieldsOf(right));
        },
        a.payload_);
}

}  // namespace web
