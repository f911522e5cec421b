/*
 * Turns a screenshot into a blurred backdrop with adjusted saturation and cuts pieces out of it.
 * frostedImage decodes the bitmap to linear light, averages it onto a working grid, blurs it there
 * with box passes along rows and columns, samples it back up, then applies saturation and encodes
 * to sRGB. frostedRegion converts a frame to whole pixels of an image reduced by `scale`, and
 * cropExtended takes such a region out, even where it reaches past the edges. The working buffers
 * belong to one call; the two lookup tables are shared, built on first use and only read
 * afterwards.
 */
#include "widget/renderstore/frost.h"

#include "platform/foundation/numbers.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Frost {

namespace {

// The three weights add up to 1, so a grey pixel has a luma equal to its own value and saturation
// leaves it unchanged.
constexpr float lumaRed = 0.2126f;
constexpr float lumaGreen = 0.7152f;
constexpr float lumaBlue = 0.0722f;
constexpr int encodeSteps = 4095;

// Maps an sRGB byte to linear light from 0 to 1. Averaging and blurring must work on these values,
// as mixing encoded bytes would darken the borders between light and dark areas.
const std::array<float, 256>& decodeTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int index = 0; index < 256; ++index) {
            const double c = index / 255.0;
            values[index] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

// The inverse of decodeTable, indexed by linear light in steps of 1/4095. The curve is steepest
// near black, which is why the table needs far more than 256 entries: index 1 is about 0.000244,
// times 12.92 and 255 gives 0.8, stored as byte 1.
const std::array<uchar, encodeSteps + 1>& encodeTable() {
    static const std::array<uchar, encodeSteps + 1> table = [] {
        std::array<uchar, encodeSteps + 1> values{};
        for (int index = 0; index <= encodeSteps; ++index) {
            const double l = double(index) / encodeSteps;
            const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
            values[index] = uchar(std::clamp(int(std::lround(c * 255.0)), 0, 255));
        }
        return values;
    }();
    return table;
}

// Linear RGB planes of one image, three floats a pixel.
struct Planes {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;
    // Points into `rgb`, so the pointer is good only until that vector is resized or replaced.
    float* row(int y) { return rgb.data() + std::size_t(y) * std::size_t(width) * 3; }
    const float* row(int y) const { return rgb.data() + std::size_t(y) * std::size_t(width) * 3; }
};

// For each output index, the source indices and weights of the area it covers.
struct Taps {
    // Output index i uses `count[i]` neighbouring source indices from `first[i]` on; their weights
    // start at `offsets[i]` in the one flat `weights` list.
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
    std::vector<int> offsets;
};

// Each output cell spans source / target source cells, and a source cell weighs as much as the
// share of that span it covers, so weights add up to 1. For 5 to 2 the span is 2.5: output 0 takes
// cells 0 to 2 with 0.4, 0.4 and 0.2, output 1 takes cells 2 to 4 with 0.2, 0.4 and 0.4. Both
// sizes must be at least 1.
Taps areaTaps(int source, int target) {
    Taps taps;
    const double step = double(source) / target;
    for (int out = 0; out < target; ++out) {
        const double begin = out * step;
        const double end = std::min(double(source), (out + 1) * step);
        const int first = std::clamp(int(std::floor(begin)), 0, source - 1);
        const int last = std::clamp(int(std::ceil(end)) - 1, first, source - 1);
        taps.first.push_back(first);
        taps.count.push_back(last - first + 1);
        taps.offsets.push_back(int(taps.weights.size()));
        const double span = end - begin;
        for (int index = first; index <= last; ++index) {
            const double covered = std::min(end, index + 1.0) - std::max(begin, double(index));
            taps.weights.push_back(float(std::max(covered, 0.0) / span));
        }
    }
    return taps;
}

// Area-averaging scale in linear light: rows first (reading the bitmap), then columns.
Planes scaledLinear(const QImage& source, int width, int height) {
    const auto& decode = decodeTable();
    const Taps across = areaTaps(source.width(), width);
    const Taps down = areaTaps(source.height(), height);
    // Already at the target width but still at the source height; the column pass below reduces
    // the height.
    Planes narrow{width, source.height(), std::vector<float>(std::size_t(width) * source.height() * 3)};
    std::vector<float> linear(std::size_t(source.width()) * 3);
    for (int y = 0; y < source.height(); ++y) {
        // Reading pixels as QRgb needs a 32-bit RGB32 or ARGB32 image, which frostedImage ensures
        // beforehand. Alpha is ignored.
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = line[x];
            linear[3 * x] = decode[qRed(pixel)];
            linear[3 * x + 1] = decode[qGreen(pixel)];
            linear[3 * x + 2] = decode[qBlue(pixel)];
        }
        float* out = narrow.row(y);
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            const float* weight = across.weights.data() + across.offsets[x];
            const float* in = linear.data() + 3 * across.first[x];
            for (int tap = 0; tap < across.count[x]; ++tap) {
                r += weight[tap] * in[3 * tap];
                g += weight[tap] * in[3 * tap + 1];
                b += weight[tap] * in[3 * tap + 2];
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }
    Planes scaled{width, height, std::vector<float>(std::size_t(width) * height * 3, 0.0f)};
    const int values = width * 3;
    for (int y = 0; y < height; ++y) {
        float* out = scaled.row(y);
        const float* weight = down.weights.data() + down.offsets[y];
        // Adds whole weighted rows instead of walking down single columns, which keeps memory
        // access sequential. It relies on `scaled` starting at zero.
        for (int tap = 0; tap < down.count[y]; ++tap) {
            const float* in = narrow.row(down.first[y] + tap);
            const float w = weight[tap];
            for (int index = 0; index < values; ++index) out[index] += w * in[index];
        }
    }
    return scaled;
}

// Three box widths whose passes approximate a Gaussian of the given sigma.
std::array<int, 3> boxWidths(double sigma) {
    // Picks two neighbouring odd widths and how many passes use the smaller one. For sigma 4 the
    // ideal is √65, about 8.06; 8 is even, so lower is 7 and upper 9; m is 1.5, rounded to 2,
    // giving 7, 7 and 9. Widths have to be odd so that a box has a centre pixel and a whole
    // radius.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int lowerCount = int(std::lround(m));
    std::array<int, 3> widths{};
    for (int pass = 0; pass < 3; ++pass) widths[pass] = pass < lowerCount ? lower : upper;
    return widths;
}

// One box pass along rows, edge pixels repeated.
void boxAcross(Planes& planes, std::vector<float>& scratch, int radius) {
    // Keeps a running sum per channel, so the cost of a pixel does not grow with the radius. The
    // padded copy holds the original row, which lets the results overwrite `line` directly.
    const int width = planes.width;
    const float inverse = 1.0f / float(2 * radius + 1);
    // The row with `radius` copies of its edge pixels on each side.
    scratch.resize(std::size_t(width + 2 * radius + 1) * 3);
    for (int y = 0; y < planes.height; ++y) {
        float* line = planes.row(y);
        float* padded = scratch.data();
        for (int x = 0; x < radius; ++x) std::copy(line, line + 3, padded + 3 * x);
        std::copy(line, line + width * 3, padded + 3 * radius);
        // One more copy than on the left: the update after the last pixel still reads the entry at
        // width + 2 × radius.
        for (int x = 0; x <= radius; ++x) std::copy(line + 3 * (width - 1), line + 3 * width, padded + 3 * (radius + width + x));
        float sum[3] = {0, 0, 0};
        // The first window covers padded entries 0 to 2 × radius, which is the box centred on
        // pixel 0.
        for (int x = 0; x < 2 * radius + 1; ++x)
            for (int channel = 0; channel < 3; ++channel) sum[channel] += padded[3 * x + channel];
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                line[3 * x + channel] = sum[channel] * inverse;
                sum[channel] += padded[3 * (x + 2 * radius + 1) + channel] - padded[3 * x + channel];
            }
        }
    }
}

