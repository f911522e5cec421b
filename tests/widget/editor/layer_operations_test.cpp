// Duplicating, deleting and arranging layers: copy names, copies stepped on every size or placed
// by their parent, the list and container messages, photo sets no layer shows any more, and steps
// among free siblings past the first that visibly overlaps; one undo entry each, none for a no-op.
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/tree/free_spots.h"
#include "widget/document/tree/layer_tree.h"

#include <functional>

using document::LayerKind;
using document::Placement;
using editor::Selection;
using namespace preview_fixtures;

namespace {

// The default box is in percent of the canvas: 10 from the left, 20 from the top, 30 wide, 20
// high. Tests below that give no placement count on these numbers, so changing them shifts their
// expected results.
document::Layer namedText(const QString& id, const QString& name, Placement placement = {10, 20, 30, 20}) {
    document::Layer layer = placed(LayerKind::text, id, placement);
    layer.name = name;
    return layer;
}

// An unnamed layer becomes "-", so a missing name keeps its slot in the list and can be told from
// an empty one.
QStringList namesOf(const QList<document::Layer>& layers) {
    QStringList names;
    for (const document::Layer& layer : layers)
        names << layer.name.value_or(QStringLiteral("-"));
    return names;
}

// Keeps "no message" apart from an empty text, so a table row can expect silence with std::nullopt
// and still be checked by one EXPECT_EQ.
std::optional<QString> messageText(const VisualEditorModel& model) {
    return model.message() ? std::optional(model.message()->text) : std::nullopt;
}

// Finds nested layers as well as top-level ones; the id must be in the document, since value() is
// taken without a check.
document::Layer storedLayer(const VisualEditorModel& model, const QString& id) {
    return document::layerWithID(id, model.document().layers).value();
}

}  // namespace

class LayerOperations : public EditingModel {};

// A copy goes directly after its source in the list. After two copies of T the newer one therefore
// stands before the older: Title, Title copy 2, Title copy, then the unnamed shape.
TEST_F(LayerOperations, CopiesAreNamedAfterTheirSource) {
    const QSharedPointer<VisualEditorModel> model = opened({namedText("T", "Title"), layerOf(LayerKind::shape, "S")});
    model->duplicateLayer("T");
    model->duplicateLayer("T");
    EXPECT_EQ(namesOf(model->document().layers), (QStringList{"Title", "Title copy 2", "Title copy", "-"}));
    // Copying "Title copy 2" continues the numbering with "Title copy 3" and does not append a
    // second "copy". The source is at index 1, so its copy is at index 2.
    model->duplicateLayer(model->document().layers.at(1).id);
    EXPECT_EQ(model->document().layers.at(2).name, QStringLiteral("Title copy 3"));
    // S has no name, so the copy's name is built from the word for its kind. S was the last layer,
    // so its copy is now the last.
    model->duplicateLayer("S");
    EXPECT_EQ(model->document().layers.last().name, QStringLiteral("Shape copy"));
    EXPECT_EQ(messageText(*model), QStringLiteral("Added “Shape copy”, a copy"));
    // A free copy is selected and the inspector opens on it, so the user can go on editing the
    // copy and not the source.
    EXPECT_EQ(model->selection(), Selection::layer(model->document().layers.last().id));
    EXPECT_EQ(model->path(), QList<VisualEditorModel::Route>{VisualEditorModel::Route::Case::inspector});
    // Four duplications were made above, and each counts as one undo step.
    EXPECT_EQ(model->undoStack().size(), 4);
    EXPECT_NE(model->document().layers.last().id, QStringLiteral("S"));
}

