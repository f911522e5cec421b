// The page runtime helpers: the `ve…` functions that turn a draw's data into the texts and
// numbers a widget shows, followed by the `veFields` table of the fields a document binds to.
#pragma once

#include <QString>
#include <QStringList>

namespace catalog {
class FieldPageEntries;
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

}  // namespace pages
