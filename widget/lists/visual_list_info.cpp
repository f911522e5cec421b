#include "widget/lists/visual_list_info.h"

std::optional<QString> VisualListInfo::value(const QString& field, qint64 row) const {
    const auto texts = values.constFind(field);
    if (texts == values.constEnd() || row < 0 || row >= texts->size())
        return std::nullopt;
    return texts->at(row);
}

QString VisualListInfo::text(const QString& field, qint64 row) const { return value(field, row).value_or(QString()); }
