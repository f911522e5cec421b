// The page side of the data field catalog: a field's entry in a page's `veFields` table. The
// catalog implements it; the page runtime script only asks.
#pragma once

#include <QString>

#include <optional>

namespace catalog {

class FieldPageEntries {
public:
    virtual ~FieldPageEntries();

    // The JavaScript object literal of the field's `veFields` entry ({range, percent, text,
    // optionally value and goal}); none for an id the catalog does not know.
    virtual std::optional<QString> pageEntry(const QString& fieldID) const = 0;
};

}  // namespace catalog
