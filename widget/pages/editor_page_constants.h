// The two fixed pieces of every compiled page's editor block: the constants object `VE` of the
// runtime script, and the editor style sheet that styles the layer host and the classes the
// editor runtime puts on its elements. Neither depends on the document.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace pages {

// The editor block's markers and the opening tags its readers search for, exactly as written.
inline constexpr char16_t editorBeginMarker[] = u"<!-- VISUAL-EDITOR-BEGIN -->";
inline constexpr char16_t editorEndMarker[] = u"<!-- VISUAL-EDITOR-END -->";
inline constexpr char16_t editorDataTag[] = u"<script id=\"visual-editor-data\" type=\"application/json\">";
inline constexpr char16_t editorMarkerDataTag[] = u"<script id=\"visual-editor-marker\" type=\"application/json\">";
inline constexpr char16_t editorManifestTag[] = u"<script id=\"visual-editor-manifest\" type=\"application/json\">";
inline constexpr char16_t editorSymbolsTag[] = u"<script id=\"visual-editor-symbols\" type=\"application/json\">";

// The first editor block: from the start of the first BEGIN marker to the end of the first END
// marker after it (both exact); none when either is missing.
std::optional<std::pair<qsizetype, qsizetype>> findEditorBlock(QStringView page);

// `editorPageConstants`: the JSON text of `VE` ("fonts", "shadows", "weights"), written by
// `scriptJSON`.
const QString& editorPageConstants();

// The whole style element, "<style id=\"visual-editor-style\">", the sheet on one line, "</style>".
const QString& editorStyleElement();

}  // namespace pages
