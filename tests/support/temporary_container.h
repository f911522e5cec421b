// A temporary shared-container root for one test; the real root is restored afterwards.
#pragma once

#include <QString>
#include <QTemporaryDir>

class TemporaryContainer {
public:
    TemporaryContainer();
    ~TemporaryContainer();
    TemporaryContainer(const TemporaryContainer&) = delete;
    TemporaryContainer& operator=(const TemporaryContainer&) = delete;

    QString root() const { return dir_.path(); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
};

// Copies a fixture folder into `to`, sub-folders included; false when a file could not be copied.
bool copyFolder(const QString& from, const QString& to);
