/*
 * Works out facts about a picture from ratings and keywords, from its path or file name, and from
 * the header that QImageReader parses. The functions share no state. Only readPictureHeader opens
 * a file, and it checks the detected format with isLibraryPictureFormat before it asks for a size.
 */
#include "platform/photolibrary/metadata/picture_facts.h"

#include "platform/foundation/image_formats.h"
#include "platform/foundation/text.h"

#include <QFileInfo>
#include <QImageReader>

bool isFavorite(std::optional<int> rating, const QStringList& keywords) {
    if (rating == 5) return true;
    for (const QString& keyword : keywords) {
        const QString folded = foldText(keyword);
        if (folded == QLatin1String("favorite") || folded == QLatin1String("favourite")) return true;
    }
    return false;
}

bool isScreenshot(const QString& relativePath) {
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    // Stops before the last part, so a file that is itself called "Screenshots" is left to the
    // prefix test below.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].compare(QLatin1String("Screenshots"), Qt::CaseInsensitive) == 0) return true;
    const QString& name = parts.last();
    return name.startsWith(QLatin1String("Screenshot"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("Screen Shot"), Qt::CaseInsensitive);
}

bool isUndecodableByName(const QString& fileName) {
    static const QStringList extensions = {
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("dng"), QStringLiteral("cr2"),
        QStringLiteral("cr3"),  QStringLiteral("nef"),  QStringLiteral("arw"), QStringLiteral("orf"),
        QStringLiteral("rw2"),  QStringLiteral("raf"),  QStringLiteral("pef"), QStringLiteral("srw")};
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    // Only the text after the last dot counts: "a.b.NEF" gives "nef".
    return extensions.contains(fileName.mid(dot + 1).toLower());
}

bool isLibraryPictureFormat(const QByteArray& format) { return format != "ico" && isReadableImageFormat(format); }

std::optional<PictureHeader> readPictureHeader(const QString& path) {
    QImageReader reader(path);
    // Content decides the format, so a PNG named "x.jpg" is reported as png.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (!isLibraryPictureFormat(format)) return std::nullopt;
    PictureHeader header{format, reader.size(), 1};
    if (!header.size.isValid()) return std::nullopt;
    // imageCount can be 0 when the count is unknown, and max keeps frameCount at 1 or more.
    if (format == "gif" || format == "webp") header.frameCount = std::max(1, reader.imageCount());
    return header;
}

QSize orientedSize(QSize size, std::optional<int> orientation) {
    // These orientations include a quarter turn: 4000x3000 with orientation 6 becomes 3000x4000.
    if (orientation && *orientation >= 5 && *orientation <= 8) return size.transposed();
    return size;
}
