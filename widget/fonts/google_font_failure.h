// The error of all font work: one sentence for the user, nothing else.
#pragma once

#include "platform/foundation/result.h"

#include <QString>

struct GoogleFontFailure {
    QString message;

    // The code that marks an Error as a font failure.
    static QString code();
    // As a foundation Error: this code, the message as the whole sentence, no key path.
    Error error() const;
    static bool is(const Error& error);

    friend bool operator==(const GoogleFontFailure&, const GoogleFontFailure&) = default;
};

// A failed Result carrying the sentence.
std::unexpected<Error> googleFontFailure(QString message);
