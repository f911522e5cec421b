// The whole-document changes handed to the transaction: each on a small document, through
// `edit`, so that a change that matches nothing is seen to store nothing.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/edits/document_changes.h"

namespace {

using document::Paint;
using document::Setting;
using document::SettingTarget;
using editor::DocumentChange;

// Only the layer is filled in and the rest keeps its defaults, so two targets made here for the
// same layer compare equal. The checks on whole target lists below rely on that.
SettingTarget layerTarget(const QString& layer) {
    SettingTarget target;
    target.layer = layer;
    return target;
}

// The title starts out equal to the id, so a rename shows up against a known value, and the order
// of the settings can be read from the ids alone.
Setting setting(const QString& id, QList<SettingTarget> targets) {
    Setting made;
    made.id = id;
    made.title = id;
    made.targets = std::move(targets);
    return made;
}

// The document must hold a value, as it is read without a check. Callers first make sure that
// something was stored.
QStringList settingIDs(const std::optional<VisualWidgetDocument>& document) {
    QStringList ids;
    for (const Setting& one : document->settings)
        ids << one.id;
    return ids;
}

}  // namespace

class DocumentChanges : public EditingModel {
protected:
    // Runs the change on the document through a fresh editor; the stored document, or none
    // when nothing was stored.
    std::optional<VisualWidgetDocument> edited(const VisualWidgetDocument& start, const editor::DocumentChange& change) {
        // Each call opens its own model, so no undo entry, key or staged item carries over from
        // one change to the next, and `start` can be used again as it was.
        const QSharedPointer<VisualEditorModel> model = opened(start);
        // No key is passed, so folding plays no part here. A false result becomes an empty
        // optional, which lets a test tell "nothing stored" from "stored, and this is the
        // document".
        if (!model->edit(std::nullopt, change))
            return std::nullopt;
        return model->document();
    }
};

TEST_F(DocumentChanges, ResettingKeepsTheBasePageOrStartsANewWidget) {
    // The start holds a layer, a photo, a preview flag and an override, all of which the reset has
    // to drop, next to a main size that it has to keep.
    VisualWidgetDocument start = documentWith({layerOf(document::LayerKind::text, "T")});
    start.mainSize = QStringLiteral("large");
    start.photos.insert(QStringLiteral("p"), QStringLiteral("data:p"));
    start.editorPreview = true;
    start.overrides.insert(QStringLiteral("#a"), document::ElementEdit{});

    const std::optional<VisualWidgetDocument> fresh = edited(start, editor::resetAllEditsChange());
    ASSERT_TRUE(fresh);
    VisualWidgetDocument expected = VisualWidgetDocument::makeNew();
    // The layers are copied from the result itself, so the comparison of whole documents covers
    // everything except them. The two checks after it then look at the layers on their own: one
    // layer, with the starter text.
    expected.layers = fresh->layers;
    expected.mainSize = QStringLiteral("large");
    EXPECT_EQ(*fresh, expected);
    ASSERT_EQ(fresh->layers.size(), 1);
    EXPECT_EQ(fresh->layers[0].text, QStringLiteral("My widget"));

    // The same start with a base takes the other path: the result is an otherwise empty document
    // on that base, without the starter layer that a new widget gets.
    start.base = document::Base{QStringLiteral("Base")};
    const std::optional<VisualWidgetDocument> based = edited(start, editor::resetAllEditsChange());
    VisualWidgetDocument bare;
    bare.base = start.base;
    bare.mainSize = start.mainSize;
    // The optional is compared directly with a document, so a reset that stored nothing fails here
    // instead of being read through an empty optional.
    EXPECT_EQ(based, bare);
}

TEST_F(DocumentChanges, TheWidgetBackground) {
    const Paint red = Paint::solid(QStringLiteral("#FF0000"));
    const Paint blue = Paint::solid(QStringLiteral("#0000FF"));
    // Both paints are blue and the flag is true, so a red paint shows which of the two was
    // changed, and a flag that got lost on the way shows as well.
    const document::PageBackground designed{blue, blue, true};
    const struct {
        const char* name;
        std::optional<document::PageBackground> start;
        DocumentChange change;
        // Two levels of optional keep two outcomes apart. An empty outer one means that nothing
        // was stored; an outer one holding an empty inner one means that a document without a
        // background was stored. That is why "light without one" expects a plain nullopt, while
        // "as designed" expects a typed empty optional.
        std::optional<std::optional<document::PageBackground>> stored;
    } cases[] = {
        {"dark on a background", designed, editor::backgroundDarkChange(red), document::PageBackground{red, blue, true}},
        {"dark without one", std::nullopt, editor::backgroundDarkChange(red),
         document::PageBackground{red, std::nullopt, false}},
        {"light on a background", designed, editor::backgroundLightChange(red), document::PageBackground{blue, red, true}},
        {"light cleared", designed, editor::backgroundLightChange(std::nullopt),
         document::PageBackground{blue, std::nullopt, true}},
        {"light without one", std::nullopt, editor::backgroundLightChange(red), std::nullopt},
        {"as designed", designed, editor::backgroundAsDesignedChange(), std::optional<document::PageBackground>{}},
    };
    // Dark and light are not symmetrical. With no background, a dark paint creates one with no
    // light paint and the flag false, while a light paint has nothing to attach to and stores
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VisualWidgetDocument start;
        start.background = c.start;
        const std::optional<VisualWidgetDocument> stored = edited(start, c.change);
        // This has to be an ASSERT: once both sides agree on whether there is a value, the
        // expected one can be read below without a check of its own.
        ASSERT_EQ(stored.has_value(), c.stored.has_value());
        if (stored) {
            EXPECT_EQ(stored->background, *c.stored);
        }
    }
}

