#include "widget/document/model/look.h"

namespace document {

bool CalendarChange::isEmpty() const {
    return *this == CalendarChange{};
}

bool operator==(const CalendarChange& a, const CalendarChange& b) {
    return fieldsEqual(a.fields(), b.fields());
}

bool LookChange::isEmpty() const {
    return *this == LookChange{};
}

bool operator==(const LookChange& a, const LookChange& b) {
    return fieldsEqual(a.fields(), b.fields());
}

size_t qHash(const Condition& value, size_t seed) {
    return hashFields(value.fields(), seed);
}

SizeLook SizeLook::make(const QString& id, const QStringList& sizes, const LookChange& change) {
    return SizeLook{id, sizes, change};
}

}  // namespace document
