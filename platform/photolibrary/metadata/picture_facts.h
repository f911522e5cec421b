// What the library works out about a picture from its metadata, name and header: the favourite
// and screenshot rules, and what is not part of the library.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// Rating 5, or a keyword that folds to "favorite" or "favourite".
bool isFavorite(std::optional<int> rating, const QStringList& keywords);
// A folder named "Screenshots" anywhere in the relative path, or a file name beginning
// "Screenshot" or "Screen Shot", without regard to case.
bool isScreenshot(const QString& relativePath);
// HEIC and camera RAW files by extension: no decoder for them here.
bool isUndecodableByName(const QString& fileName);

// The formats the library reads (jpeg, png, gif, webp, tiff, bmp), as QImageReader names them.
bool isLibraryPictureFormat(const QByteArray& format);

struct PictureHeader {
    QByteArray format;
    QSize size;  // as stored, before orientation
    int frameCount = 1;
};
// The header of a file whose content reads as an allowed library format (jpeg, png, gif, webp,
// tiff, bmp); none otherwise.
std::optional<PictureHeader> readPictureHeader(const QString& path);
// Width and height swapped for EXIF orientations 5 to 8.
QSize orientedSize(QSize size, std::optional<int> orientation);
