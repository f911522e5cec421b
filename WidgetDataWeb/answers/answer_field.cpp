// The kind tests and the coding of an answer field.
#include "WidgetDataWeb/answers/answer_field.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/web_coding.h"

namespace web {

// Sorts field kinds into overlapping groups and gives AnswerField its JSON coding; date, for one,
// is both textual and date-or-time.
bool isNumeric(AnswerFieldKind kind) {
    using enum AnswerFieldKind;
    return kind == number || kind == rate || kind == money || kind == percent || kind == year;
}

bool isTextual(AnswerFieldKind kind) {
    using enum AnswerFieldKind;
    // Written as exclusions, so a kind added to the enum counts as textual until listed here.
    return kind != image && kind != color && kind != list;
}

bool isDateOrTime(AnswerFieldKind kind) {
    return kind == AnswerFieldKind::date || kind == AnswerFieldKind::time;
}

PAYLOAD_RECORD_CODING(AnswerField)

}  // namespace web