// One box pass along columns, a running row of sums; edge rows repeated.
void boxDown(Planes& planes, std::vector<float>& scratch, Planes& copy, int radius) {
    const int height = planes.height;
    const std::size_t values = std::size_t(planes.width) * 3;
    const float inverse = 1.0f / float(2 * radius + 1);
    copy.width = planes.width;
    copy.height = planes.height;
    // The rows of `planes` are overwritten from the top down while later sums still need their old
    // values, so reads go to this copy.
    copy.rgb = planes.rgb;
    scratch.assign(values, 0.0f);
    const auto row = [&](int y) { return copy.row(std::clamp(y, 0, height - 1)); };
    // Sums the window of row 0. Rows above the image are clamped to row 0, which therefore counts
    // radius + 1 times, or more if the image is shorter than the window.
    for (int y = -radius; y <= radius; ++y) {
        const float* in = row(y);
        for (std::size_t index = 0; index < values; ++index) scratch[index] += in[index];
    }
    for (int y = 0; y < height; ++y) {
        float* out = planes.row(y);
        // Moves the window from y to y + 1. With radius 3 at y = 0 it covers rows -3 to 3, so row
        // 4 enters and row -3, clamped to 0, leaves.
        const float* entering = row(y + radius + 1);
        const float* leaving = row(y - radius);
        for (std::size_t index = 0; index < values; ++index) {
            out[index] = scratch[index] * inverse;
            scratch[index] += entering[index] - leaving[index];
        }
    }
}

