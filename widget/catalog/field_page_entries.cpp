/*
 * Holds the interface's destructor, so that the header only declares it.
 */
#include "widget/catalog/field_page_entries.h"

namespace catalog {

FieldPageEntries::~FieldPageEntries() = default;

}  // namespace catalog
