/*
 * Turns a symbol name, weight and size into a base64 PNG data URL, drawing through
 * symbols::render() and keeping each finished URL in a hash that lives as long as the process. The
 * hash is touched only under cacheMutex, which is released while a picture is drawn and encoded,
 * so two threads may draw the same new key at once and the later insert replaces the earlier
 * entry. Failures return before the insert and are tried afresh on the next call.
 */
#include "platform/symbols/symbol_data_url.h"

#include "platform/foundation/numbers.h"
#include "platform/symbols/symbol_pictures.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImageWriter>
#include <QMutex>

#include <algorithm>

namespace {

QMutex cacheMutex;

QHash<QString, QString>& cache() {
    static QHash<QString, QString> entries;
    return entries;
}

// "2" of "star.fill#2": a whole decimal number from 1 to 3, else none.
int layerFromSuffix(QStringView suffix) {
    if (suffix.isEmpty() || !std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return 0;
    bool ok = false;
    const int number = suffix.toInt(&ok);
    // A run of digits too long for int clears ok and gives 0; leading zeros pass, so "02" is layer
    // 2.
    return ok && number >= 1 && number <= 3 ? number : 0;
}

}  // namespace

std::optional<QString> renderSymbolDataURL(const QString& name, const QString& weight, double pointSize) {
    const QString key = name + QLatin1Char('|') + weight + QLatin1Char('|') + platformNumberText(pointSize);
    {
        const QMutexLocker locker(&cacheMutex);
        const auto it = cache().constFind(key);
        if (it != cache().cend())
            return *it;
    }

    // The name before the first "#" and the suffix after it, empty pieces dropped.
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    // "star.fill#2" gives "star.fill" and "2"; "star#" gives just "star", and "#2" leaves "2" as
    // the symbol name.
    QStringList pieces;
    for (const QString& piece : {hash < 0 ? name : name.left(hash), hash < 0 ? QString() : name.mid(hash + 1)})
        if (!piece.isEmpty())
            pieces << piece;
    if (pieces.isEmpty())
        return std::nullopt;

    int layer = 0;
    double size = pointSize;
    if (pieces.size() == 2) {
        // Any other suffix gives layer 0, so "star#7" draws the whole star without the 32-point
        // cap.
        layer = layerFromSuffix(pieces[1]);
        if (layer != 0)
            size = std::min(size, 32.0);
    }

    const QImage image = symbols::render(pieces[0], weight, layer, size, 2, QColor(Qt::black));
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    const QString url = QLatin1String("data:image/png;base64,") + QString::fromLatin1(png.toBase64());

    const QMutexLocker locker(&cacheMutex);
    cache().insert(key, url);
    return url;
}

qsizetype symbolDataURLCacheCount() {
    const QMutexLocker locker(&cacheMutex);
    return cache().size();
}
