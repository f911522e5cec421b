// What layer titles read of lists before their owners exist: the texts of an item field over a
// list's rows (the list data model) and an item field's title in a list (the list item fields).
// Each owner installs its reader; until then each answers nothing.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace document {
struct ItemFieldFacts;
}

namespace editor {

using ListItemValuesReader =
    std::function<QStringList(const VisualEditorModel&, const QString& listID, const QString& field)>;
using ListFieldTitleReader = std::function<QString(const VisualEditorModel&, const document::ItemFieldFacts&,
                                                   const std::optional<QString>& listID)>;

// Installs the reader; an empty function uninstalls it. Main thread only.
void installListItemValues(ListItemValuesReader reader);
void installListFieldTitle(ListFieldTitleReader reader);

}  // namespace editor
