// What a page carries about its Google fonts: the font configuration (one entry per font use,
// the page constant `__veFontConfiguration`), the document kept in its `visual-editor-data`
// block, and its `visual-editor-fonts` block (request → CSS text).
#pragma once

#include "widget/fonts/google_font_catalog.h"
#include "widget/fonts/google_fonts_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

namespace GoogleFontHTML {

struct Use;

// The opening texts of the two blocks, exactly as pages hold them.
inline constexpr char fontBlockOpening[] = R"(<script id="visual-editor-fonts" type="application/json">)";
inline constexpr char editorDataOpening[] = R"(<script id="visual-editor-data" type="application/json">)";
inline constexpr char runtimeOpening[] = R"(<script id="visual-editor-runtime">)";

// The font configuration of a document: fontUseEntry of each use, in order, skipping families
// the catalog does not list.
QJsonArray fontUses(const QJsonObject& document,
                    const QList<GoogleFontFamily>& families = GoogleFontCatalog::main().families,
                    const GoogleFontsService& service = GoogleFontsService::standard());

// The page constant `__veFontConfiguration` of a document, as JSON text.
QString fontConfigurationText(const QJsonObject& document);
// The same of the document in `documentData` (strict Base64 of its JSON); "[]" when that is not
// a JSON object.
QString fontConfigurationText(QStringView documentData);

// One configuration entry: "key", "family", "request", "alias", "italic", "selectedItalic",
// "axes" and "weights"; none when the catalog does not list the family.
std::optional<QJsonObject> fontUseEntry(const Use& use,
                                        const QList<GoogleFontFamily>& families = GoogleFontCatalog::main().families,
                                        const GoogleFontsService& service = GoogleFontsService::standard());

// The use's identity: "<family>|<1 or 0>|<tag>=<value>,…", axes in character-code order.
QString fontUseKey(const Use& use);

// The document JSON object of the page's `visual-editor-data` block (strict Base64 of JSON),
// or none.
std::optional<QJsonObject> editorData(const QString& pageHTML);

// The page's font block; empty when there is none or it is not an object of texts.
QMap<QString, QString> fontBlock(const QString& pageHTML);

// The page with its first font block (and the line feed right after it) removed and, when
// `fonts` is not empty, a new one placed right before the runtime script (none when the page
// has no runtime script).
QString withFontBlock(const QMap<QString, QString>& fonts, const QString& pageHTML);

}  // namespace GoogleFontHTML
