// The changes that editor operations hand to the edit transaction for the whole document:
// resetting, the widget background, assets, settings, web requests, photo sets, page elements
// and deleting a layer. Each captures its arguments and touches only what it names; an id that
// matches nothing leaves the document as it was, so the transaction stores nothing.
#pragma once

#include "widget/document/model/setting.h"

#include <QString>

#include <functional>
#include <optional>

struct VisualWidgetDocument;

namespace document {
struct Paint;
struct PhotoSet;
struct WebRequest;
}  // namespace document

namespace editor {

using DocumentChange = std::function<void(VisualWidgetDocument&)>;
using WebRequestChange = std::function<void(document::WebRequest&)>;
using PhotoSetChange = std::function<void(document::PhotoSet&)>;

// The keys of the background tray's colour dots; its swatches and "As designed" pass none.
inline const QString widgetBackgroundKey = QStringLiteral("widgetBackground");
inline const QString widgetBackgroundLightKey = QStringLiteral("widgetBackgroundLight");
// The key of a web request's changes: "web." and its id.
QString webRequestKey(const QString& id);

// Without a base page a new widget (`makeNew`), else the base page alone; the main size stays.
DocumentChange resetAllEditsChange();

// The dark paint of the page background; a document without one gets a background of that
// paint alone.
DocumentChange backgroundDarkChange(const document::Paint& paint);
// The light paint of an existing page background (none: dark shows in both); nothing without one.
DocumentChange backgroundLightChange(const std::optional<document::Paint>& paint);
// The page background as the design has it: none.
DocumentChange backgroundAsDesignedChange();

// The old picture key becomes the new one everywhere; the new key gets the asset name unless it
// has one. The picture itself comes in staged.
DocumentChange replaceAssetChange(const QString& oldKey, const QString& newKey, const QString& name);
// The key taken out of every layer and look, then out of the pictures and their names.
DocumentChange deleteAssetChange(const QString& key);
// An empty name removes the asset's name.
DocumentChange renameAssetChange(const QString& key, const QString& name);

// The first setting with the id gets the trimmed title.
DocumentChange renameSettingChange(const QString& id, const QString& title);
// The first setting with the id swaps with the one `offset` away (-1 up, +1 down) when there is one.
DocumentChange moveSettingChange(const QString& id, int offset);
// Every setting with the id goes.
DocumentChange removeSettingChange(const QString& id);
// The target joins the first setting with the id.
DocumentChange addSettingTargetChange(const QString& id, const document::SettingTarget& target);
// The target leaves every setting; settings left without targets go.
DocumentChange removeSettingTargetChange(const document::SettingTarget& target);

DocumentChange addWebRequestChange(const document::WebRequest& request);
// The first request with the id.
DocumentChange changeWebRequestChange(const QString& id, WebRequestChange change);
// Every request with the id.
DocumentChange removeWebRequestChange(const QString& id);

// The first photo set with the id.
DocumentChange changePhotoSetChange(const QString& id, PhotoSetChange change);
// Every set with the id, then the taps that showed it.
DocumentChange removePhotoSetChange(const QString& id);

// The element shows as the base page has it.
DocumentChange resetElementChange(const QString& selector);

// The layer removed at every depth, then the taps and tap looks whose targets went with it;
// `cleared` receives how many taps were cleared. The change runs within the transaction, so
// the caller's counter outlives it.
DocumentChange deleteLayerChange(const QString& id, int& cleared);

}  // namespace editor
