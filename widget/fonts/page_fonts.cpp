/*
 * Describes a document's font uses as JSON entries, and reads or replaces the JSON blocks inside a
 * page's HTML. For the entries, uses() gathers the fonts and fontUseEntry() looks up each family
 * and settles request, alias and weights; fontConfigurationText() writes the result as text. On
 * the page side, findBlock() locates a block by plain text search, without parsing HTML, for
 * editorData(), fontBlock() and withFontBlock(). Unreadable input gives an empty result, not an
 * error.
 */
#include "widget/fonts/page_fonts.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/json_writer.h"
#include "widget/fonts/font_requests.h"
#include "widget/fonts/font_uses.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <algorithm>

namespace GoogleFontHTML {

namespace {

const QLatin1String scriptEnd("</script>");

// The text between the first `opening` and the first "</script>" after it, with the range
// from the opening's start through the end of "</script>".
struct Block {
    // Offsets into the searched page; `end` is one past the last character of the closing tag.
    qsizetype start = -1;
    qsizetype end = -1;
    // A view into the searched page: it must not be used once that string has changed or gone.
    QStringView content;
};

std::optional<Block> findBlock(const QString& page, QLatin1String opening) {
    const qsizetype start = page.indexOf(opening);
    if (start < 0) return std::nullopt;
    const qsizetype contentStart = start + opening.size();
    // The search begins behind the opening text, so closing tags of earlier scripts are passed
    // over. An opening that is never closed counts as no block.
    const qsizetype close = page.indexOf(scriptEnd, contentStart);
    if (close < 0) return std::nullopt;
    return Block{start, close + scriptEnd.size(), QStringView(page).mid(contentStart, close - contentStart)};
}

}  // namespace

// The weights are not part of the key, so uses that differ in weights alone share it. Without axes
// the key ends in a bar, as in "Lora|0|".
QString fontUseKey(const Use& use) {
    QStringList tags = use.selection.axes.keys();
    // Sorted by character code, so capitals come first ("GRAD" before "wght") and the key does not
    // depend on the order in which the axes are stored.
    std::sort(tags.begin(), tags.end(), [](const QString& a, const QString& b) { return QStringView(a).compare(QStringView(b)) < 0; });
    QStringList pairs;
    for (const QString& tag : tags) pairs << tag + QLatin1Char('=') + numberText(use.selection.axes.value(tag));
    return use.selection.family + QLatin1Char('|') + (use.selection.italic ? QLatin1Char('1') : QLatin1Char('0')) +
           QLatin1Char('|') + pairs.join(QLatin1Char(','));
}

std::optional<QJsonObject> fontUseEntry(const Use& use, const QList<GoogleFontFamily>& families,
                                        const GoogleFontsService& service) {
    const GoogleFontFamily* family = GoogleFontCatalog::family(use.selection.family, families);
    if (!family) return std::nullopt;
    const QString request = requestURL(use.selection.italic, use.selection.axes, *family, use.weights, service);
    // The style really drawn: a family with italic variants alone is italic even when upright was
    // selected. The selected style stays available as "selectedItalic".
    const bool italic = use.selection.italic || (family->hasItalic() && !family->hasUpright());

    QList<int> weights;
    // Different wanted weights can meet in one: with variants 400 and 700, both 600 and 700 become
    // 700. Sorting comes before unique(), which removes only neighbouring repeats.
    for (int weight : use.weights) weights.append(family->nearestWeight(weight, italic));
    std::sort(weights.begin(), weights.end());
    weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
    QJsonArray weightArray;
    for (int weight : weights) weightArray.append(weight);

    QJsonObject axes;
    for (auto it = use.selection.axes.cbegin(); it != use.selection.axes.cend(); ++it) axes.insert(it.key(), it.value());

    // The alias is "VEG" and the first 16 hex digits of the request's hash, so equal requests get
    // equal aliases, whatever else differs in the entry.
    return QJsonObject{
        {QStringLiteral("key"), fontUseKey(use)},
        {QStringLiteral("family"), use.selection.family},
        {QStringLiteral("request"), request},
        {QStringLiteral("alias"), QLatin1String("VEG") + sha256Hex(request).left(16)},
        {QStringLiteral("italic"), italic},
        {QStringLiteral("selectedItalic"), use.selection.italic},
        {QStringLiteral("axes"), axes},
        {QStringLiteral("weights"), weightArray},
    };
}

QJsonArray fontUses(const QJsonObject& document, const QList<GoogleFontFamily>& families,
                    const GoogleFontsService& service) {
    QJsonArray entries;
    for (const Use& use : uses(document, families))
        if (std::optional<QJsonObject> entry = fontUseEntry(use, families, service)) entries.append(*entry);
    return entries;
}

// Takes the default catalog, so the first call may have to read the resource.
QString fontConfigurationText(const QJsonObject& document) { return jsonText(fontUses(document)); }

QString fontConfigurationText(QStringView documentData) {
    const std::optional<QByteArray> bytes = strictBase64Decode(documentData);
    // The text of an empty array, so the caller gets valid JSON in this case too.
    if (!bytes) return QStringLiteral("[]");
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject()) return QStringLiteral("[]");
    return fontConfigurationText(parsed.object());
}

std::optional<QJsonObject> editorData(const QString& pageHTML) {
    const std::optional<Block> block = findBlock(pageHTML, QLatin1String(editorDataOpening));
    if (!block) return std::nullopt;
    const std::optional<QByteArray> bytes = strictBase64Decode(block->content);
    if (!bytes) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

QMap<QString, QString> fontBlock(const QString& pageHTML) {
    const std::optional<Block> block = findBlock(pageHTML, QLatin1String(fontBlockOpening));
    if (!block) return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(block->content.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
    const QJsonObject object = document.object();
    QMap<QString, QString> fonts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // All or nothing: one value that is not a text also discards the entries already read.
        if (!it.value().isString()) return {};
        fonts.insert(it.key(), it.value().toString());
    }
    return fonts;
}

QString withFontBlock(const QMap<QString, QString>& fonts, const QString& pageHTML) {
    QString page = pageHTML;
    // The line feed written after a block goes with it, so that writing the same block again
    // gives the same page.
    if (const std::optional<Block> block = findBlock(page, QLatin1String(fontBlockOpening))) {
        // `end` is the position right after the block, and the length test keeps at() inside the
        // page when the block closes it.
        const qsizetype end = block->end < page.size() && page.at(block->end) == QLatin1Char('\n') ? block->end + 1 : block->end;
        page.remove(block->start, end - block->start);
    }
    if (fonts.isEmpty()) return page;
    // Searched after the removal, which may have shifted the script. If it is not found, the old
    // block is gone nevertheless.
    const qsizetype runtime = page.indexOf(QLatin1String(runtimeOpening));
    if (runtime < 0) return page;
    QJsonObject object;
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) object.insert(it.key(), it.value());
    // A browser runs such scripts in page order, so a block placed before the runtime script is
    // already there when that script starts.
    page.insert(runtime, QLatin1String(fontBlockOpening) + jsonText(object) + scriptEnd + QLatin1Char('\n'));
    return page;
}

}  // namespace GoogleFontHTML
