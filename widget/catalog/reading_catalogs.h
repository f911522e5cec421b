// The one process-wide registration of the catalogs that documents are read against (data
// fields, list item fields, web answer fields), used by the exchange checks and the editor; the
// registration of field titles (field_title_source.h) is kept here too.
#pragma once

#include <memory>

namespace document {
class ReadingCatalogs;
}

namespace catalog {

// The registered catalogs; until some are registered, the data field catalog alone.
std::shared_ptr<const document::ReadingCatalogs> readingCatalogs();
// Registers the catalogs; none puts the data field catalog alone back.
void setReadingCatalogs(std::shared_ptr<const document::ReadingCatalogs> catalogs);

}  // namespace catalog
