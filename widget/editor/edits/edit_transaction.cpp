// The edit transaction: every change of an open editor's document as one step with its staged
// items, its picture tidy and its routing, folded into undo entries by key and time.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_descendants.h"

#include <QSet>

#include <algorithm>
#include <chrono>

namespace {

constexpr qsizetype undoLimit = 100;
constexpr std::chrono::seconds coalesceWindow{1};

// Appends the staged items whose id the list lacks; the first of two with one id wins.
template <typename Item>
void mergeByID(QList<Item>& items, const QList<Item>& staged) {
    for (const Item& item : staged) {
        const bool present =
            std::any_of(items.cbegin(), items.cend(), [&item](const Item& held) { return held.id == item.id; });
        if (!present)
            items.append(item);
    }
}

// The pictures of the stored document's drawing objects that the copy no longer uses, unless
// they are named assets.
void dropUnusedDrawingPictures(const VisualWidgetDocument& stored, VisualWidgetDocument& copy) {
    QSet<QString> drawn;
    document::forEachLayer(stored, [&drawn](const document::Layer& layer) {
        if (layer.drawingObject && layer.photo)
            drawn.insert(*layer.photo);
    });
    if (drawn.isEmpty())
        return;
    const QSet<QString> used = document::usedPhotoKeys(copy);
    for (const QString& key : std::as_const(drawn))
        if (!used.contains(key) && copy.photos.contains(key) && !copy.photoNames.contains(key))
            copy.photos.remove(key);
}

}  // namespace

bool VisualEditorModel::edit(const std::optional<QString>& key, const DocumentChange& change) {
    const VisualWidgetDocument& stored = document_.get();
    VisualWidgetDocument copy = stored;
    if (change)
        change(copy);
    mergeByID(copy.webRequests, stagedWebRequests_);
    mergeByID(copy.photoSets, stagedPhotoSets_);
    for (auto it = stagedPhotos_.cbegin(); it != stagedPhotos_.cend(); ++it)
        if (!copy.photos.contains(it.key()))
            copy.photos.insert(it.key(), it.value());
    dropUnusedDrawingPictures(stored, copy);
    routeIntoEditedPage(copy);

    if (copy == stored || !allowsCalendarMarks(copy))
        return false;

    const Instant now = clock_.now();
    const std::optional<QString>& lastKey = coalesceKey_.get();
    const std::optional<Instant> lastTime = coalesceTime_.get();
    const bool folds = key && lastKey && *key == *lastKey &&
                       (key->endsWith(QLatin1String(":text")) || (lastTime && now - *lastTime < coalesceWindow));
    if (!folds) {
        mutate(undoStack_, &VisualEditorModel::undoStackChanged, [&stored](QList<VisualWidgetDocument>& stack) {
            stack.append(stored);
            if (stack.size() > undoLimit)
                stack.removeFirst();
        });
    }
    setCoalesceKey(key);
    setCoalesceTime(now);
    setRedoStack({});
    setDocument(std::move(copy));
    didChangeDocument();
    return true;
}
