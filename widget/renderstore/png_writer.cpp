#include "widget/renderstore/png_writer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Widget pictures are mostly flat areas and text: unfiltered rows compress as well as any one
// filter at the fastest level (measured on a widget picture) and cost nothing to filter.
constexpr int rowFilter = SPNG_FILTER_CHOICE_NONE;

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

std::optional<QByteArray> qtPNGData(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}

// The 8-bit layout a picture is written in, as Qt's writer chooses it: RGB for formats without
// alpha, straight (unpremultiplied) RGBA otherwise; none for formats left to Qt's writer.
std::optional<QImage::Format> rowFormat(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
        return QImage::Format_RGB888;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return QImage::Format_RGBA8888;
    default:
        return std::nullopt;
    }
}

// Qt's writer names the profile by the colour space's description, "Custom" without one.
bool setColorProfile(spng_ctx* context, const QImage& image, QByteArray& profile) {
    const QColorSpace space = image.colorSpace();
    if (!space.isValid()) return true;
    profile = space.iccProfile();
    if (profile.isEmpty()) return true;
    QByteArray name = space.description().toLatin1().left(79);
    if (name.isEmpty()) name = QByteArrayLiteral("Custom");
    spng_iccp iccp{};
    std::memcpy(iccp.profile_name, name.constData(), size_t(name.size()));
    iccp.profile_len = size_t(profile.size());
    iccp.profile = profile.data();
    return spng_set_iccp(context, &iccp) == 0;
}

// One row of the picture in the PNG's byte order. The bitmap formats of widget pictures are
// converted here row by row (no copy of the whole picture). Rows with translucent premultiplied
// pixels go through Qt's conversion: its rounding differs from qUnpremultiply's in places, and
// the pixels must stay those of Qt's writer.
void writeRow(const QImage& rows, int y, bool alpha, uchar* out) {
    const int width = rows.width();
    switch (rows.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        const auto* in = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
        QImage straight;
        if (rows.format() == QImage::Format_ARGB32_Premultiplied &&
            std::any_of(in, in + width, [](QRgb pixel) { return qAlpha(pixel) != 255; })) {
            straight = QImage(rows.constScanLine(y), width, 1, rows.bytesPerLine(), rows.format())
                           .convertToFormat(QImage::Format_ARGB32);
            in = reinterpret_cast<const QRgb*>(straight.constScanLine(0));
        }
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            *out++ = uchar(qRed(pixel));
            *out++ = uchar(qGreen(pixel));
            *out++ = uchar(qBlue(pixel));
            if (alpha)
                *out++ = uchar(qAlpha(pixel));
        }
        return;
    }
    default:
        std::memcpy(out, rows.constScanLine(y), size_t(width) * (alpha ? 4 : 3));
    }
}

}  // namespace

std::optional<QByteArray> fastPNGData(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const std::optional<QImage::Format> format = rowFormat(image.format());
    if (!format) return qtPNGData(image);
    const bool alpha = *format == QImage::Format_RGBA8888;
    const bool ownRows = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                         image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage rows = ownRows || image.format() == *format ? image : image.convertToFormat(*format);
    if (rows.isNull()) return std::nullopt;

    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) return std::nullopt;
    spng_ctx* encoder = context.get();
    spng_ihdr header{};
    header.width = quint32(rows.width());
    header.height = quint32(rows.height());
    header.bit_depth = 8;
    header.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    QByteArray profile;
    if (spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
        spng_set_option(encoder, SPNG_IMG_COMPRESSION_LEVEL, 1) != 0 ||
        spng_set_option(encoder, SPNG_FILTER_CHOICE, rowFilter) != 0 || spng_set_ihdr(encoder, &header) != 0 ||
        !setColorProfile(encoder, image, profile))
        return std::nullopt;

    if (spng_encode_image(encoder, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
        return std::nullopt;
    const size_t rowBytes = size_t(rows.width()) * (alpha ? 4 : 3);
    std::vector<uchar> row(rowBytes);
    for (int y = 0; y < rows.height(); ++y) {
        writeRow(rows, y, alpha, row.data());
        const int status = spng_encode_row(encoder, row.data(), rowBytes);
        if (status == SPNG_EOI) break;
        if (status != 0) return std::nullopt;
    }

    size_t length = 0;
    int error = 0;
    void* bytes = spng_get_png_buffer(encoder, &length, &error);
    if (!bytes || error != 0) return std::nullopt;
    QByteArray result(static_cast<const char*>(bytes), qsizetype(length));
    std::free(bytes);
    return result;
}
