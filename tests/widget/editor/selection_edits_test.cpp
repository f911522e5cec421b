// Selection edits and picture staging: names trimmed or removed, the fixed changes of layers
// and page elements with their overrides kept only while they change something, the background
// paint for the appearance previewed, the symbol a target shows, staged pictures under the key
// of their bytes, and whether a layer shows a drawing.
#include "tests/widget/editor/transaction_fixtures.h"
#include "platform/foundation/hashes.h"
#include "widget/editor/operations/selection_changes.h"

#include <functional>

using document::LayerKind;
using editor::EditingLook;
using editor::Selection;
using editor::SymbolTarget;

namespace {

// The layer starts with a name, a fixed size, a glow and an outline, so each removal tested below
// has something to take away. Naming it "Old" again must count as no change.
document::Layer decorated(const QString& id) {
    document::Layer layer = layerOf(LayerKind::text, id);
    layer.name = QStringLiteral("Old");
    layer.style.size = 20;
    layer.style.effects.glow = document::Glow{};
    layer.style.effects.outline = document::Outline{};
    return layer;
}

// The element counterpart of decorated. It leaves the name unset, so naming the element is a real
// change, while its size, glow and outline give the removals something to clear.
document::ElementEdit decoratedElement() {
    document::ElementEdit element;
    element.style.size = 20;
    element.style.effects.glow = document::Glow{};
    element.style.effects.outline = document::Outline{};
    return element;
}

// Reads the document afresh at each call and returns a copy, so call it after the edit to be
// checked. The id must exist, because value() is taken without a test.
document::Layer layerIn(const VisualEditorModel& model, const QString& id) {
    return document::layerWithID(id, model.document().layers).value();
}

// The hex escape for 89 ends at P, which is no hex digit. The bytes need not form a real picture,
// because the staging test compares only keys and encoded text.
const QByteArray pngBytes = QByteArrayLiteral("\x89PNG\r\n\x1a\nfake picture bytes");

}  // namespace

class SelectionEdits : public EditingModel {};

// Going through setText, surrounding whitespace is cut and a blank result stores no name at all. "
// \n\t " therefore turns "Old" into std::nullopt with one undo entry, while a blank name for an
// element without an override creates neither an override nor an entry.
TEST_F(SelectionEdits, TextsNameTheSelectionTrimmed) {
    const struct {
        const char* name;
        Selection selection;
        QString text;
        // What layer A is called afterwards. It stays "Old" in the element and background cases,
        // which shows that the text reached no other target.
        std::optional<QString> layerName;
        bool override;
        qsizetype entries;
    } cases[] = {
        {"a word between spaces", Selection::layer("A"), QStringLiteral("  Title \n"), QStringLiteral("Title"), false, 1},
        {"only spaces and line breaks", Selection::layer("A"), QStringLiteral(" \n\t "), std::nullopt, false, 1},
        {"the same name", Selection::layer("A"), QStringLiteral("Old"), QStringLiteral("Old"), false, 0},
        {"an element", Selection::element("#head"), QStringLiteral(" Head "), QStringLiteral("Old"), true, 1},
        {"an element left unnamed", Selection::element("#head"), QStringLiteral("   "), QStringLiteral("Old"), false, 0},
        {"the background", Selection::background(), QStringLiteral("Nope"), QStringLiteral("Old"), false, 0},
    };
    // Every case opens its own model, so the undo count belongs to that one call and no earlier
    // name carries over.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QSharedPointer<VisualEditorModel> model = opened({decorated("A")});
        model->setText(each.selection, each.text);
        EXPECT_EQ(layerIn(*model, "A").name, each.layerName);
        EXPECT_EQ(model->document().overrides.contains("#head"), each.override);
        EXPECT_EQ(model->undoStack().size(), each.entries);
    }
    // The table checks only that an override exists. This part uses the other entry point,
    // renameSelection, and checks the text stored in the override.
    const QSharedPointer<VisualEditorModel> model = opened({decorated("A")});
    model->renameSelection(Selection::element("#head"), QStringLiteral("Head"));
    EXPECT_EQ(model->document().overrides.value("#head").name, QStringLiteral("Head"));
}

