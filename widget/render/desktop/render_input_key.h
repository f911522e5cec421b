// The render input key: a short fingerprint of everything a job's draw uses (job, point size and
// scale, appearance, locale, page text, saved state and the data the last draw read). A stored
// render whose key equals the key a draw would have now need not be drawn again
// (HTMLWidgetRenderer::inputKey, defined in render_input_key.cpp).
#pragma once

#include "platform/foundation/hashes.h"

#include <QString>

#include <optional>

struct DeviceMetrics;
struct RenderJob;
struct WidgetPage;

// The page file as UTF-8 text; none when it cannot be read or is not UTF-8.
std::optional<QString> pageFileText(const WidgetPage& page);

// The page digest: the first 8 bytes of the SHA-256 of the text's UTF-8, as 16 lower-case
// hexadecimal digits.
inline QString shortSHA256Hex(const QString& text) { return shortHash(text); }

// The key parts joined by "|": the job's label; "<width>x<height>@<scale>" with each number in
// its shortest round-trip form and always a fraction ("164.0x164.0@2.0"); the appearance; the
// current locale's tag; the page digest; the state text; the data text. The key is the first 12
// bytes of the SHA-256 of the joined text's UTF-8, as 24 lower-case hexadecimal digits.
QString renderInputKey(const RenderJob& job, const DeviceMetrics& metrics, const QString& pageDigest,
                       const QString& dataText, double width, double height, const QString& stateText);
