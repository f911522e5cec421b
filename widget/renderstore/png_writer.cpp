#include "widget/renderstore/png_writer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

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

}  // namespace

std::optional<QByteArray> fastPNGData(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const std::optional<QImage::Format> format = rowFormat(image.format());
    if (!format) return qtPNGData(image);
    const QImage rows = image.format() == *format ? image : image.convertToFormat(*format);
    if (rows.isNull()) return std::nullopt;

    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) return std::nullopt;
    spng_ctx* encoder = context.get();
    spng_ihdr header{};
    header.width = quint32(rows.width());
    header.height = quint32(rows.height());
    header.bit_depth = 8;
    header.color_type = *format == QImage::Format_RGB888 ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    QByteArray profile;
    if (spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
        spng_set_option(encoder, SPNG_IMG_COMPRESSION_LEVEL, 1) != 0 ||
        spng_set_option(encoder, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP) != 0 ||
        spng_set_ihdr(encoder, &header) != 0 || !setColorProfile(encoder, image, profile))
        return std::nullopt;

    if (spng_encode_image(encoder, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
        return std::nullopt;
    const size_t rowBytes = size_t(rows.width()) * (*format == QImage::Format_RGB888 ? 3 : 4);
    for (int y = 0; y < rows.height(); ++y) {
        const int status = spng_encode_row(encoder, rows.constScanLine(y), rowBytes);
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