// Bilinear samples of the planes at `width` × `height`, pixel centres aligned, edges clamped.
Planes upsampled(const Planes& source, int width, int height) {
    if (source.width == width && source.height == height) return source;
    Planes result{width, height, std::vector<float>(std::size_t(width) * height * 3)};
    std::vector<int> left(width), right(width);
    std::vector<float> fraction(width);
    for (int x = 0; x < width; ++x) {
        // Finds the position of the output pixel's centre among source centres. From 2 to 4 pixels
        // the positions are -0.25, 0.25, 0.75 and 1.25, and the outer two are clamped to 0 and 1.
        // At the last source pixel `right` equals `left`, so nothing is read past the row.
        const double u = std::clamp((x + 0.5) * source.width / width - 0.5, 0.0, double(source.width - 1));
        left[x] = int(std::floor(u));
        right[x] = std::min(left[x] + 1, source.width - 1);
        fraction[x] = float(u - left[x]);
    }
    std::vector<float> line(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const double v = std::clamp((y + 0.5) * source.height / height - 0.5, 0.0, double(source.height - 1));
        const int top = int(std::floor(v));
        const int bottom = std::min(top + 1, source.height - 1);
        const float down = float(v - top);
        const float* upper = source.row(top);
        const float* lower = source.row(bottom);
        float* out = result.row(y);
        for (int x = 0; x < width; ++x) {
            const float f = fraction[x];
            for (int channel = 0; channel < 3; ++channel) {
                const float a = upper[3 * left[x] + channel] + f * (upper[3 * right[x] + channel] - upper[3 * left[x] + channel]);
                const float b = lower[3 * left[x] + channel] + f * (lower[3 * right[x] + channel] - lower[3 * left[x] + channel]);
                out[3 * x + channel] = a + down * (b - a);
            }
        }
    }
    return result;
}

}  // namespace

