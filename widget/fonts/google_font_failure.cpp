/*
 * Wraps a sentence as a foundation error under one fixed code, by which is() later tells it from
 * other errors.
 */
#include "widget/fonts/google_font_failure.h"

QString GoogleFontFailure::code() {
    return QStringLiteral("googleFontFailure");
}

Error GoogleFontFailure::error() const {
    return Error(code(), message);
}

bool GoogleFontFailure::is(const Error& error) {
    return error.code == code();
}

std::unexpected<Error> googleFontFailure(QString message) {
    return failure(GoogleFontFailure{std::move(message)}.error());
}