// On the 300 × 150 canvas a step of 12 points right is 4 % and 10 points down is 6.67 %; the
// margin of 8 points is 2.67 % of the width. From (10, 20) the copy lands at (14, 26.67). From x
// 65 with width 30 the step to 69 would pass the limit of 67.33, so it goes back to 61.
TEST_F(LayerOperations, FreeCopiesStepAwayAndStayInsideTheMargins) {
    const struct {
        const char* name;
        Placement source;
        // The frame in points that the preview reports for T, or nothing when the preview has no
        // frame for it. In the last row it is 150 of 300 points, so 50 % wide: 45 + 4 + 50 passes
        // 97.33 and the copy steps back to 41. By the stored width of 30 it would have gone on to
        // 49.
        std::optional<QRectF> drawn;
        // Expected left edge in percent. At width 95 two margins of 2.67 no longer fit, so the
        // copy is centred at (100 - 95) / 2 = 2.5. At width 120 centring would give -10, and 0 is
        // used.
        double x;
        double y;
    } cases[] = {
        {"one step right and down", {10, 20, 30, 20}, std::nullopt, 14, 26.67},
        {"back from the right margin", {65, 20, 30, 20}, std::nullopt, 61, 26.67},
        {"centred when nearly as wide as the page", {10, 20, 95, 20}, std::nullopt, 2.5, 26.67},
        {"at 0 when wider than the page", {10, 20, 120, 20}, std::nullopt, 0, 26.67},
        {"the drawn width keeps the margin", {45, 20, 30, 20}, QRectF(135, 30, 150, 30), 41, 26.67},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QSharedPointer<VisualEditorModel> model = opened({namedText("T", "Title", each.source)});
        QList<Renderer::LayerFrame> frames;
        if (each.drawn)
            frames << layerFrame("T", each.drawn->x(), each.drawn->y(), each.drawn->width(), each.drawn->height());
        // The preview has to be in place before the copy is made, because the drawn width of the
        // source decides which way the copy steps.
        model->setPreview(drawnAt(QSizeF(300, 150), frames));
        model->duplicateLayer("T");
        // Stops the test here if no copy was made, because at(1) below needs a second layer.
        ASSERT_EQ(model->document().layers.size(), 2);
        const document::Layer copy = model->document().layers.at(1);
        // Only the position changes: the copy keeps the stored width and height of its source,
        // even in the row where the drawn width steered the step.
        EXPECT_EQ(copy.placement, (Placement{each.x, each.y, each.source.width, each.source.height}));
        // The source has no placements for single sizes, so the copy must not gain any.
        EXPECT_TRUE(copy.placements.isEmpty());
    }
}

// The source has its own placements for large and medium but none for small, so on small it shows
// its general placement. The two halves of the test differ in which size is being edited when the
// copy is made.
TEST_F(LayerOperations, FreeCopiesStepOnEverySizeWithAPlacement) {
    document::Layer source = namedText("T", "Title");
    source.placements.insert("large", Placement{50, 40, 20, 20});
    source.placements.insert("medium", Placement{5, 5, 20, 20});
    // Computes the expected position with the same cascade function, for one canvas. The step (12
    // points right, 10 down) and the margin of 8 are fixed in points, so their percentages differ
    // from size to size and each placement must be stepped with its own canvas.
    const auto stepped = [](Placement p, QSizeF canvas) {
        p.x = document::nextCascadePosition(p.x, 12 / canvas.width() * 100, p.width, 8 / canvas.width() * 100);
        p.y = document::nextCascadePosition(p.y, 10 / canvas.height() * 100, p.height, 8 / canvas.height() * 100);
        return p;
    };

    // Editing the main size: the copy's own placement for it goes into `placement`.
    const QSharedPointer<VisualEditorModel> main = opened({source});
    main->duplicateLayer("T");
    const document::Layer onMain = main->document().layers.at(1);
    // The step starts at (5, 5), the medium placement that is seen on the edited size, and not at
    // the source's general placement of (10, 20).
    EXPECT_EQ(onMain.placement, stepped(Placement{5, 5, 20, 20}, main->pageRectOfLayer("T").size()));
    // The medium entry has moved into `placement`; leaving it in the map as well would keep two
    // values for the same size.
    EXPECT_EQ(onMain.placements.keys(), QStringList{"large"});
    EXPECT_EQ(onMain.placements.value("large"), stepped(Placement{50, 40, 20, 20}, main->canvasSize("large")));

    // Editing another size: an own placement there, the main one stepped on the main canvas.
    const QSharedPointer<VisualEditorModel> small = opened({source});
    // The family has to change before the copy is made, since the edited size decides which
    // placement becomes the copy's own.
    small->setFamily(HTMLWidgetSize::small);
    small->duplicateLayer("T");
    const document::Layer onSmall = small->document().layers.at(1);
    EXPECT_EQ(onSmall.placement, stepped(source.placement, small->canvasSize("medium")));
    // Small had no entry in the source. Its copy starts from the general placement and gets an
    // entry of its own, stepped on the small canvas.
    EXPECT_EQ(onSmall.placements.value("small"), stepped(source.placement, small->pageRectOfLayer("T").size()));
    EXPECT_EQ(onSmall.placements.value("medium"), stepped(Placement{5, 5, 20, 20}, small->canvasSize("medium")));
    // Large and medium come from the source, and small was added by the copy.
    EXPECT_EQ(onSmall.placements.size(), 3);
}