// The result has one pixel for every `scale` screenshot pixels, and `drawn` multiplies the blur. A
// 3024 pixel wide screenshot at scale 2 gives 1512 pixels; with `drawn` 1, sigma is 16, the
// reduction 4, the working width 378 and the working sigma 4. A null screenshot or a scale that is
// zero, negative, NaN or infinite gives a null image.
QImage frostedImage(const QImage& screenshot, double scale, double drawn) {
    if (screenshot.isNull() || !(scale > 0) || !std::isfinite(scale)) return {};
    const QImage source = screenshot.format() == QImage::Format_RGB32 || screenshot.format() == QImage::Format_ARGB32
                              ? screenshot
                              : screenshot.convertToFormat(QImage::Format_RGB32);
    const int width = std::max(1, int(roundHalfAway(source.width() / scale)));
    const int height = std::max(1, int(roundHalfAway(source.height() / scale)));
    // A `drawn` that is not finite counts as 1; zero or a negative value gives sigma 0, which
    // skips the blur below.
    const double sigma = 16.0 * (std::isfinite(drawn) ? std::max(drawn, 0.0) : 1.0);
    // A wide blur keeps nothing finer than a few pixels, so it runs on a grid `reduction` times
    // coarser (sigma stays at least 4 of its pixels) and is sampled back up bilinearly.
    const int reduction = std::max(1, int(std::floor(sigma / 4.0)));
    const int workWidth = std::max(1, int(roundHalfAway(double(width) / reduction)));
    const int workHeight = std::max(1, int(roundHalfAway(double(height) / reduction)));
    Planes work = scaledLinear(source, workWidth, workHeight);
    if (sigma > 0) {
        // Uses the real ratio of the widths, since rounding can move the working width off width /
        // reduction: 1510 / 4 becomes 378, not 377.5.
        const double workSigma = sigma * workWidth / width;
        std::vector<float> scratch;
        Planes copy;
        for (const int box : boxWidths(workSigma)) {
            const int radius = (box - 1) / 2;
            // A box of width 1 would change nothing.
            if (radius <= 0) continue;
            boxAcross(work, scratch, radius);
            boxDown(work, scratch, copy, radius);
        }
    }
    const Planes planes = upsampled(work, width, height);

    const auto& encode = encodeTable();
    const float satF = float(saturation);
    QImage frosted(width, height, QImage::Format_RGB32);
    frosted.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // Saturation can push a channel below 0 or above 1, so the value is clamped before it becomes
    // an index; adding 0.5 rounds to the nearest step, and 1.0 lands on the last entry, 4095.
    const auto byte = [&](float linear) {
        return encode[std::size_t(std::clamp(linear, 0.0f, 1.0f) * float(encodeSteps) + 0.5f)];
    };
    for (int y = 0; y < height; ++y) {
        const float* in = planes.row(y);
        QRgb* out = reinterpret_cast<QRgb*>(frosted.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
            const float luma = lumaRed * r + lumaGreen * g + lumaBlue * b;
            // Moves each channel away from or towards the luma, still in linear light: a factor of
            // 1 keeps the colour, 0 would give grey.
            out[x] = qRgb(byte(luma + satF * (r - luma)), byte(luma + satF * (g - luma)), byte(luma + satF * (b - luma)));
        }
    }
    return frosted;
}

// Widens outwards, so pixels the frame touches only partly are included. A left edge of 10 and a
// width of 25 at scale 3 run from 3.33 to 11.67, which becomes 3 to 12, 9 pixels wide. The scale
// is not checked here and must be above zero.
QRect frostedRegion(const QRectF& frame, double scale) {
    // Values a hair off a whole number (87 ÷ 3) count as that number before widening.
    const auto snapped = [](double value) {
        const double nearest = std::round(value);
        return std::abs(value - nearest) < 1e-6 ? nearest : value;
    };
    const double left = std::floor(snapped(frame.left() / scale));
    const double top = std::floor(snapped(frame.top() / scale));
    const double right = std::ceil(snapped((frame.left() + frame.width()) / scale));
    const double bottom = std::ceil(snapped((frame.top() + frame.height()) / scale));
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// Pixels outside the image repeat the nearest edge pixel, where QImage::copy would fill them with
// blank ones; that call serves only regions lying fully inside. The loop reads QRgb values, so the
// image must have 32-bit pixels, as frostedImage returns. An empty region gives a null image.
QImage cropExtended(const QImage& frosted, const QRect& region) {
    if (frosted.isNull() || region.width() <= 0 || region.height() <= 0) return {};
    if (frosted.rect().contains(region)) return frosted.copy(region);
    QImage piece(region.size(), frosted.format());
    // A newly made QImage has no colour space, so it is carried over to match what copy() returns.
    piece.setColorSpace(frosted.colorSpace());
    for (int y = 0; y < region.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(frosted.constScanLine(std::clamp(region.top() + y, 0, frosted.height() - 1)));
        QRgb* out = reinterpret_cast<QRgb*>(piece.scanLine(y));
        // With a region starting at -2, the first three pixels all come from column 0.
        for (int x = 0; x < region.width(); ++x) out[x] = in[std::clamp(region.left() + x, 0, frosted.width() - 1)];
    }
    return piece;
}

}  // namespace Frost
