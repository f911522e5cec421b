/*
 * Compares and hashes look records through their fields() tuples, so a member left out of a tuple
 * is ignored by equality and, for the change records, by isEmpty too. Also words a list of sizes
 * for display.
 */
#include "widget/document/model/look.h"

#include "widget/document/model/html_widget_size.h"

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

QString sizesTitle(const QStringList& sizes, const QStringList& offered) {
    // Sorts a copy while the entries are still keys, because the order belongs to the keys and not
    // to their titles.
    QStringList sorted = sizes;
    sortSizeKeys(sorted);
    QStringList names;
    names.reserve(sorted.size());
    for (const QString& key : sorted)
        names.append(sizeTitle(key, offered));
    if (names.isEmpty())
        return QStringLiteral("no size");
    // Taking the last name off first leaves the rest for the commas: from A, B, C it holds C and
    // joins "A, B".
    const QString last = names.takeLast();
    if (names.isEmpty())
        return last;
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace document
