// A size look's state on the size being edited, and the words naming the sizes it covers.
#include "widget/editor/sizes/size_look_words.h"
#include "widget/editor/visual_editor_model.h"

#include "widget/document/model/html_widget_size.h"
#include "widget/document/model/look.h"

#include <algorithm>

// Built from `desktopSizes()` on each call, so the test for "every size" and the order of the
// names below both follow that one list.
QStringList allWidgetSizeKeys() {
    QStringList keys;
    for (const HTMLWidgetSize size : desktopSizes())
        keys.append(rawValue(size));
    return keys;
}

QString sizeLookSizesText(const document::SizeLook& look) {
    const QStringList every = allWidgetSizeKeys();
    if (std::ranges::all_of(every, [&look](const QString& key) { return look.sizes.contains(key); }))
        return QStringLiteral("On every size");
    return QStringLiteral("On ") + document::sizesTitle(look.sizes, every);
}

// Listing the size is not enough, since several looks may list it. With looks A and B both listing
// the size, A first, A is the deciding one and reads `on`, while B has another id and reads
// `outranked`.
VisualEditorModel::SizeLookState VisualEditorModel::sizeLookState(const document::SizeLook& look,
                                                                  const Selection& selection) const {
    if (!look.sizes.contains(rawValue(family_.get())))
        return SizeLookState::off;
    const std::optional<document::SizeLook> deciding = decidingSizeLook(selection);
    return deciding && deciding->id == look.id ? SizeLookState::on : SizeLookState::outranked;
}
