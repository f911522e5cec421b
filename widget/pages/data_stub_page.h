// A page that carries only a manifest: what the bindings need loaded (sources, Health series and
// places), so that the data hub loads exactly that for the data picker's candidate bindings. The
// page itself draws nothing.
#pragma once

#include "widget/catalog/field_page_entries.h"

#include <QList>
#include <QString>

namespace document {
struct DataBinding;
}

namespace pages {

// The manifest holds "sources" (ascending), "health"."series" only when there are series and
// "weather"."places" only when there are places, written with `scriptJSON`.
QString dataStubPage(const QList<document::DataBinding>& bindings,
                     const catalog::FieldPageEntries& fields = VisualDataCatalog::pageEntries());

}  // namespace pages
