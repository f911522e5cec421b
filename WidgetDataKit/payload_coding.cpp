/*
 * Gives the schema for a kind that a field declaration names explicitly.
 */
#include "WidgetDataKit/payload_coding.h"

Schema payload_detail::kindSchema(const PayloadKind& kind) {
    switch (kind.shape) {
    case PayloadKind::timestamp: return Schema::timestamp();
    case PayloadKind::day: return Schema::day();
    case PayloadKind::color: return Schema::color();
    case PayloadKind::url: return Schema::url();
    // The words are one text split at "|": "small|large" allows two values.
    case PayloadKind::oneOf: return Schema::oneOf(QString::fromLatin1(kind.words).split(QLatin1Char('|')));
    case PayloadKind::automatic: break;
    }
    // schemaField handles automatic itself and never passes it here.
    return Schema::any();
}
