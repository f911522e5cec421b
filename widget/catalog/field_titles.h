// The words and symbols of catalog fields: range names, titles with a range, the condition kind,
// the symbols of fields, groups and categories, the groups of a category and the fields of a
// group, and the mapping between category titles and data source keys.
#pragma once

#include "widget/document/model/binding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct VisualDataField;

// The name of a range as the picker shows it ("Today's average" for a Health average field).
QString rangeTitle(document::DataRange range, const VisualDataField& field);
// The field's title with the range folded in, as a binding's title.
QString titleWithRange(const std::optional<document::DataRange>& range, const VisualDataField& field);
// 0 number, 1 text, 2 clock time ("time.time"), 3 weekday: the condition tests the field allows.
int conditionKind(const VisualDataField& field);

// "square.grid.2x2.fill" for anything in no table.
QString fieldSymbol(const VisualDataField& field);

namespace VisualDataCatalog {

QString groupSymbol(const QString& groupTitle);
QString categorySymbol(const QString& categoryTitle);
// The group titles of the category's fields, each at its first field.
QStringList groups(const QString& categoryTitle);
QList<const VisualDataField*> fieldsIn(const QString& categoryTitle, const QString& groupTitle);
// Every symbol name of the field, group and category tables and the default.
QStringList symbolNames();

}  // namespace VisualDataCatalog

// "health" for "Health"; none for "Date & Time", "Photos" and any other title.
std::optional<QString> categorySourceKey(const QString& categoryTitle);
// The category title of a source key; otherwise the key with the first letter of each word upper
// case and the rest lower case ("specialDays" reads "Specialdays").
QString dataSourceTitle(const QString& sourceKey);
