// The installed functions of the screen's seams, one each for the process.
#include "widget/editor/model/screen_seams.h"

#include <utility>

namespace editor {

namespace {

ItemPickApplier& applierSlot() {
    static ItemPickApplier applier;
    return applier;
}

FileImporter& importerSlot() {
    static FileImporter importer;
    return importer;
}

}  // namespace

void installApplyItemPick(ItemPickApplier applier) { applierSlot() = std::move(applier); }
void installImportFile(FileImporter importer) { importerSlot() = std::move(importer); }
const ItemPickApplier& itemPickApplier() { return applierSlot(); }
const FileImporter& fileImporter() { return importerSlot(); }

}  // namespace editor
