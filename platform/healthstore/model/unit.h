// Units of health quantities, read from their unit strings ("km", "count/min", "mmol<180.15588>/L").
// A unit belongs to one dimension and converts to the dimension's base unit as
// base = value × factor + offset (the offset only for temperatures). Values convert only within
// a dimension.
#pragma once

#include <QString>
#include <optional>

namespace healthstore {

class Unit {
public:
    // The unit of a unit string the store knows; none for any other text.
    static std::optional<Unit> fromString(const QString& text);

    // The text the unit was read from.
    const QString& unitString() const { return text_; }
    const QString& dimension() const { return dimension_; }

    bool converts(const Unit& other) const { return dimension_ == other.dimension_; }
    // The value, given in this unit, in `target`; none across dimensions.
    std::optional<double> convert(double value, const Unit& target) const;

    friend bool operator==(const Unit& a, const Unit& b) { return a.text_ == b.text_; }

private:
    Unit(QString text, QString dimension, double factor, double offset)
        : text_(std::move(text)), dimension_(std::move(dimension)), factor_(factor), offset_(offset) {}

    QString text_;
    QString dimension_;
    double factor_ = 1;
    double offset_ = 0;
};

}  // namespace healthstore
