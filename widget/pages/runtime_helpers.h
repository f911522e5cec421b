// The page runtime helpers: the `ve…` functions that turn a draw's data into the texts and
// numbers a widget shows, followed by the `veFields` table of the fields a document binds to.
#pragma once

#include "widget/catalog/field_page_entries.h"

#include <QList>
#include <QString>
#include <QStringList>

struct VisualWidgetDocument;
namespace document {
struct DataBinding;
}

namespace pages {

// The text of one compiled-in page runtime script (":/pages/runtime/<name>").
QString runtimeFile(const QString& name);

// The fixed helper text (values, Health, conditions, photos, web values and the list of
// functions put on `window`), ending with "const veFields = {" and a line break.
const QString& runtimeHelpersFixedText();

// The fixed text, then one entry per distinct id the catalog knows, in ascending order
// (`jsString` of the id, ":", the field's page entry), joined by "," and a line break, then a
// line break and "};".
QString runtimeHelpersScript(const QStringList& fieldIDs, const catalog::FieldPageEntries& catalog);

// A script body, run as a function of `W`, that returns the JSON list of the bindings' texts
// ("—" for an unknown field or a failed script). It starts with `const doc = ` and the document's
// layers and photo sets when the document has photo sets (the photo texts find their layers
// through it), then the helpers with the bindings' fields. Every JSON goes in as `scriptJSON`.
QString bindingTextsScript(const QList<document::DataBinding>& bindings, const VisualWidgetDocument* document,
                           const catalog::FieldPageEntries& catalog = VisualDataCatalog::pageEntries());

}  // namespace pages
