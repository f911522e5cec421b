// A catalog field's titles by id, as the editor shows a binding: the one process-wide
// registration beside the reading catalogs.
#pragma once

#include "widget/document/model/binding.h"

#include <QString>

#include <memory>
#include <optional>

namespace catalog {

class FieldTitleSource {
public:
    virtual ~FieldTitleSource();

    // The field's title; none for an id the catalog does not know.
    virtual std::optional<QString> title(const QString& fieldID) const = 0;
    // The field's title with the range folded in; none for an id the catalog does not know.
    virtual std::optional<QString> titleWithRange(const QString& fieldID,
                                                  const std::optional<document::DataRange>& range) const = 0;
};

// The registered titles; until some are registered, the data field catalog's.
std::shared_ptr<const FieldTitleSource> fieldTitles();
// Registers the titles; none puts the data field catalog's back.
void setFieldTitles(std::shared_ptr<const FieldTitleSource> titles);

}  // namespace catalog
