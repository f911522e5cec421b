// Where a layer sits: the short phrase, and the path of the layers that hold it, shortened with
// "…" entries and joinable into one text.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/model/layer.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

#include <QStringList>

#include <algorithm>

namespace {

// Turns the holders of a layer into words for the user. layerPath lists them from the outermost
// inwards, giving a list two entries, itself and its row template, and passes the result through
// shortened; layerPathText joins what is left. whereText looks at the direct parent alone.
bool isList(const document::Layer& layer) { return layer.kind == document::LayerKind::list; }

// With a list at index f in a path of 5 or more, the first entry, the list with the entry after
// it, and the last two entries survive. Seven entries with the list at 2 become 0, …, 2, 3, …, 5,
// 6. Without a list, shortening starts at 4 entries: A, B, C, D becomes A, …, C, D.
QList<VisualEditorModel::PathEntry> shortened(const QList<VisualEditorModel::PathEntry>& entries) {
    using Entry = VisualEditorModel::PathEntry;
    const qsizetype n = entries.size();
    const Entry ellipsis{QStringLiteral("…"), std::nullopt, false};
    const auto flagged = std::ranges::find_if(entries, [](const Entry& entry) { return entry.list; });
    QList<Entry> kept;
    if (n >= 5 && flagged != entries.end()) {
        const qsizetype f = flagged - entries.begin();
        // The end stops at n - 2 so that the last two entries are not added twice. The outer max
        // matters when the list is itself the last entry: for n = 5 and f = 4 it gives 4 and an
        // empty middle, where a length of -1 would make mid return everything from f on.
        const qsizetype e = std::max(f, std::min(n - 2, f + 2));
        if (f > 0)
            kept.append(entries.first());
        if (f >= 2)
            kept.append(ellipsis);
        kept.append(entries.mid(f, e - f));
        if (e < n - 2)
            kept.append(ellipsis);
    } else if (n >= 4 && flagged == entries.end()) {
        kept = {entries.first(), ellipsis};
    } else {
        return entries;
    }
    kept.append(entries.mid(n - 2));
    return kept;
}

}  // namespace

QString VisualEditorModel::displayWord(const document::Layer& layer) {
    return layer.name.value_or(document::title(layer.kind));
}

QString VisualEditorModel::whereText(const QString& id) const {
    const std::optional<document::Layer> parent = document::parentLayer(document_.get(), id);
    if (!parent)
        return QStringLiteral("On the widget");
    if (isList(*parent))
        return QStringLiteral("In your ") + listEntryWord(parent->id);
    if (parent->kind == document::LayerKind::page)
        return QStringLiteral("On page “") + displayWord(*parent) + QStringLiteral("”");
    return QStringLiteral("In “") + displayWord(*parent) + QStringLiteral("”");
}

QList<VisualEditorModel::PathEntry> VisualEditorModel::layerPath(const QString& id) const {
    const VisualWidgetDocument& document = document_.get();
    QList<PathEntry> entries;
    // Both entries carry the list's id, and only the first is flagged. shortened searches for that
    // flag and keeps the entry behind it, which is how a list stays next to its row.
    const auto addList = [this, &entries](const document::Layer& list, bool withRow) {
        entries.append({displayWord(list), list.id, true});
        if (withRow)
            entries.append({rowTemplateTitle(list.id), list.id, false});
    };
    if (const std::optional<document::LayerLocation> location = document::locateLayer(document, id))
        for (const document::Layer& ancestor : location->path) {
            if (ancestor.whole)
                continue;
            if (isList(ancestor))
                addList(ancestor, true);
            else
                entries.append({displayWord(ancestor), ancestor.id, false});
        }
    if (const std::optional<document::Layer> layer = document::layerWithID(id, document.layers)) {
        // A list selected as a whole ends the path at the list; otherwise the selection stands for
        // its row, and the row entry follows.
        if (isList(*layer))
            addList(*layer, !isWholeList(Selection::layer(id)));
        else
            entries.append({displayWord(*layer), id, false});
    }
    return shortened(entries);
}

QString VisualEditorModel::layerPathText(const QString& id) const {
    QStringList titles;
    for (const PathEntry& entry : layerPath(id))
        titles.append(entry.title);
    return titles.join(QStringLiteral(" › "));
}