// Each case pairs an edit with a check on the resulting document. The edit must report true and
// leave exactly one undo entry, so a change that has no effect on the shared starting document
// does not belong in this table.
TEST_F(SelectionEdits, FixedChangesOfLayersAndElements) {
    using Check = std::function<void(const VisualEditorModel&)>;
    using Apply = std::function<bool(VisualEditorModel&)>;
    // The inner lambda captures the change by value because it is stored in the table and runs
    // long after onLayer has returned. A reference to the parameter would dangle.
    const auto onLayer = [](document::LayerChange change) {
        return [change](VisualEditorModel& model) { return model.editLayer("A", std::nullopt, change); };
    };
    // Works like onLayer, but the change goes through editElement to the override of "#e", so the
    // same table can run both kinds.
    const auto onElement = [](VisualEditorModel::ElementChange change) {
        return [change](VisualEditorModel& model) { return model.editElement("#e", std::nullopt, change); };
    };
    // Returns the style by value, since value() hands out a temporary edit. The checks below
    // capture this lambda by reference, so the table must not outlive the test body.
    const auto elementStyle = [](const VisualEditorModel& model) { return model.document().overrides.value("#e").style; };
    const struct {
        const char* name;
        Apply apply;
        Check check;
    } cases[] = {
        {"a layer's name", onLayer(editor::layerNameChange(QStringLiteral("New"))),
         [](const VisualEditorModel& model) { EXPECT_EQ(layerIn(model, "A").name, QStringLiteral("New")); }},
        {"a layer's empty name", onLayer(editor::layerNameChange(QString())),
         [](const VisualEditorModel& model) { EXPECT_FALSE(layerIn(model, "A").name); }},
        {"hiding a layer", onLayer(document::layerHiddenToggle),
         [](const VisualEditorModel& model) { EXPECT_TRUE(layerIn(model, "A").hidden); }},
        {"a layer's automatic text size", onLayer(document::layerAutoTextSize),
         [](const VisualEditorModel& model) { EXPECT_FALSE(layerIn(model, "A").style.size); }},
        {"a layer's glow", onLayer(document::layerGlowRemoval),
         [](const VisualEditorModel& model) {
             EXPECT_FALSE(layerIn(model, "A").style.effects.glow);
             // Removing one effect must leave its neighbour alone, so the outline set by decorated
             // is checked too.
             EXPECT_TRUE(layerIn(model, "A").style.effects.outline);
         }},
        {"a layer's outline", onLayer(document::layerOutlineRemoval),
         [](const VisualEditorModel& model) { EXPECT_FALSE(layerIn(model, "A").style.effects.outline); }},
        {"an element's name", onElement(editor::elementNameChange(QStringLiteral("Head"))),
         [](const VisualEditorModel& model) { EXPECT_EQ(model.document().overrides.value("#e").name, QStringLiteral("Head")); }},
        {"hiding an element", onElement(editor::elementHiddenToggle()),
         [](const VisualEditorModel& model) { EXPECT_TRUE(model.document().overrides.value("#e").hidden); }},
        {"an element's automatic text size", onElement(editor::elementAutoTextSize()),
         [&](const VisualEditorModel& model) { EXPECT_FALSE(elementStyle(model).size); }},
        {"an element's glow", onElement(editor::elementGlowRemoval()),
         [&](const VisualEditorModel& model) {
             EXPECT_FALSE(elementStyle(model).effects.glow);
             // Besides showing that the outline survives, this shows that the override itself is
             // still there: value() on an absent key would return a default edit.
             EXPECT_TRUE(elementStyle(model).effects.outline);
         }},
        {"an element's outline", onElement(editor::elementOutlineRemoval()),
         [&](const VisualEditorModel& model) { EXPECT_FALSE(elementStyle(model).effects.outline); }},
        {"an element's reset, looks and all",
         [](VisualEditorModel& model) { return model.edit(std::nullopt, editor::elementReset("#e")); },
         [](const VisualEditorModel& model) { EXPECT_FALSE(model.document().overrides.contains("#e")); }},
    };
    // A look on the override gives the reset case more than plain style to remove. The reset must
    // drop the whole "#e" entry, not just clear its fields.
    document::Look look;
    look.id = QStringLiteral("look");
    look.change.hidden = true;
    // One document carries both layer A and the override "#e", so layer cases and element cases
    // start from the same state.
    VisualWidgetDocument document = documentWith({decorated("A")});
    document.overrides.insert("#e", decoratedElement());
    document.overrides["#e"].looks = {look};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case gets a new model of the untouched document, so removals do not add up from one
        // case to the next.
        const QSharedPointer<VisualEditorModel> model = opened(document);
        EXPECT_TRUE(each.apply(*model));
        EXPECT_EQ(model->undoStack().size(), 1);
        each.check(*model);
    }
}

