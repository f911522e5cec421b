// The photo-set queries the layer operations read: finding a set by id, the set a binding
// shows (through the photo layer a text follows), and the layers that use a set anywhere.
#include "tests/widget/editor/editor_fixtures.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/queries/photo_set_queries.h"

#include <gtest/gtest.h>

using document::LayerKind;

namespace {

document::PhotoSet setOf(const QString& id, const QString& name) {
    document::PhotoSet set;
    set.id = id;
    set.name = name;
    return set;
}

// With both arguments empty the binding still holds a pick, just one that names no set. That
// differs from a default DataBinding, which has no pick at all.
document::DataBinding pickOf(std::optional<QString> set, std::optional<QString> layer = std::nullopt) {
    document::DataBinding binding;
    binding.field = QStringLiteral("photos");
    binding.photo = document::PhotoPick{std::move(set), std::move(layer), std::nullopt, std::nullopt, std::nullopt};
    return binding;
}

document::Layer withBinding(LayerKind kind, const QString& id, const document::DataBinding& binding) {
    document::Layer layer = layerOf(kind, id);
    layer.binding = binding;
    return layer;
}

}  // namespace

// Two sets share the id "a", and the earlier one must win. A missing id finds nothing, and neither
// does "A", since ids are compared with case.
TEST(PhotoSetQueries, FindsTheFirstSetWithTheId) {
    VisualWidgetDocument document = documentWith({});
    document.photoSets = {setOf("a", "First"), setOf("b", "Other"), setOf("a", "Second")};
    EXPECT_EQ(document::findPhotoSet(document, QStringLiteral("a"))->name, QStringLiteral("First"));
    EXPECT_FALSE(document::findPhotoSet(document, std::nullopt));
    EXPECT_FALSE(document::findPhotoSet(document, QStringLiteral("A")));
}

TEST(PhotoSetQueries, TheSetABindingShows) {
    // The shape names "s2" so that a wrong follow would show: a text following it must keep its
    // own "s1", because the followed layer is not a photo.
    document::Layer notAPhoto = withBinding(LayerKind::shape, "shape", pickOf(QStringLiteral("s2")));
    document::Layer noSet = withBinding(LayerKind::image, "bare", pickOf(std::nullopt));
    document::Layer group = layerOf(LayerKind::group, "G");
    // The photo sits inside a group, so following it by id has to search below the top level.
    group.children = {withBinding(LayerKind::image, "photo", pickOf(QStringLiteral("s2")))};
    const VisualWidgetDocument document = documentWith({group, notAPhoto, noSet});

    // A followed photo's set comes first, then the pick's own set, then nothing. With "s1" in the
    // pick and "s2" on the photo the answer is "s2"; if the followed layer is not a photo or has
    // no set, it is "s1" again.
    const struct {
        const char* name;
        std::optional<document::DataBinding> binding;
        std::optional<QString> set;
    } cases[] = {
        {"no binding", std::nullopt, std::nullopt},
        {"no pick", document::DataBinding{}, std::nullopt},
        {"the pick's own set", pickOf(QStringLiteral("s1")), QStringLiteral("s1")},
        {"the photo layer's set wins", pickOf(QStringLiteral("s1"), QStringLiteral("photo")), QStringLiteral("s2")},
        {"a followed layer that is no photo", pickOf(QStringLiteral("s1"), QStringLiteral("shape")), QStringLiteral("s1")},
        {"a followed photo without a set", pickOf(QStringLiteral("s1"), QStringLiteral("bare")), QStringLiteral("s1")},
        {"a missing followed layer", pickOf(std::nullopt, QStringLiteral("gone")), std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(document::resolvedPhotoSetID(document, each.binding), each.set);
    }
}

TEST(PhotoSetQueries, LayersUsingASetAtAnyDepthEachOnce) {
    document::Layer photoList = layerOf(LayerKind::list, "photoList");
    photoList.list->photoSet = QStringLiteral("s1");
    // This text names no set itself. It uses "s1" only through the layer "photo", which lies in
    // another branch of the tree.
    photoList.rows = {withBinding(LayerKind::text, "rowText", pickOf(std::nullopt, QStringLiteral("photo")))};
    document::Layer twice = withBinding(LayerKind::image, "photo", pickOf(QStringLiteral("s1")));
    document::Look look;
    look.id = QStringLiteral("look");
    look.change.binding = pickOf(QStringLiteral("s1"));
    // The layer now uses "s1" twice, in its own binding and in a look, but must be listed once.
    twice.looks = {look};
    document::Layer lookOnly = layerOf(LayerKind::image, "lookOnly");
    // There is no binding on the layer itself; the set appears only in the change its size look
    // makes, and that is enough to count as use.
    lookOnly.sizeLooks = {document::SizeLook::make(QStringLiteral("big"), {QStringLiteral("large")}, look.change)};
    document::Layer group = layerOf(LayerKind::group, "G");
    group.children = {twice, withBinding(LayerKind::image, "elsewhere", pickOf(QStringLiteral("s2")))};
    const VisualWidgetDocument document =
        documentWith({photoList, group, lookOnly, withBinding(LayerKind::text, "unset", pickOf(std::nullopt))});

    // The result follows the tree from the top, with a list's rows right after the list, so
    // "rowText" precedes the photo it follows. The group "G" is not listed for what its children
    // use, and "unset" is left out because its pick leads to no set.
    EXPECT_EQ(layerIDs(document::findLayersUsingPhotoSet(document, QStringLiteral("s1"))),
              (QStringList{"photoList", "rowText", "photo", "lookOnly"}));
    EXPECT_EQ(layerIDs(document::findLayersUsingPhotoSet(document, QStringLiteral("s2"))), QStringList{"elsewhere"});
    EXPECT_TRUE(document::findLayersUsingPhotoSet(document, QStringLiteral("none")).isEmpty());
}