// Layers in these groups and lists are laid out by their parent, so a copy keeps the placement of
// its source and only its place among the siblings tells the two apart.
TEST_F(LayerOperations, NestedCopiesFollowTheirSourceAndListsSayHowManyRowsShowThem) {
    const document::Layer inGroup = namedText("g1", "Inside");
    document::Layer list = holding(LayerKind::list, "L", {namedText("r1", "Row text"), namedText("r2", "Other")});
    document::Layer columns = holding(LayerKind::list, "C", {namedText("c1", "Cell")});
    // The layout changes the wording of the message: a list side by side speaks of columns where a
    // stacked one speaks of rows.
    columns.list->layout = document::ListLayout::sideBySide;
    document::Layer container = holding(LayerKind::container, "K", {layerOf(LayerKind::page, "P")});
    const QList<document::Layer> layers{holding(LayerKind::group, "G", {inGroup, namedText("g2", "Next")}), list,
                                        columns, container};

    const struct {
        const char* name;
        QString id;
        QString parent;
        // The number in the message is the number of boxes in this frame, not the number of layers
        // in the row: L has two parts but five boxes, so "all 5 rows". Without a frame the count
        // is 0.
        std::optional<Renderer::ListFrame> drawn;
        std::optional<QString> message;
    } cases[] = {
        {"in a group", "g1", "G", std::nullopt, std::nullopt},
        {"in a drawn list", "r1", "L", listFrameOf("L", {{}, {}, {}, {}, {}}),
         QStringLiteral("Duplicated: all 5 rows have it")},
        {"in a list not drawn", "r1", "L", std::nullopt, QStringLiteral("Duplicated: all 0 rows have it")},
        {"in a side-by-side list", "c1", "C", listFrameOf("C", {{}, {}}),
         QStringLiteral("Duplicated: all 2 columns have it")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case opens a fresh model, so exactly one undo entry is expected every time.
        const QSharedPointer<VisualEditorModel> model = opened(layers);
        Renderer::Preview preview = drawnAt(QSizeF(300, 150));
        if (each.drawn)
            preview.listFrames << *each.drawn;
        model->setPreview(preview);
        const document::Layer source = storedLayer(*model, each.id);
        model->duplicateLayer(each.id);
        const QList<document::Layer> siblings = document::childrenOfLayer(model->document(), each.parent);
        const qsizetype at = layerIDs(siblings).indexOf(each.id);
        // The copy has to follow its source directly. If nothing follows, the test stops here and
        // does not read past the end of the list.
        ASSERT_LT(at + 1, siblings.size());
        const document::Layer copy = siblings.at(at + 1);
        EXPECT_EQ(copy.name, source.name.value() + QStringLiteral(" copy"));
        // No step is added: the parent decides where the copy is shown.
        EXPECT_EQ(copy.placement, source.placement);
        EXPECT_EQ(model->selection(), Selection::layer(copy.id));
        EXPECT_EQ(messageText(*model), each.message);
        EXPECT_EQ(model->undoStack().size(), 1);
    }

    // A page is never copied, and nothing happens for an id no layer carries.
    const QSharedPointer<VisualEditorModel> model = opened(layers);
    // P exists but is a page, and "gone" matches no layer. Both calls must leave the document
    // equal to the one opened, with no undo entry and no message.
    model->duplicateLayer("P");
    model->duplicateLayer("gone");
    EXPECT_EQ(model->document(), documentWith(layers));
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_FALSE(model->message());
}

// A page treats its children as free layers, so the message is the one for a free copy and not the
// one that counts rows.
TEST_F(LayerOperations, AFreeCopyOnAPageAndACopyTheTransactionRefuses) {
    document::Layer container = holding(LayerKind::container, "K", {holding(LayerKind::page, "P", {namedText("T", "On page")})});
    const QSharedPointer<VisualEditorModel> model = opened({container});
    model->duplicateLayer("T");
    EXPECT_EQ(namesOf(document::childrenOfLayer(model->document(), QStringLiteral("P"))),
              (QStringList{"On page", "On page copy"}));
    EXPECT_EQ(messageText(*model), QStringLiteral("Added “On page copy”, a copy"));

    // A ninth calendar marking days: the copy is refused with the notice and nothing else.
    QList<document::Layer> calendars = several(7, LayerKind::calendar, "marks", "M");
    calendars << holding(LayerKind::group, "G", {named(LayerKind::calendar, "M7", "marks")});
    const QSharedPointer<VisualEditorModel> full = opened(calendars);
    // Something other than G is selected first, so the check below can show that a refused copy
    // leaves the selection alone.
    full->select(Selection::layer("M0"), false);
    full->duplicateLayer("G");
    // Seven calendars and the group make eight top-level layers; a copy of G would have been the
    // ninth.
    EXPECT_EQ(full->document().layers.size(), 8);
    // A refusal is told through the notice, while message() stays empty because nothing was added.
    EXPECT_EQ(full->notice(), calendarMessage);
    EXPECT_EQ(full->selection(), Selection::layer("M0"));
    EXPECT_FALSE(full->message());
}

TEST_F(LayerOperations, DeletingSaysWhatElseWent) {
    // Builds a shape whose tap opens a page of container K. Deleting K leaves such taps without a
    // target, and the message counts them: two buttons give "2 taps … do nothing", one gives "1
    // tap … does nothing".
    const auto tapTo = [](const QString& id, const QString& page) {
        document::Layer button = layerOf(LayerKind::shape, id);
        button.tap = document::Tap{document::TapKind::page, QStringLiteral("K"), page, std::nullopt, std::nullopt};
        return button;
    };
    document::Layer pages3 = holding(LayerKind::container, "K", {layerOf(LayerKind::page, "P1"),
                                                                 layerOf(LayerKind::page, "P2"),
                                                                 layerOf(LayerKind::page, "P3")});
    pages3.name = QStringLiteral("Deck");
    // A group inside a list row, so that deleting "rt" tests a part two levels below the list.
    document::Layer row = holding(LayerKind::group, "RG", {namedText("rt", "Row title")});
    document::Layer list = holding(LayerKind::list, "L", {row, namedText("r1", "Plain")});
    document::Layer photo = layerOf(LayerKind::image, "ph");
    photo.binding = document::DataBinding{};
    photo.binding->field = QStringLiteral("photos");
    photo.binding->photo = document::PhotoPick{QStringLiteral("trip"), {}, {}, {}, {}};
    // The second picture shares the set "trip". While it remains, deleting the first one leaves
    // the set in use and no message is due.
    document::Layer other = photo;
    other.id = QStringLiteral("ph2");
    document::PhotoSet trip;
    trip.id = QStringLiteral("trip");
    trip.name = QStringLiteral("Trip");

    const struct {
        const char* name;
        QList<document::Layer> layers;
        QString id;
        std::optional<QString> message;
        // After the deletion the direct parent is selected: "rt" selects the group RG and not the
        // list around it. A layer from the top level has no parent, so nothing is selected.
        std::optional<Selection> selection;
    } cases[] = {
        {"a container with pages and taps", {pages3, tapTo("b1", "P1"), tapTo("b2", "P2")}, "K",
         QStringLiteral("Removed “Deck” and its 3 pages. 2 taps on it now do nothing"), std::nullopt},
        {"a container with one tap", {pages3, tapTo("b1", "P1")}, "K",
         QStringLiteral("Removed “Deck” and its 3 pages. 1 tap on it now does nothing"), std::nullopt},
        {"an unnamed container with one page",
         {holding(LayerKind::container, "K", {layerOf(LayerKind::page, "P1")})}, "K",
         QStringLiteral("Removed “Container” and its page"), std::nullopt},
        {"a plain row part", {list}, "r1", QStringLiteral("Removed from your row and every copy"), Selection::layer("L")},
        {"a part of a row group", {list}, "rt", QStringLiteral("Removed from your row and every copy"),
         Selection::layer("RG")},
        {"the last layer showing a set", {photo}, "ph",
         QStringLiteral("“Trip” stays in Photo sets: add a photo from it there, or from Add › Photo set"),
         std::nullopt},
        {"a set another layer still shows", {photo, other}, "ph", std::nullopt, std::nullopt},
        {"a layer in a group", {holding(LayerKind::group, "G", {namedText("T", "T")})}, "T", std::nullopt,
         Selection::layer("G")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        VisualWidgetDocument document = documentWith(each.layers);
        // Every case carries the set, also those without a picture, so the check at the end of the
        // loop shows that no deletion takes a photo set along.
        document.photoSets = {trip};
        const QSharedPointer<VisualEditorModel> model = opened(document);
        model->deleteLayer(each.id);
        // The lookup reaches nested layers, so this also holds for parts of rows and groups.
        EXPECT_FALSE(document::layerWithID(each.id, model->document().layers));
        EXPECT_EQ(messageText(*model), each.message);
        EXPECT_EQ(model->selection(), each.selection);
        // Removing a container with its pages is one undo step, however many layers go with it.
        EXPECT_EQ(model->undoStack().size(), 1);
        EXPECT_EQ(model->document().photoSets, QList{trip});
    }

    // The group is selected without the inspector; nothing at all for an id no layer has.
    const QSharedPointer<VisualEditorModel> model = opened({holding(LayerKind::group, "G", {namedText("T", "T")})});
    model->deleteLayer("T");
    EXPECT_TRUE(model->path().isEmpty());
    // The undo stack stays at the one entry from deleting T, and T itself left no message because
    // it sat in a plain group.
    model->deleteLayer("gone");
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_FALSE(model->message());
}

// Later in the list means further in front. A forward step from a, b, c, d passes b, which is
// clear of a, and ends after c, which overlaps a by 10 × 10 points: b, c, a, d. Backward works the
// same way towards the start of the list.
TEST_F(LayerOperations, ArrangingAmongFreeSiblingsPassesTheFirstThatOverlaps) {
    // a at the left overlaps c; b lies apart; d lies apart; e is hidden over a; w is the whole widget.
    document::Layer hidden = namedText("e", "Ghost");
    hidden.hidden = true;
    document::Layer whole = holding(LayerKind::container, "w", {layerOf(LayerKind::page, "wp")});
    whole.whole = true;
    // The frame named "edge" starts at 39.6 while a ends at 40. This overlap of 0.4 points is too
    // small to count, so a goes on to c. Layers "x" and "w" have no frame here.
    const QList<Renderer::LayerFrame> frames{layerFrame("a", 0, 0, 40, 40), layerFrame("b", 100, 0, 40, 40),
                                             layerFrame("c", 30, 30, 40, 40), layerFrame("d", 200, 0, 40, 40),
                                             layerFrame("e", 0, 0, 40, 40), layerFrame("edge", 39.6, 0, 40, 40)};
    // The name is the id in capitals, so a message such as "In front of “C”" shows which sibling
    // was meant.
    const auto textNamed = [](const char* id) { return namedText(QString::fromLatin1(id), QString::fromLatin1(id).toUpper()); };

    const struct {
        const char* name;
        QList<document::Layer> layers;
        QString id;
        // True moves the layer towards the end of the list, which is the front; false moves it
        // towards the start.
        bool forward;
        // True ignores overlaps and goes all the way, with a message that names no sibling.
        bool toEnd;
        // The full order afterwards. When no sibling overlaps, a forward step goes to the end and
        // names the last one passed: a, b, d becomes b, d, a with "In front of “D”". An undrawn
        // layer has no frame to compare, so it passes just one sibling.
        QStringList order;
        // Nothing here means the call changed nothing. With b, a, w only the whole-widget
        // container lies ahead, so a counts as already in front.
        std::optional<QString> message;
    } cases[] = {
        {"forward past the first overlap", {textNamed("a"), textNamed("b"), textNamed("c"), textNamed("d")}, "a",
         true, false, {"b", "c", "a", "d"}, QStringLiteral("In front of “C”")},
        {"forward with no overlap goes last", {textNamed("a"), textNamed("b"), textNamed("d")}, "a", true, false,
         {"b", "d", "a"}, QStringLiteral("In front of “D”")},
        {"a hidden sibling never stops a step", {textNamed("a"), hidden, textNamed("c"), textNamed("d")}, "a", true,
         false, {"e", "c", "a", "d"}, QStringLiteral("In front of “C”")},
        {"touching by half a point is no overlap", {textNamed("a"), textNamed("edge"), textNamed("c")}, "a", true,
         false, {"edge", "c", "a"}, QStringLiteral("In front of “C”")},
        {"backward past the first overlap", {textNamed("d"), textNamed("c"), textNamed("b"), textNamed("a")}, "a",
         false, false, {"d", "a", "c", "b"}, QStringLiteral("Behind “C”")},
        {"to the front", {textNamed("a"), textNamed("b"), textNamed("c"), textNamed("d")}, "a", true, true,
         {"b", "c", "d", "a"}, QStringLiteral("At the front")},
        {"to the back", {textNamed("b"), textNamed("c"), textNamed("a")}, "a", false, true, {"a", "b", "c"},
         QStringLiteral("At the back")},
        {"the whole widget is stepped over and never named", {textNamed("a"), whole, textNamed("b")}, "a", true,
         false, {"w", "b", "a"}, QStringLiteral("In front of “B”")},
        {"already in front", {textNamed("b"), textNamed("a"), whole}, "a", true, false, {"b", "a", "w"},
         std::nullopt},
        {"already at the back", {textNamed("a"), textNamed("b")}, "a", false, true, {"a", "b"}, std::nullopt},
        {"an undrawn layer steps once", {textNamed("x"), textNamed("b"), textNamed("d")}, "x", true, false,
         {"b", "x", "d"}, QStringLiteral("In front of “B”")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QSharedPointer<VisualEditorModel> model = opened(each.layers);
        // The same frames serve all cases, so they include ids that the case's document does not
        // contain.
        model->setPreview(drawnAt(QSizeF(300, 150), frames));
        model->arrange(each.id, each.forward, each.toEnd);
        EXPECT_EQ(layerIDs(model->document().layers), each.order);
        EXPECT_EQ(messageText(*model), each.message);
        // A move that changes the order adds one undo entry; a case without a message must add
        // none.
        EXPECT_EQ(model->undoStack().size(), each.message ? 1 : 0);
    }
}

// In a stacked group or a list the order of the children is their position on screen, so a step
// means one place and overlaps play no part.
TEST_F(LayerOperations, ArrangingInLineMovesOnePlaceAndSaysNothing) {
    document::Layer stacked = holding(LayerKind::group, "G", {namedText("a", "A"), namedText("b", "B"),
                                                              namedText("c", "C")});
    stacked.arrangement = document::Arrangement{document::Arrange::stacked, 4, {}, {}, {}};
    document::Layer list = holding(LayerKind::list, "L", {namedText("r1", "R1"), namedText("r2", "R2")});
    // All three frames coincide on purpose: in a stacked group even a full overlap must not bring
    // up the message for free layers.
    const QList<Renderer::LayerFrame> frames{layerFrame("a", 0, 0, 40, 40), layerFrame("b", 0, 0, 40, 40),
                                             layerFrame("c", 0, 0, 40, 40)};
    const QSharedPointer<VisualEditorModel> model = opened({stacked, list});
    model->setPreview(drawnAt(QSizeF(300, 150), frames));
    model->arrange("a", true, false);
    EXPECT_EQ(layerIDs(document::childrenOfLayer(model->document(), QStringLiteral("G"))), (QStringList{"b", "a", "c"}));
    // The list is now b, a, c; going to the end puts a last.
    model->arrange("a", true, true);
    EXPECT_EQ(layerIDs(document::childrenOfLayer(model->document(), QStringLiteral("G"))), (QStringList{"b", "c", "a"}));
    // The preview has no frames for the list's rows, and the step still works because it depends
    // on the order alone.
    model->arrange("r2", false, false);
    EXPECT_EQ(layerIDs(document::childrenOfLayer(model->document(), QStringLiteral("L"))), (QStringList{"r2", "r1"}));
    EXPECT_FALSE(model->message());
    // Three moves, three undo entries, although none of them had a message.
    EXPECT_EQ(model->undoStack().size(), 3);

    // An overlapping group is free.
    stacked.arrangement->arrange = document::Arrange::overlap;
    const QSharedPointer<VisualEditorModel> overlap = opened({stacked});
    overlap->setPreview(drawnAt(QSizeF(300, 150), frames));
    // Same layers and frames as before. Only the arrangement has changed, and now the step reports
    // the sibling it passed.
    overlap->arrange("a", true, false);
    EXPECT_EQ(messageText(*overlap), QStringLiteral("In front of “B”"));
}