// The first toggle creates an override that hides the element. The second brings it back to the
// default, and the entry disappears instead of staying as an empty edit.
TEST_F(SelectionEdits, AnElementBackToThePagesOwnLookKeepsNoOverride) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<document::Layer>{});
    ASSERT_TRUE(model->editElement("#e", std::nullopt, editor::elementHiddenToggle()));
    ASSERT_TRUE(model->editElement("#e", std::nullopt, editor::elementHiddenToggle()));
    EXPECT_FALSE(model->document().overrides.contains("#e"));
    // Dropping the override does not erase history: the two toggles remain two separate undo
    // steps.
    EXPECT_EQ(model->undoStack().size(), 2);
}

// The previewed appearance decides which field takes the paint. In light, an existing light fill
// is replaced: {white, white} with red gives {white, red}. Without a light fill, red goes to the
// first field. In dark, red goes to the first field and the light fill stays.
TEST_F(SelectionEdits, TheBackgroundPaintFollowsTheAppearancePreviewed) {
    const document::Paint red = document::Paint::solid(QStringLiteral("#FF0000"));
    const document::Paint white = document::Paint::solid(QStringLiteral("#FFFFFF"));
    const struct {
        const char* name;
        QString appearance;
        std::optional<document::Paint> lightFill;
        // No paint means clearing. In light, {white, white} then becomes {white, none}.
        std::optional<document::Paint> paint;
        document::Background expected;
    } cases[] = {
        {"light with a light fill", QStringLiteral("light"), white, red, document::Background{white, red, false}},
        {"light without a light fill", QStringLiteral("light"), std::nullopt, red,
         document::Background{red, std::nullopt, false}},
        {"dark with a light fill", QStringLiteral("dark"), white, red, document::Background{red, white, false}},
        {"clearing the light fill", QStringLiteral("light"), white, std::nullopt,
         document::Background{white, std::nullopt, false}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QSharedPointer<VisualEditorModel> model = opened(QList<document::Layer>{});
        model->setAppearance(each.appearance);
        // The first field starts white in every case, so a red one shows at once where the paint
        // went. The call changes this local value in place.
        document::Background background{white, each.lightFill, false};
        model->setBackgroundPaint(background, each.paint);
        EXPECT_EQ(background, each.expected);
    }
}

// A layer answers with its own symbol, and an element with that of its open look before its base
// one. Targets that have no symbol yet, or do not exist, give std::nullopt.
TEST_F(SelectionEdits, TheSymbolATargetShows) {
    const document::Symbol star{QStringLiteral("star.fill"), document::FontWeight::bold};
    const document::Symbol moon{QStringLiteral("moon"), document::FontWeight::regular};
    document::Layer icon = layerOf(LayerKind::icon, "I");
    icon.symbol = star;
    document::Look look;
    look.id = QStringLiteral("night");
    look.change.symbol = moon;
    VisualWidgetDocument document = documentWith({icon});
    document.overrides.insert("#e", document::ElementEdit{});
    // The base symbol differs from the look's moon, so the element case can tell which of the two
    // was read.
    document.overrides["#e"].symbol = star;
    document.overrides["#e"].looks = {look};
    const QSharedPointer<VisualEditorModel> model = opened(document);
    model->setEditingLook(EditingLook{Selection::element("#e"), QStringLiteral("night")});

    const struct {
        const char* name;
        SymbolTarget target;
        std::optional<document::Symbol> symbol;
    } cases[] = {
        {"an icon", SymbolTarget::icon("I"), star},
        {"a layer's leading symbol", SymbolTarget::leading(Selection::layer("I")), star},
        {"an element under its look", SymbolTarget::leading(Selection::element("#e")), moon},
        {"the background", SymbolTarget::leading(Selection::background()), std::nullopt},
        {"a new icon", SymbolTarget::newIcon(), std::nullopt},
        {"a missing layer", SymbolTarget::icon("gone"), std::nullopt},
    };
    // All cases share one model, so asking for a symbol must not close the look: the element case
    // comes after two other queries.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(model->currentSymbol(each.target), each.symbol);
    }
}

