// The data field catalog as the page side asks it: a field's entry in a page's `veFields`
// table, and what a field needs loaded (`VisualDataCatalog.fieldsByID` with
// `VisualDataField.needs`). The catalog implements it; the page compiler and the page runtime
// script only ask.
#pragma once

#include "widget/catalog/data_needs.h"
#include "widget/document/model/binding.h"

#include <QString>

#include <optional>

namespace catalog {

class FieldPageEntries {
public:
    virtual ~FieldPageEntries();

    // The JavaScript object literal of the field's `veFields` entry ({range, percent, text,
    // optionally value and goal}); none for an id the catalog does not know.
    virtual std::optional<QString> pageEntry(const QString& fieldID) const = 0;

    // The field's needs at the range (the field's first range when none is given); none for an
    // id the catalog does not know.
    virtual std::optional<VisualDataNeeds> fieldNeeds(const QString& fieldID,
                                                      std::optional<document::DataRange> range) const = 0;
};

}  // namespace catalog

namespace VisualDataCatalog {
// The catalog as the page compiler and the page runtime script ask it.
const catalog::FieldPageEntries& pageEntries();
}  // namespace VisualDataCatalog
