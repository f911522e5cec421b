/*
 * Checks the errors that web requests end with, as plain values and without a network. One table
 * pairs errors with the code and sentence they turn into, read both from the error itself and from
 * the general Error made from it, and its row order also pins the order of the kinds. A second
 * test changes the default locale, which the whole process shares, and puts it back before it
 * checks the result. The last table compares pairs in both directions, so equality has to be
 * symmetric and has to look at the payloads.
 */
#include "WidgetDataWeb/values/api_error.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace api_error_test {

namespace {

using web::APIError;

// Rows must stay in the order of the error's kinds, because the loop checks that the kind never
// goes down. A row for a new kind belongs at that kind's place.
TEST(APIError, SentencesAndCodesInCaseOrder) {
    // A service error shows the service's own message when there is one. A missing or an empty
    // message falls back to the service's name and the status: 503 without a message gives "(error
    // 503)".
    const struct {
        APIError error;
        const char* code;
        // The sentences are UTF-16 because one of them holds a combining dot, which Latin-1 can't
        // write. The codes are plain ASCII.
        const char16_t* sentence;
    } cases[] = {
        {APIError::needsKey(QStringLiteral("Metrics")), "web.needsKey", u"Metrics needs an API key. Connect it in Web API settings"},
        {APIError::missingValue(QStringLiteral("Base Currency")), "web.missingValue", u"Pick base currency first"},
        // The full mapping: İ becomes i with a combining dot, whatever the locale.
        {APIError::missingValue(QString::fromUtf16(u"\u0130STANBUL Day")), "web.missingValue", u"Pick i\u0307stanbul day first"},
        {APIError::invalidValue(QStringLiteral("Days"), QStringLiteral("a whole number")), "web.invalidValue", u"Days must be a whole number"},
        {APIError::service(503, std::nullopt, QStringLiteral("Quakes")), "web.service", u"Quakes couldn't answer (error 503)"},
        {APIError::service(400, QString(), QStringLiteral("Quakes")), "web.service", u"Quakes couldn't answer (error 400)"},
        {APIError::service(400, QStringLiteral("Bad date."), QStringLiteral("Quakes")), "web.service", u"Bad date."},
        {APIError::rateLimited(QStringLiteral("Rates")), "web.rateLimited", u"Rates is busy. Try again in a moment"},
        {APIError::decoding(QStringLiteral("The service")), "web.decoding", u"The service's answer couldn't be read"},
        {APIError::tooBig(QStringLiteral("Feed")), "web.tooBig", u"That's more than a widget can hold. Ask Feed for less, like a shorter time"},
        {APIError::timedOut(QStringLiteral("api.example.org")), "web.timedOut", u"api.example.org didn't answer in time"},
        {APIError::transport(QStringLiteral("The connection was refused.")), "web.transport", u"Couldn't reach the service. The connection was refused."},
        {APIError::unknownService(), "web.unknownService", u"This data isn't available in this version"},
        {APIError::invalidURL(), "web.invalidURL", u"This request can't be sent"},
        {APIError::offline(), "web.offline", u"You're offline"},
        {APIError::cancelled(), "web.cancelled", u"Stopped"},
    };
    // Starts below the first kind, which counts as 0, so the first row passes as well.
    int lastCase = -1;
    for (const auto& c : cases) {
        const QString sentence = QString::fromUtf16(c.sentence);
        EXPECT_EQ(c.error.description(), sentence);
        const Error error = c.error.toError();
        EXPECT_EQ(error.code, QString::fromLatin1(c.code));
        EXPECT_EQ(error.message, sentence);
        // This holds for the "Stopped" row too: an APIError turned into an Error is an ordinary
        // failure and isn't taken for the cancellation of a task.
        EXPECT_FALSE(error.isCancellation()) << c.code;
        // Equal kinds are allowed, since missingValue and service have more than one row.
        EXPECT_GE(int(c.error.kind()), lastCase) << c.code;
        lastCase = int(c.error.kind());
    }
    // The table uses thirteen kinds, so with counting from 0 the last one is 12. A kind added at
    // the end makes this fail until it gets a row.
    EXPECT_EQ(lastCase, 12);
}

TEST(APIError, MissingValueLowerCasesTheSameInEveryLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    const QString sentence = APIError::missingValue(QStringLiteral("ID")).description();
    // Restored before the check, so a failing expectation can't leave the Turkish locale behind
    // for other tests.
    QLocale::setDefault(before);
    EXPECT_EQ(sentence, QStringLiteral("Pick id first"));
}

TEST(APIError, EqualWhenTheCaseAndPayloadsAre) {
    // The same word in two forms: é as one character, and e followed by a combining accent.
    // QString's own comparison sees two different strings, but errors that differ only in this way
    // must be equal.
    const QString composed = QString::fromUtf16(u"Caf\u00e9");
    const QString decomposed = QString::fromUtf16(u"Cafe\u0301");
    // A missing message and an empty one are different payloads here, although both lead to the
    // same sentence. Upper and lower case differ as well.
    const struct {
        APIError a;
        APIError b;
        bool equal;
    } cases[] = {
        {APIError::needsKey(composed), APIError::needsKey(decomposed), true},
        {APIError::needsKey(QStringLiteral("A")), APIError::rateLimited(QStringLiteral("A")), false},
        {APIError::invalidValue(QStringLiteral("a"), QStringLiteral("b")), APIError::invalidValue(QStringLiteral("a"), QStringLiteral("c")), false},
        {APIError::service(500, std::nullopt, QStringLiteral("S")), APIError::service(500, std::nullopt, QStringLiteral("S")), true},
        {APIError::service(500, std::nullopt, QStringLiteral("S")), APIError::service(500, QString(), QStringLiteral("S")), false},
        {APIError::service(500, composed, QStringLiteral("S")), APIError::service(500, decomposed, QStringLiteral("S")), true},
        {APIError::service(500, std::nullopt, QStringLiteral("S")), APIError::service(502, std::nullopt, QStringLiteral("S")), false},
        {APIError::transport(QStringLiteral("x")), APIError::transport(QStringLiteral("X")), false},
        {APIError::offline(), APIError::offline(), true},
        {APIError::offline(), APIError::cancelled(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.description().toStdString() << " / " << c.b.description().toStdString();
        // Checked the other way round too, so the result can't depend on which error stands on the
        // left.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

}  // namespace

}  // namespace api_error_test
