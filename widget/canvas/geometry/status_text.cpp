/*
 * Builds the status line in two steps: statusFacts reads the editor into plain values, and
 * metaText words them for one level without touching the editor again. Higher levels drop or
 * shorten parts, while the size name and the row counts appear at each level. The hidden-rows text
 * stays separate from the plain part so it can be emphasised, and MetaText::text joins the pieces
 * in display order.
 */
#include "widget/canvas/geometry/status_text.h"

#include "platform/foundation/numbers.h"
#include "widget/document/model/html_widget_size.h"
#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

#include <QStringList>

#include <cmath>

namespace canvas {

namespace {

const QString kSeparator = QStringLiteral(" · ");

long long percent(double value) { return static_cast<long long>(roundHalfAway(100 * value)); }

// Both a missing main size and a value that matches no known size are named as medium.
QString mainSizeName(const std::optional<QString>& mainSize) {
    const std::optional<HTMLWidgetSize> size = fromRawValue<HTMLWidgetSize>(mainSize.value_or(QStringLiteral("medium")));
    return sizeName(size.value_or(HTMLWidgetSize::medium));
}

// Falls back to "Main" both when no page is being edited and when the edited page's id is not
// found among the document's layers.
QString pageShort(const VisualEditorModel& editor) {
    if (!editor.editingPage()) return QStringLiteral("Main");
    const std::optional<document::Layer> page = document::layerWithID(*editor.editingPage(), editor.document().layers);
    if (!page) return QStringLiteral("Main");
    return QStringLiteral("Page “") + VisualEditorModel::displayWord(*page) + QStringLiteral("”");
}

// Describes the selection's list, or the document's last list when the selection belongs to none.
// At most one of rowsText and hiddenText is set, and neither is when there is no list or no
// preview frame for it.
void listTexts(const VisualEditorModel& editor, StatusFacts& facts) {
    std::optional<QString> list = editor.listLayerID(editor.selection());
    if (!list) {
        const QList<document::Layer> lists = document::listLayers(editor.document());
        if (lists.isEmpty()) return;
        list = lists.last().id;
    }
    if (editor.listDraft() && editor.listDraft()->id == *list) return;
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = editor.previewListFrame(*list);
    if (!frame) return;
    // With 8 rows wanted and 5 shown the text is "5 fit · 3 more hidden"; with 5 wanted and 5
    // shown it is "5 rows".
    if (frame->wanted - frame->shown < 1) {
        facts.rowsText = QString::number(frame->shown) +
                         (frame->shown == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
        return;
    }
    facts.hiddenText = QString::number(frame->shown) + QStringLiteral(" fit · ") +
                       QString::number(frame->wanted - frame->shown) + QStringLiteral(" more hidden");
}

}  // namespace

StatusFacts statusFacts(const VisualEditorModel& editor, QSizeF points, double fit) {
    StatusFacts facts;
    facts.sizeName = sizeName(editor.family());
    facts.mainSizeName = mainSizeName(editor.document().mainSize);
    facts.onMainSize = editor.isOnMainSize();
    if (editor.hasContainer() && !editor.trying()) {
        facts.pageTitle = editor.editedPageTitle();
        facts.pageShort = pageShort(editor);
    }
    // Fractions are cut off, not rounded: 329.7 by 155.2 reads "329 × 155".
    facts.sizeText = QString::number(static_cast<long long>(std::trunc(points.width()))) + QStringLiteral(" × ") +
                     QString::number(static_cast<long long>(std::trunc(points.height())));
    facts.light = editor.appearance() == QStringLiteral("light");
    facts.sampleData = editor.sampleData();
    listTexts(editor, facts);
    // The limits agree with the rounding in percent, so a fit that would read 100% is left out:
    // 0.996 sets nothing, 0.994 gives 99 and 1.006 gives 101. The two fit values exclude each
    // other.
    if (fit < 0.995) facts.fitPercent = percent(fit);
    if (fit > 1.005) facts.upscalePercent = percent(fit);
    if (editor.zoom() > 1.01) facts.zoomPercent = percent(editor.zoom());
    return facts;
}

QString MetaText::text() const {
    QString line = plain;
    // Only the hidden text needs a separator added here; a tail that isn't empty already begins
    // with its own.
    if (hidden) line += kSeparator + *hidden;
    return line + tail;
}

MetaText metaText(int level, const StatusFacts& facts) {
    QStringList parts;
    if (level < 2 && facts.pageTitle) parts << *facts.pageTitle;
    if (level >= 2 && facts.pageShort) parts << *facts.pageShort;
    // The remark about the main size goes at level 3. When another size is shown, the main one is
    // named at level 0 alone.
    parts << (level < 3 && facts.onMainSize ? facts.sizeName + QStringLiteral(", the main size") : facts.sizeName);
    if (level <= 1) parts << (level == 0 ? facts.sizeText + QStringLiteral(" pt") : facts.sizeText);
    if (level == 0 && !facts.onMainSize) parts << QStringLiteral("main size ") + facts.mainSizeName;
    if (level <= 2 && facts.light) parts << (level == 0 ? QStringLiteral("Showing light mode") : QStringLiteral("Light mode"));
    if (level <= 2 && facts.sampleData) parts << QStringLiteral("Sample data");
    if (facts.rowsText) parts << *facts.rowsText;
    MetaText text{parts.join(kSeparator), facts.hiddenText, {}};
    if (level <= 1) {
        QStringList percentages;
        const auto number = [](long long n) { return QString::number(n) + QStringLiteral("%"); };
        if (facts.fitPercent)
            percentages << (level == 0 ? QStringLiteral("fitted to ") : QStringLiteral("at ")) + number(*facts.fitPercent);
        if (facts.upscalePercent)
            percentages << (level == 0 ? QStringLiteral("shown at ") : QStringLiteral("at ")) +
                               number(*facts.upscalePercent);
        if (facts.zoomPercent) percentages << QStringLiteral("zoom ") + number(*facts.zoomPercent);
        // With a fit of 80 and a zoom of 150, level 0 ends in " · fitted to 80% · zoom 150%" and
        // level 1 in " · at 80% · zoom 150%". An empty list must leave the tail empty, or the line
        // would end in a bare separator.
        if (!percentages.isEmpty()) text.tail = kSeparator + percentages.join(kSeparator);
    }
    return text;
}

}  // namespace canvas
