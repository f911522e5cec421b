// A text style's Google Fonts choice: family, italic design and variable axis values.
#pragma once

#include "widget/document/model/value_compare.h"

#include <QMap>
#include <QString>

struct GoogleFontSelection {
    // The family name exactly as the font catalog spells it.
    QString family;
    bool italic = false;
    // Axis tag ("wght", "wdth") to value.
    QMap<QString, double> axes;

    auto fields() const { return std::tie(family, italic, axes); }
    friend bool operator==(const GoogleFontSelection& a, const GoogleFontSelection& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};

inline size_t qHash(const GoogleFontSelection& value, size_t seed = 0) {
    return hashFields(value.fields(), seed);
}
