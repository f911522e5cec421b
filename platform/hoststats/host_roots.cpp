/*
 * Reads a whole file below a given root folder, returning none if opening fails.
 */
#include "platform/hoststats/host_roots.h"

#include <QFile>

std::optional<QByteArray> readHostFile(const QString& root, const QString& relativePath) {
    QFile file(root + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}
