/*
 * Points the shared container at a temporary folder while an object lives, and copies fixture
 * folders recursively.
 */
#include "tests/support/temporary_container.h"

#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TemporaryContainer::TemporaryContainer() { SharedContainer::setRootForTesting(dir_.path()); }

TemporaryContainer::~TemporaryContainer() { SharedContainer::resetForTesting(); }

bool copyFolder(const QString& from, const QString& to) {
    bool copied = QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        // The copy stands left of && so that one failure doesn't skip the remaining entries.
        // QFile::copy also fails when the target already exists.
        copied = (entry.isDir() ? copyFolder(entry.absoluteFilePath(), target)
                                : QFile::copy(entry.absoluteFilePath(), target)) && copied;
    }
    return copied;
}
