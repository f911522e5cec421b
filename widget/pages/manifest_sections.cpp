#include "widget/pages/manifest_sections.h"

#include <QMutex>

namespace {

QMutex sectionReadersMutex;

ManifestSectionReaders& sectionReaderTable() {
    static ManifestSectionReaders table;
    return table;
}

}  // namespace

ManifestSectionReaders manifestSectionReaders() {
    QMutexLocker lock(&sectionReadersMutex);
    return sectionReaderTable();
}

void updateManifestSectionReaders(const std::function<void(ManifestSectionReaders&)>& change) {
    QMutexLocker lock(&sectionReadersMutex);
    change(sectionReaderTable());
}

ScopedManifestSectionReaders::ScopedManifestSectionReaders(ManifestSectionReaders readers) {
    updateManifestSectionReaders([&](ManifestSectionReaders& table) {
        previous_ = std::move(table);
        table = std::move(readers);
    });
}

ScopedManifestSectionReaders::~ScopedManifestSectionReaders() {
    updateManifestSectionReaders([&](ManifestSectionReaders& table) { table = std::move(previous_); });
}
