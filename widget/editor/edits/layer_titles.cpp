// Layer titles: a layer's name as stored, else a word for its kind, else what its text shows
// (its own, the live value of its binding, or its list's first row value or field title) on
// one line.
#include "widget/editor/visual_editor_model.h"

#include "widget/catalog/reading_catalogs.h"
#include "widget/document/looks/reading_kinds.h"

namespace {

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// White space that is not a line break: spaces, tabs and the other space characters.
bool isHorizontalSpace(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// The text on one line: the pieces between line breaks, empty ones dropped, joined with one
// space and trimmed of horizontal white space.
QString oneLine(const QString& text) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        if (i > start)
            pieces << text.mid(start, i - start);
        start = i + 1;
    }
    const QString joined = pieces.join(QLatin1Char(' '));
    qsizetype first = 0;
    qsizetype end = joined.size();
    while (first < end && isHorizontalSpace(joined[first]))
        ++first;
    while (end > first && isHorizontalSpace(joined[end - 1]))
        --end;
    return joined.mid(first, end - first);
}

}  // namespace

QString VisualEditorModel::layerTitle(const document::Layer& layer) const {
    if (layer.name)
        return *layer.name;
    if (layer.kind != document::LayerKind::text && layer.kind != document::LayerKind::calendar)
        return document::title(layer.kind);

    const document::Layer shown = shownLayer(layer.id).value_or(layer);
    if (layer.kind == document::LayerKind::calendar) {
        if (shown.calendar && shown.calendar->show == document::CalendarShow::countdown)
            return QStringLiteral("Countdown");
        return document::title(layer.kind);
    }

    QString raw;
    if (!shown.binding) {
        raw = shown.text;
    } else if (!shown.binding->scope) {
        // The live value only, without the catalog example.
        raw = boundValues_.get().value(*shown.binding);
    } else {
        const std::optional<document::Layer> list = enclosingList(Selection::layer(layer.id));
        if (list) {
            for (const QString& value : listItemValues(list->id, shown.binding->field)) {
                if (!value.isEmpty()) {
                    raw = value;
                    break;
                }
            }
        }
        if (raw.isEmpty()) {
            if (const std::optional<document::ItemFieldFacts> field =
                    catalog::readingCatalogs()->itemField(shown.binding->field))
                raw = listFieldTitle(*field, list ? std::optional(list->id) : std::nullopt);
        }
    }
    const QString title = oneLine(raw);
    return title.isEmpty() ? document::title(document::LayerKind::text) : title;
}
