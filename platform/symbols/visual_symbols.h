// The symbol catalog the symbol picker offers: ten categories of symbol names, the list of every
// catalog name and the search over it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace VisualSymbols {

struct Category {
    QString title;  // shown on the category chip; the category's key
    QString symbol;  // the symbol shown on the chip
    QStringList names;  // in display order

    friend bool operator==(const Category&, const Category&) = default;
};

// The ten categories, in display order.
const QList<Category>& categories();

// Every name of every category, in category order, each name once at its first occurrence.
const QStringList& all();

// The names of `all()` that match every word of the query (lower-cased, cut at spaces and dots)
// in the name or in the lower-cased title of the first category holding the name; all names
// when the query has no words.
QStringList search(const QString& query);

}  // namespace VisualSymbols
