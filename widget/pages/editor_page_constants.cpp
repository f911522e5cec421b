/*
 * Builds the constant JSON and the style element that go into an editor block, and finds such a
 * block in a page's text. Both texts are assembled on first request from the literals below and
 * then kept for the rest of the run, so later calls only hand out a reference. The block search
 * shares no state with them: it works purely on the marker texts from the header and answers with
 * offsets into the page it was given.
 */
#include "widget/pages/editor_page_constants.h"

#include "platform/foundation/json_writer.h"

#include <QJsonObject>

namespace pages {

namespace {

// Gives each shadow the same four keys, so a reader can treat the entries alike. The color must be
// plain Latin-1 text; in CSS's eight-digit hex form the last pair is the alpha, so "#000000B3" is
// black at 179/255, about 70 percent.
QJsonObject shadowConstant(int blur, int distance, int direction, const char* color) {
    return QJsonObject{{QStringLiteral("blur"), blur},
                       {QStringLiteral("distance"), distance},
                       {QStringLiteral("direction"), direction},
                       {QStringLiteral("color"), QString::fromLatin1(color)}};
}

// Nests three lookup tables under one object and serializes it. QJsonObject keeps its keys sorted,
// so the order in which entries are listed here has no effect on the object, and adding an entry
// only needs a key not yet used in that table.
QString makeEditorPageConstants() {
    // "rounded" names Quicksand, the rounded family installed on Linux, before the system faces.
    const QJsonObject fonts{
        {QStringLiteral("condensed"), QStringLiteral("-apple-system, system-ui, sans-serif")},
        {QStringLiteral("default"), QStringLiteral("-apple-system, system-ui, sans-serif")},
        {QStringLiteral("mono"), QStringLiteral("ui-monospace, 'SF Mono', Menlo, monospace")},
        {QStringLiteral("rounded"), QStringLiteral("ui-rounded, Quicksand, -apple-system, system-ui, sans-serif")},
        {QStringLiteral("serif"), QStringLiteral("ui-serif, 'New York', Georgia, serif")},
    };
    // "none" is an entry of its own with zero blur, zero distance and a fully transparent color,
    // so looking up that name yields an object of the same shape as the other shadows.
    const QJsonObject shadows{
        {QStringLiteral("none"), shadowConstant(0, 0, 90, "#00000000")},
        {QStringLiteral("soft"), shadowConstant(4, 1, 90, "#00000047")},
        {QStringLiteral("strong"), shadowConstant(2, 2, 90, "#000000B3")},
        {QStringLiteral("long"), shadowConstant(0, 4, 45, "")},
        {QStringLiteral("lifted"), shadowConstant(12, 5, 90, "#00000059")},
    };
    // The names map to CSS's numeric font weights in steps of 100, from 100 for "ultraLight" to
    // 900 for "black". They are stored as JSON numbers, not strings.
    const QJsonObject weights{
        {QStringLiteral("ultraLight"), 100}, {QStringLiteral("thin"), 200},     {QStringLiteral("light"), 300},
        {QStringLiteral("regular"), 400},    {QStringLiteral("medium"), 500},   {QStringLiteral("semibold"), 600},
        {QStringLiteral("bold"), 700},       {QStringLiteral("heavy"), 800},    {QStringLiteral("black"), 900},
    };
    // These three keys are the names under which a script reaches the tables, for example
    // weights.bold for 700; renaming one here breaks lookups that use the old name.
    const QJsonObject constants{
        {QStringLiteral("fonts"), fonts}, {QStringLiteral("shadows"), shadows}, {QStringLiteral("weights"), weights}};
    // The writer's result is UTF-8 bytes, decoded here into the QString that the page text is made
    // of.
    return QString::fromUtf8(JsonWriter::scriptJSON(constants).value());
}

// One rule per line here; the page gets them joined without white space.
constexpr const char* styleRules[] = {
    // Layer host, layers, text layers, containers and pages.
    "#ve-layers{position:fixed;left:0;top:0;width:100%;height:100%;pointer-events:none;z-index:2147483000}",
    "#ve-layers .ve-layer{position:absolute;box-sizing:border-box;display:flex;align-items:center;"
    "justify-content:center;min-width:0;min-height:0}",
    "#ve-layers .ve-text-layer{line-height:1.15;overflow-wrap:anywhere;word-break:break-word}",
    "#ve-layers .ve-container{overflow:hidden;display:block}",
    "#ve-layers .ve-page{position:absolute;left:0;top:0;width:100%;height:100%}",
    // Whole-widget mode.
    "html.ve-whole body>:not(#ve-layers):not(script):not(style){display:none!important}",
    // Container marks.
    "#ve-layers .ve-container.ve-ctn-edit{outline:1.5px dashed rgba(255,255,255,.5);outline-offset:-1.5px}",
    "#ve-layers .ve-container.ve-ctn-edit.ve-light{outline-color:rgba(0,0,0,.35)}",
    "#ve-layers .ve-container.ve-ctn-host{outline:1.5px solid rgba(90,200,250,.85);outline-offset:-1.5px}",
    ".ve-ctn-tag{position:absolute;right:4px;bottom:4px;z-index:3;font:700 9px -apple-system,system-ui,sans-serif;"
    "padding:3px 6px;border-radius:7px;color:#fff;background:rgba(0,0,0,.62)}",
    // Empty page.
    ".ve-empty-page{position:absolute;left:0;top:0;width:100%;height:100%;border-radius:12px;"
    "outline:1.5px dashed rgba(255,255,255,.3);outline-offset:-1.5px;display:flex;flex-direction:column;"
    "align-items:center;justify-content:center;gap:2px;padding:4px;box-sizing:border-box;font-weight:600;"
    "font-size:12px;line-height:1.2;color:rgba(255,255,255,.65);text-align:center}",
    ".ve-empty-page.ve-light{outline-color:rgba(0,0,0,.25);color:rgba(0,0,0,.55)}",
    ".ve-empty-page>small{font-weight:400;font-size:10.5px;opacity:.8}",
    // Icons.
    ".ve-icon{display:block;width:100%;height:100%}",
    ".ve-icon.ve-inline{display:inline-block;width:1em;height:1em;vertical-align:-.14em;margin-right:.3em}",
    ".ve-mask{background-position:center;background-size:contain;background-repeat:no-repeat;"
    "-webkit-mask-position:center;-webkit-mask-size:contain;-webkit-mask-repeat:no-repeat}",
    // Lists.
    "#ve-layers .ve-layer.ve-list-box{overflow:hidden}",
    ".ve-list{display:flex;flex-direction:column;width:100%;height:100%;line-height:1.15;gap:var(--ve-gap,6px)}",
    ".ve-list.ve-sideBySide{flex-direction:row}",
    ".ve-list.ve-grid{display:grid;grid-template-columns:1fr 1fr;align-content:start}",
    ".ve-grid>.ve-row:not(.ve-col){flex-wrap:wrap;row-gap:2px}",
    ".ve-grid>.ve-row>.ve-mid{flex:1 1 96px}",
    ".ve-grid>.ve-row>.ve-start,.ve-grid>.ve-row>.ve-end{max-width:100%}",
    ".ve-grid>.ve-row>.ve-start>.ve-part-text,.ve-grid>.ve-row>.ve-end>.ve-part-text{max-width:100%}",
    // List rows.
    ".ve-row{position:relative;display:flex;align-items:center;gap:9px;padding:3px 6px;border-radius:12px;min-width:0}",
    ".ve-row.ve-cut{display:none!important}",
    ".ve-row.ve-col{flex:1 1 0;flex-direction:column;justify-content:center;gap:4px;padding:6px 2px;text-align:center}",
    ".ve-start,.ve-end{display:flex;align-items:center;gap:4px;flex:none;min-width:0}",
    ".ve-end{margin-left:auto}",
    ".ve-mid{display:flex;flex-direction:column;gap:2px;flex:1 1 auto;min-width:0}",
    ".ve-line{display:flex;align-items:center;min-width:0}",
    ".ve-row:not(.ve-col) .ve-detail>.ve-part+.ve-part::before{content:\"\u00b7\";margin:0 5px}",
    ".ve-col>.ve-start,.ve-col>.ve-end,.ve-col .ve-mid,.ve-col .ve-line{margin:0;align-items:center;justify-content:center}",
    // Row parts.
    ".ve-part{display:inline-flex;align-items:center;min-width:0}",
    ".ve-part.ve-part-text{display:block;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;"
    "font-variant-numeric:tabular-nums}",
    ".ve-start>.ve-part-text,.ve-end>.ve-part-text{flex:none}",
    ".ve-row.ve-divider::after{content:\"\";position:absolute;left:4px;right:4px;"
    "bottom:calc(var(--ve-gap,6px)/-2);height:.5px;background:currentColor;opacity:.22}",
    // List empty states.
    ".ve-list-empty{position:absolute;left:0;top:0;width:100%;height:100%;display:flex;flex-direction:column;"
    "align-items:center;justify-content:center;gap:7px;text-align:center}",
    ".ve-icon.ve-empty-icon{width:26px;height:26px;opacity:.7}",
    ".ve-list-empty>.ve-part-text{max-width:100%}",
    ".ve-row.ve-empty-your{outline:1.5px dashed rgba(255,120,170,.75);outline-offset:-1.5px;"
    "background:rgba(255,120,170,.08)}",
    ".ve-light .ve-row.ve-empty-your{outline-color:rgba(224,51,111,.6);background:rgba(224,51,111,.06)}",
    ".ve-row.ve-empty-copy{outline:1px dashed currentColor;outline-offset:-1px}",
    ".ve-add-part{display:flex;align-items:center;justify-content:center;margin-left:auto;flex:none}",
    ".ve-col .ve-add-part{margin:0 auto}",
    ".ve-add-part>i{display:flex;align-items:center;justify-content:center;width:26px;height:26px;"
    "border-radius:50%;color:#fff;font:400 18px/1 -apple-system,system-ui,sans-serif;font-style:normal;"
    "background:linear-gradient(135deg,#FF8A3D,#FF3D7F 48%,#7A5CFF);box-shadow:0 0 10px rgba(255,61,127,.55)}",
    // Groups.
    ".ve-group{line-height:1.15}",
    ".ve-stack>.ve-child{max-width:100%}",
    ".ve-overlap>.ve-child{grid-area:1/1}",
    ".ve-dots>.ve-child+.ve-child::before{content:\"\u00b7\";margin:0 5px}",
    ".ve-child.ve-list-box{overflow:hidden}",
    ".ve-group.ve-empty-group{min-width:84px;min-height:36px;padding:6px 12px;border-radius:10px;"
    "outline:1.5px dashed rgba(255,120,170,.75);outline-offset:-1.5px;background:rgba(255,120,170,.08)}",
    ".ve-group.ve-empty-group.ve-light{outline-color:rgba(224,51,111,.6);background:rgba(224,51,111,.06)}",
    ".ve-group.ve-empty-copy{outline:1px dashed currentColor;outline-offset:-1px;opacity:.4}",
    // Photos.
    "#ve-layers .ve-photo{overflow:hidden}",
    "#ve-layers .ve-photo>img{display:block;width:100%;height:100%;max-width:none;max-height:none;margin:0;"
    "padding:0;border:0;border-radius:0;box-shadow:none;filter:none;transform:none;opacity:1}",
    "#ve-layers .ve-photo.ve-photo-empty{display:flex;align-items:center;justify-content:center;"
    "background:rgba(142,142,147,.16);outline:1px dashed rgba(142,142,147,.6);outline-offset:-1px}",
    "#ve-layers .ve-photo-empty>svg{width:40%;min-width:12px;max-width:34px;height:auto;opacity:.6;color:#8E8E93}",
    "#ve-layers .ve-photo.ve-photo-quiet{outline:none;background:rgba(142,142,147,.12)}",
    "#ve-layers .ve-photo-quiet>svg{opacity:.28}",
    // Calendars.
    "#ve-layers .ve-cal{position:absolute;line-height:1;white-space:nowrap;font-variant-numeric:tabular-nums;"
    "text-align:center;overflow:visible}",
    "#ve-layers .ve-cal>div{position:absolute;line-height:1;white-space:nowrap;font-variant-numeric:tabular-nums;"
    "text-align:center;overflow:visible}",
    "#ve-layers .ve-part-calendar{position:absolute;line-height:1;white-space:nowrap;"
    "font-variant-numeric:tabular-nums;text-align:center;overflow:visible}",
    // Charts.
    "#ve-layers .ve-chart{overflow:visible}",
    "#ve-layers .ve-chart>svg{overflow:visible}",
    "#ve-layers .ve-part-chart{overflow:visible}",
    ".ve-chart-note{display:flex;align-items:center;justify-content:center;width:100%;height:100%;"
    "text-align:center;font-weight:600;font-size:12px;opacity:.55}",
    ".ve-chart-center{position:absolute;display:flex;flex-direction:column;align-items:center;"
    "justify-content:center;gap:1px;pointer-events:none;text-align:center}",
    ".ve-chart-value{font-weight:700;letter-spacing:-.02em}",
    ".ve-chart-caption{font-weight:600;opacity:.6;max-width:100%;white-space:nowrap;overflow:hidden;"
    "text-overflow:ellipsis}",
    // Frost mask.
    "html.ve-frost-mask *,html.ve-frost-mask *::before,html.ve-frost-mask *::after{visibility:hidden!important}",
};

// Joins the rules in array order, and that order is part of the styling: between selectors of
// equal specificity the later rule wins. An element with both ve-photo-empty and ve-photo-quiet
// gets the quiet background and no outline only because the quiet rule follows the empty one, so
// moving rules around can change the look.
QString makeEditorStyleElement() {
    QString sheet;
    // Nothing is put between two rules, so each must be complete up to its closing brace. Decoding
    // as UTF-8 matters for the middle dot (U+00B7) in the "content" values: it takes two bytes,
    // which a Latin-1 reading would turn into two characters.
    for (const char* rule : styleRules)
        sheet += QString::fromUtf8(rule);
    // HTML treats the content of a style element as raw text, so the ">" combinators in the
    // selectors need no escaping. A rule must not contain "</style", which would end the element
    // early.
    return QStringLiteral("<style id=\"visual-editor-style\">") + sheet + QStringLiteral("</style>");
}

}  // namespace

// Returns a half-open range: the second number is the offset just past the END marker, not a
// length. For a page made of "ab", the 28-character BEGIN marker, "x" and the 26-character END
// marker, the result is {2, 57}, and the block's length is 57 - 2 = 55. Cutting out that range
// removes both markers along with the content.
std::optional<std::pair<qsizetype, qsizetype>> findEditorBlock(QStringView page) {
    // A QStringView made from a character array stops at the terminating null, so size() counts
    // only the marker's visible characters and spaces. The offsets computed below depend on that.
    const QStringView begin(editorBeginMarker);
    const QStringView end(editorEndMarker);
    const qsizetype start = page.indexOf(begin);
    if (start < 0)
        return std::nullopt;
    // Searching from behind the BEGIN marker skips a stray END that stands earlier in the page,
    // which would otherwise give a range that ends before it starts. A second BEGIN before the END
    // is not treated specially and simply lies inside the block.
    const qsizetype endAt = page.indexOf(end, start + begin.size());
    if (endAt < 0)
        return std::nullopt;
    // endAt is where the END marker starts; adding its size includes the marker in the block.
    return std::pair{start, endAt + end.size()};
}

// The function-local static is initialized once, even when several threads make the first call
// together. The reference stays valid until static objects are destroyed at exit, so callers need
// no copy of their own.
const QString& editorPageConstants() {
    static const QString text = makeEditorPageConstants();
    return text;
}

// Cached in the same way as the constants, but separately: asking for one text does not build the
// other. styleRules is constexpr, so the first call may come at any time, even during the
// initialization of other statics.
const QString& editorStyleElement() {
    static const QString text = makeEditorStyleElement();
    return text;
}

}  // namespace pages
