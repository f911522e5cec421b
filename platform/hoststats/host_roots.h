// The folders the host readings look in: the real /proc, /sys and /etc by default, small
// fixture trees in tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct HostRoots {
    QString proc = QStringLiteral("/proc");
    QString sys = QStringLiteral("/sys");
    QString etc = QStringLiteral("/etc");

    friend bool operator==(const HostRoots&, const HostRoots&) = default;
};

// The whole file under `root` + "/" + `relativePath`; none when it cannot be read. Files in
// /proc and /sys report no size, so this reads until the end.
std::optional<QByteArray> readHostFile(const QString& root, const QString& relativePath);