TEST_F(DocumentChanges, Assets) {
    // The layer uses the picture "old" twice, once as its own photo and once in the change of a
    // look. Replacing and deleting must reach both places, or the look would go on naming a key
    // that is gone.
    document::Layer image = layerOf(document::LayerKind::image, "I");
    image.photo = QStringLiteral("old");
    document::Look look;
    look.id = QStringLiteral("look");
    look.change.photo = QStringLiteral("old");
    image.looks << look;
    VisualWidgetDocument start = documentWith({image});
    start.photos.insert(QStringLiteral("old"), QStringLiteral("data:old"));
    start.photoNames.insert(QStringLiteral("old"), QStringLiteral("Old"));

    // The name: the new key's own, else the old key's, else the one the caller worked out.
    const auto nameAfterReplacing = [this, &start](std::optional<QString> oldName, std::optional<QString> newName) {
        VisualWidgetDocument named = start;
        // The names are emptied first, so each call decides exactly which of the two keys has one.
        // The start itself already names "old".
        named.photoNames.clear();
        if (oldName)
            named.photoNames.insert(QStringLiteral("old"), *oldName);
        if (newName)
            named.photoNames.insert(QStringLiteral("new"), *newName);
        const std::optional<VisualWidgetDocument> replaced =
            edited(named, editor::replaceAssetChange("old", "new", "Worked out"));
        EXPECT_EQ(replaced->layers[0].photo, QStringLiteral("new"));
        EXPECT_EQ(replaced->layers[0].looks[0].change.photo, QStringLiteral("new"));
        EXPECT_FALSE(replaced->photos.contains(QStringLiteral("old")));
        // A missing key gives an empty string here, so a replacement that left the new picture
        // without a name would fail the comparisons below.
        return replaced->photoNames.value(QStringLiteral("new"));
    };
    EXPECT_EQ(nameAfterReplacing(std::nullopt, std::nullopt), QStringLiteral("Worked out"));
    EXPECT_EQ(nameAfterReplacing(QStringLiteral("Old"), std::nullopt), QStringLiteral("Old"));
    EXPECT_EQ(nameAfterReplacing(QStringLiteral("Old"), QStringLiteral("Mine")), QStringLiteral("Mine"));

    // Deleting takes the picture, its name and both uses of it, so nothing in the document refers
    // to the key afterwards.
    const std::optional<VisualWidgetDocument> deleted = edited(start, editor::deleteAssetChange("old"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->layers[0].photo, std::nullopt);
    EXPECT_EQ(deleted->layers[0].looks[0].change.photo, std::nullopt);
    EXPECT_TRUE(deleted->photos.isEmpty());
    EXPECT_TRUE(deleted->photoNames.isEmpty());

    EXPECT_EQ(edited(start, editor::renameAssetChange("old", "Renamed"))->photoNames.value(QStringLiteral("old")),
              QStringLiteral("Renamed"));
    // An empty name removes the entry instead of storing an empty string, which leaves the picture
    // unnamed. Giving the name it already has, as in the next check, alters nothing and so stores
    // nothing.
    EXPECT_TRUE(edited(start, editor::renameAssetChange("old", ""))->photoNames.isEmpty());
    EXPECT_FALSE(edited(start, editor::renameAssetChange("old", "Old")));
}

TEST_F(DocumentChanges, Settings) {
    VisualWidgetDocument start;
    // L1 is shared by "a" and "b", and it is the only target of "a". Removing it therefore empties
    // one setting and merely shortens the other.
    start.settings = {setting("a", {layerTarget("L1")}), setting("b", {layerTarget("L1"), layerTarget("L2")}),
                      setting("c", {layerTarget("L3")})};

    // Spaces and tabs are trimmed from both ends of the title before it is stored.
    const std::optional<VisualWidgetDocument> renamed = edited(start, editor::renameSettingChange("b", "  Colour \t"));
    EXPECT_EQ(renamed->settings[1].title, QStringLiteral("Colour"));

    // An empty order means that nothing was stored. Moves do not wrap or clamp into a stored
    // change: "a" up from the first place and "c" down from the last both leave the document
    // alone, as does an unknown id.
    const struct {
        const char* name;
        DocumentChange change;
        std::optional<QStringList> order;
    } moves[] = {
        {"up", editor::moveSettingChange("b", -1), QStringList{"b", "a", "c"}},
        {"down", editor::moveSettingChange("b", 1), QStringList{"a", "c", "b"}},
        {"past the top", editor::moveSettingChange("a", -1), std::nullopt},
        {"past the end", editor::moveSettingChange("c", 1), std::nullopt},
        {"unknown", editor::moveSettingChange("x", 1), std::nullopt},
        {"removed", editor::removeSettingChange("b"), QStringList{"a", "c"}},
        {"a target out of every setting", editor::removeSettingTargetChange(layerTarget("L1")), QStringList{"b", "c"}},
    };
    for (const auto& c : moves) {
        SCOPED_TRACE(c.name);
        const std::optional<VisualWidgetDocument> stored = edited(start, c.change);
        ASSERT_EQ(stored.has_value(), c.order.has_value());
        if (stored) {
            EXPECT_EQ(settingIDs(stored), *c.order);
        }
    }

    const std::optional<VisualWidgetDocument> added = edited(start, editor::addSettingTargetChange("c", layerTarget("L4")));
    EXPECT_EQ(added->settings[2].targets, (QList{layerTarget("L3"), layerTarget("L4")}));
    // Index 0 is "b" here. Without L1, "a" has no target left and goes, so {a: L1, b: L1 L2, c:
    // L3} becomes {b: L2, c: L3}.
    EXPECT_EQ(edited(start, editor::removeSettingTargetChange(layerTarget("L1")))->settings[0].targets,
              QList{layerTarget("L2")});
}

TEST_F(DocumentChanges, WebRequestsAndTheirKey) {
    document::WebRequest first;
    first.id = QStringLiteral("w1");
    VisualWidgetDocument start;
    start.webRequests = {first};
    document::WebRequest second;
    second.id = QStringLiteral("w2");

    EXPECT_EQ(edited(start, editor::addWebRequestChange(second))->webRequests, (QList{first, second}));
    const std::optional<VisualWidgetDocument> renamed = edited(
        start, editor::changeWebRequestChange("w1", [](document::WebRequest& request) { request.name = "News"; }));
    EXPECT_EQ(renamed->webRequests[0].name, QStringLiteral("News"));
    // The callback would alter whichever request it was given, so an empty result shows that the
    // unknown id led to none.
    EXPECT_FALSE(edited(start, editor::changeWebRequestChange("x", [](document::WebRequest& request) {
        request.name = "News";
    })));
    EXPECT_TRUE(edited(start, editor::removeWebRequestChange("w1"))->webRequests.isEmpty());
    EXPECT_FALSE(edited(start, editor::removeWebRequestChange("x")));
    EXPECT_EQ(editor::webRequestKey("w1"), QStringLiteral("web.w1"));
}

TEST_F(DocumentChanges, PhotoSetsElementsAndLayers) {
    document::PhotoSet set;
    set.id = QStringLiteral("s1");
    document::Layer shower = layerOf(document::LayerKind::image, "I");
    // Two taps with different ends: this one shows the photo set "s1", and the opener's leads to
    // page "P" in container "C". Each removal below should clear one of them and leave the other.
    shower.tap = document::Tap{document::TapKind::photo, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("s1")};
    document::Layer opener = layerOf(document::LayerKind::text, "O");
    opener.tap = document::Tap{document::TapKind::page, QStringLiteral("C"), QStringLiteral("P"), std::nullopt,
                               std::nullopt};
    document::Layer page = layerOf(document::LayerKind::page, "P");
    document::Layer container = layerOf(document::LayerKind::container, "C");
    container.children << page;
    VisualWidgetDocument start = documentWith({shower, opener, container});
    start.photoSets = {set};
    start.overrides.insert(QStringLiteral("#title"), document::ElementEdit{});

    const std::optional<VisualWidgetDocument> renamed =
        edited(start, editor::changePhotoSetChange("s1", [](document::PhotoSet& changed) { changed.name = "Trip"; }));
    EXPECT_EQ(renamed->photoSets[0].name, QStringLiteral("Trip"));

    const std::optional<VisualWidgetDocument> removed = edited(start, editor::removePhotoSetChange("s1"));
    EXPECT_TRUE(removed->photoSets.isEmpty());
    // Removing the set also clears the tap that showed it, while the tap that opens a page has
    // nothing to do with the set and stays.
    EXPECT_EQ(removed->layers[0].tap, std::nullopt);
    EXPECT_TRUE(removed->layers[1].tap);

    EXPECT_TRUE(edited(start, editor::resetElementChange("#title"))->overrides.isEmpty());
    EXPECT_FALSE(edited(start, editor::resetElementChange("#other")));

    // The count comes back through this variable, so it must outlive the change. It starts at -1,
    // a value no count can have, so that it is seen to be written.
    int cleared = -1;
    const std::optional<VisualWidgetDocument> deleted = edited(start, editor::deleteLayerChange("C", cleared));
    // The one cleared tap is the opener's: its page went away together with the container around
    // it.
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(deleted->layers.size(), 2);
    EXPECT_EQ(deleted->layers[1].tap, std::nullopt);
    EXPECT_FALSE(edited(start, editor::deleteLayerChange("X", cleared)));
    // The change ran and set the count back to 0 although nothing was stored, so a caller never
    // sees the 1 left from the deletion before.
    EXPECT_EQ(cleared, 0);
}
