// One incremental scan of the roots into the index: unchanged files (relative path, size,
// modification time, sidecar time) are not opened, new and changed ones are read, vanished ones
// and everything outside the roots are removed; rows are committed in batches. Hidden names and
// symbolic links below a root are skipped. The caller holds the index's writer lock.
#pragma once

#include "platform/foundation/result.h"

#include <QMap>
#include <QString>
#include <QStringList>

class PhotoIndex;

struct PhotoScanReport {
    int opened = 0;       // files opened to read their header or metadata
    int added = 0;        // rows written for new or changed files
    int removed = 0;      // rows of vanished files or files outside the roots
    int undecodable = 0;  // HEIC and RAW files skipped by name
    QMap<QString, int> failures;  // metadata error kind -> files
    bool changed() const { return added > 0 || removed > 0; }
};

inline constexpr int photoScanBatchSize = 300;

// `roots` are canonical folders. A non-empty `scope` (canonical folders at or below the roots)
// limits the scan to those folders and everything below them: rows elsewhere stay as they are.
Result<PhotoScanReport> scanPhotoRoots(PhotoIndex& index, const QStringList& roots, const QStringList& scope = {});

// Every folder below `folder` that a scan walks (hidden names and links left out), parents first.
QStringList photoFoldersBelow(const QString& folder);
