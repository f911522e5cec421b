// What the store remembers of a file it imported: its origin (what the file's rows are tagged
// with), the name shown in reports, its content hash, size and modification time, and the
// importer's own state for the next import of it.
#pragma once

#include <QString>

namespace healthstore {

struct ImportedFile {
    QString origin;
    QString name;
    QString sha256;  // lower-case hex
    qint64 size = 0;
    double modified = 0;  // seconds since 1970
    QString state;        // the importer's, opaque to the store
    friend bool operator==(const ImportedFile&, const ImportedFile&) = default;
};

}  // namespace healthstore
