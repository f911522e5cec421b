// What the editor screen asks of the model that later owners supply: applying a list item field
// chosen in the data picker (the list item fields install it) and importing a file as a picture
// (the file importer installs it). Until they do, an item pick changes nothing and no file can be
// imported, so the screen keeps its picture drop off.
#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class VisualEditorModel;
struct VisualItemField;

namespace editor {
struct DataTarget;

// Binds the target to the item field, or takes a layer's colour or icon from it, and says so.
using ItemPickApplier = std::function<void(VisualEditorModel&, const VisualItemField&, const DataTarget&)>;
// Imports the file as a picture for the model's `fileTarget`; its own notices say what went wrong.
using FileImporter = std::function<QCoro::Task<void>(VisualEditorModel&, QString path)>;

// Each installs its function; an empty function uninstalls it. Main thread only.
void installApplyItemPick(ItemPickApplier applier);
void installImportFile(FileImporter importer);

const ItemPickApplier& itemPickApplier();
const FileImporter& fileImporter();

}  // namespace editor
