/*
 * Builds closures that the edit transaction later runs on its own copy of the document; calling a
 * builder changes nothing yet. Arguments are captured by value, so a closure may outlive the call
 * that made it, except for the counter that layer deletion writes through a reference. Changes to
 * one item look it up by id when they run, not when they are built, and a missing item leaves the
 * copy equal to the stored document. Where one part of the document refers to another, the change
 * also tidies the references, in an order that matters.
 */
#include "widget/editor/edits/document_changes.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/queries/embedded_pictures.h"
#include "widget/document/tree/layer_update.h"
#include "widget/document/tree/layer_walks.h"
#include "widget/document/tree/tap_upkeep.h"

#include <algorithm>

namespace editor {

namespace {

// The first item with the id, or none.
template <typename Item>
Item* firstWithID(QList<Item>& items, const QString& id) {
    // The non-const begin() detaches a list still shared with the stored document, so writing
    // through the returned pointer alters this copy alone. The pointer holds only until the list
    // is next changed.
    const auto it = std::find_if(items.begin(), items.end(), [&id](const Item& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

template <typename Item>
void removeWithID(QList<Item>& items, const QString& id) {
    items.removeIf([&id](const Item& item) { return item.id == id; });
}

}  // namespace

QString webRequestKey(const QString& id) {
    return QStringLiteral("web.") + id;
}

DocumentChange resetAllEditsChange() {
    return [](VisualWidgetDocument& document) {
        // Built aside because the base and main size must be read from the old document before it
        // is overwritten. Whatever is not carried over here, pictures and settings included, takes
        // the fresh document's value.
        VisualWidgetDocument reset = document.base ? VisualWidgetDocument::makeEmpty() : VisualWidgetDocument::makeNew();
        reset.base = document.base;
        reset.mainSize = document.mainSize;
        document = std::move(reset);
    };
}

DocumentChange backgroundDarkChange(const document::Paint& paint) {
    return [paint](VisualWidgetDocument& document) {
        if (document.background)
            document.background->dark = paint;
        else
            document.background = document::PageBackground{paint, std::nullopt, false};
    };
}

DocumentChange backgroundLightChange(const std::optional<document::Paint>& paint) {
    return [paint](VisualWidgetDocument& document) {
        if (document.background)
            document.background->light = paint;
    };
}

DocumentChange backgroundAsDesignedChange() {
    return [](VisualWidgetDocument& document) { document.background.reset(); };
}

DocumentChange replaceAssetChange(const QString& oldKey, const QString& newKey, const QString& name) {
    return [oldKey, newKey, name](VisualWidgetDocument& document) {
        document::replacePhotoKey(document, oldKey, newKey);
        // Checked after the keys are replaced, so a name the new key holds by then wins and `name`
        // is only the fallback.
        if (!document.photoNames.contains(newKey))
            document.photoNames.insert(newKey, name);
    };
}

DocumentChange deleteAssetChange(const QString& key) {
    return [key](VisualWidgetDocument& document) {
        document::replacePhotoKeyInLayers(document.layers, key, std::nullopt);
        document.photos.remove(key);
        document.photoNames.remove(key);
    };
}

DocumentChange renameAssetChange(const QString& key, const QString& name) {
    return [key, name](VisualWidgetDocument& document) {
        // An empty entry would still count as a name: the transaction keeps an unused drawing
        // picture for as long as photoNames contains its key.
        if (name.isEmpty())
            document.photoNames.remove(key);
        else
            document.photoNames.insert(key, name);
    };
}

DocumentChange renameSettingChange(const QString& id, const QString& title) {
    return [id, title = title.trimmed()](VisualWidgetDocument& document) {
        if (document::Setting* setting = firstWithID(document.settings, id))
            setting->title = title;
    };
}

DocumentChange moveSettingChange(const QString& id, int offset) {
    return [id, offset](VisualWidgetDocument& document) {
        QList<document::Setting>& settings = document.settings;
        const document::Setting* setting = firstWithID(settings, id);
        if (!setting)
            return;
        // The lookup has already detached the list, so constData() is the same storage and the
        // difference is the setting's index.
        const qsizetype from = setting - settings.constData();
        const qsizetype to = from + offset;
        // With three settings, index 0 and offset -1 give -1 and nothing moves; index 1 and offset
        // 1 give 2 and the last two swap.
        if (to >= 0 && to < settings.size())
            settings.swapItemsAt(from, to);
    };
}

DocumentChange removeSettingChange(const QString& id) {
    return [id](VisualWidgetDocument& document) { removeWithID(document.settings, id); };
}

DocumentChange addSettingTargetChange(const QString& id, const document::SettingTarget& target) {
    return [id, target](VisualWidgetDocument& document) {
        if (document::Setting* setting = firstWithID(document.settings, id))
            setting->targets.append(target);
    };
}

DocumentChange removeSettingTargetChange(const document::SettingTarget& target) {
    return [target](VisualWidgetDocument& document) {
        for (document::Setting& setting : document.settings)
            setting.targets.removeAll(target);
        // Runs after the targets are taken out and looks at the whole list, so a setting that had
        // no targets beforehand goes too.
        document.settings.removeIf([](const document::Setting& setting) { return setting.targets.isEmpty(); });
    };
}

DocumentChange addWebRequestChange(const document::WebRequest& request) {
    return [request](VisualWidgetDocument& document) { document.webRequests.append(request); };
}

// `change` must hold a callable: an empty std::function throws when called, though only once a
// request with the id is found.
DocumentChange changeWebRequestChange(const QString& id, WebRequestChange change) {
    return [id, change = std::move(change)](VisualWidgetDocument& document) {
        if (document::WebRequest* request = firstWithID(document.webRequests, id))
            change(*request);
    };
}

DocumentChange removeWebRequestChange(const QString& id) {
    return [id](VisualWidgetDocument& document) { removeWithID(document.webRequests, id); };
}

DocumentChange changePhotoSetChange(const QString& id, PhotoSetChange change) {
    return [id, change = std::move(change)](VisualWidgetDocument& document) {
        if (document::PhotoSet* set = firstWithID(document.photoSets, id))
            change(*set);
    };
}

DocumentChange removePhotoSetChange(const QString& id) {
    return [id](VisualWidgetDocument& document) {
        removeWithID(document.photoSets, id);
        // Has to follow the removal, since a tap dangles only once the set it showed is gone.
        document::dropDanglingTaps(document);
    };
}

DocumentChange resetElementChange(const QString& selector) {
    return [selector](VisualWidgetDocument& document) { document.overrides.remove(selector); };
}

DocumentChange deleteLayerChange(const QString& id, int& cleared) {
    return [id, &cleared](VisualWidgetDocument& document) {
        document::removeLayer(id, document.layers);
        // Assigned, not added, as soon as the transaction runs the change on its copy. The count
        // is therefore set even when the transaction then refuses the copy; its return value tells
        // whether the deletion was stored.
        cleared = document::dropDanglingTaps(document);
    };
}

}  // namespace editor