// Staging returns a key made from the bytes and keeps the data URL beside the document. Bytes
// already staged, or already in the document, give their key again without a second copy.
TEST_F(SelectionEdits, PicturesAreStagedOnceUnderTheKeyOfTheirBytes) {
    VisualWidgetDocument document = documentWith({});
    const QByteArray held = QByteArrayLiteral("already held");
    // Built by hand in the form the model uses, with the hash as key and a base64 data URL as
    // value, so the model can recognise these bytes later.
    document.photos.insert(shortHash(held), QStringLiteral("data:image/png;base64,") + QString::fromLatin1(held.toBase64()));
    const QSharedPointer<VisualEditorModel> model = opened(document);

    const QString key = model->imageDataURL(pngBytes, true);
    EXPECT_EQ(key, shortHash(pngBytes));
    EXPECT_EQ(key.size(), 16);
    EXPECT_EQ(model->imageDataURL(pngBytes, true), key);
    EXPECT_EQ(model->stagedPhotos().size(), 1);
    EXPECT_EQ(model->stagedPhotos().value(key), QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes.toBase64()));

    // 3000 bytes become 4000 base64 characters, long enough for an encoder that wraps lines to
    // show it. The data URL must stay on one line. The type comes from the false argument, as
    // these bytes are no JPEG.
    const QByteArray jpeg(3000, 'j');
    const QString jpegKey = model->imageDataURL(jpeg, false);
    EXPECT_TRUE(model->stagedPhotos().value(jpegKey).startsWith(QLatin1String("data:image/jpeg;base64,")));
    EXPECT_FALSE(model->stagedPhotos().value(jpegKey).contains(QLatin1Char('\n')));

    EXPECT_EQ(model->imageDataURL(held, true), shortHash(held));
    EXPECT_FALSE(model->stagedPhotos().contains(shortHash(held)));

    // The é is one UTF-16 unit but two bytes in UTF-8, so hashing or encoding the text in another
    // form would give a different key and value.
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>é</text></svg>");
    const QString svgKey = model->svgDataURL(svg);
    EXPECT_EQ(svgKey, shortHash(svg.toUtf8()));
    EXPECT_EQ(model->stagedPhotos().value(svgKey),
              QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toUtf8().toBase64()));

    // Staging changes no document; the next edit takes the pictures in.
    EXPECT_EQ(model->document(), document);
    // An edit without any change of its own still succeeds here, because the staged pictures are
    // taken in.
    ASSERT_TRUE(model->edit(std::nullopt, {}));
    EXPECT_EQ(model->document().photos.value(svgKey), model->stagedPhotos().value(svgKey));
    // One picture held from the start plus the staged PNG, JPEG and SVG makes four. The repeated
    // PNG and the repeated held bytes add nothing.
    EXPECT_EQ(model->document().photos.size(), 4);
}

// The answer depends on the data URL found under the layer's photo key in the document's photos.
// An SVG type gives true; another type, an unknown key or no key gives false.
TEST_F(SelectionEdits, ALayerShowsADrawingOnlyForAnSVGPictureOfTheDocument) {
    VisualWidgetDocument document = documentWith({});
    document.photos.insert("drawing", QStringLiteral("data:image/svg+xml;base64,PHN2Zy8+"));
    document.photos.insert("photo", QStringLiteral("data:image/jpeg;base64,/9j/"));
    const QSharedPointer<VisualEditorModel> model = opened(document);
    // No edit follows, so this key exists only among the staged pictures and must not count as a
    // picture of the document.
    const QString staged = model->svgDataURL(QStringLiteral("<svg/>!"));
    // The layer is never added to the document, so showsDrawing has to work from the layer it is
    // given.
    const auto picture = [](std::optional<QString> key) {
        document::Layer layer = layerOf(LayerKind::image, "P");
        layer.photo = std::move(key);
        return layer;
    };
    const struct {
        const char* name;
        std::optional<QString> key;
        bool drawing;
    } cases[] = {
        {"an SVG picture", QStringLiteral("drawing"), true},
        {"a JPEG picture", QStringLiteral("photo"), false},
        {"a key the document lacks", QStringLiteral("missing"), false},
        {"a staged drawing", staged, false},
        {"no picture", std::nullopt, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(model->showsDrawing(picture(each.key)), each.drawing);
    }
}
