// The trays' changes: every style change on a layer and on a page element, with and without a
// look being edited, and the changes of an element's own fields.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/model/placement.h"
#include "widget/editor/edits/tray_changes.h"

using editor::EditingLook;
using editor::Selection;
using editor::StyleChange;
using document::Paint;
using document::Style;

namespace {

// Applies the trays' changes to known starting values and compares the whole result, so a change
// that touches one field too many fails as well. The editor functions only build a change; it
// takes effect when the model runs it through editLayerStyle or editElement, or when a test calls
// it on a Style directly. The tables hold a start and an expected value per row, and the loops run
// each row on the plain edit and again with a look open. To reach a look, the tests select its
// owner and open the look before they edit.
const QString dark = QStringLiteral("dark");
// Shared by the looks in the document and the EditingLook that opens them, so the two ids cannot
// drift apart.
const QString lookID = QStringLiteral("look");

// Starts from a default Style, so a row names only the fields that differ and every other field is
// expected to be unset.
Style styleWith(const std::function<void(Style&)>& set) {
    Style style;
    set(style);
    return style;
}

// The change is run up to four times, on a layer and on an element, each with and without a look,
// so it must not use up anything it has captured.
struct StyleCase {
    const char* name;
    StyleChange change;
    Style start;
    Style expected;
};

// The lambdas may capture the local values by reference because styleWith calls them at once; the
// finished list holds plain styles and changes.
QList<StyleCase> styleCases() {
    const Paint red = Paint::solid(QStringLiteral("#FF0000"));
    // The angle of 45 differs from the 120 a new gradient gets, so a kept gradient can be told
    // from a fresh one.
    const Paint redToBlue{QStringLiteral("#FF0000"), QStringLiteral("#0000FF"), 45};
    // The shadow to start from when the style has none: blur 9 then gives the strong preset with 9
    // in place of 4. A style with a shadow of its own must take nothing from it, which is why the
    // distance and direction rows stay soft and without a blur.
    const document::Shadow handed{document::ShadowPreset::strong, 4, std::nullopt, std::nullopt, std::nullopt};
    const Style none;
    const Style redStyle = styleWith([&](Style& s) { s.color = red; });
    const Style gradient = styleWith([&](Style& s) { s.color = redToBlue; });
    // Neither italic nor any axis is set, so the italic and axis rows each show a single added
    // value.
    const Style google =
        styleWith([](Style& s) { s.googleFont = GoogleFontSelection{QStringLiteral("Inter"), false, {}}; });
    // A default shadow; the rows starting from it expect the soft preset with everything else
    // unset.
    const Style soft = styleWith([](Style& s) { s.effects.shadow = document::Shadow{}; });
    // The strength of 0.2 differs from the 0.6 of a new glow, so the row that only changes the
    // colour shows whether the strength was kept.
    const Style glow = styleWith([](Style& s) { s.effects.glow = document::Glow{QStringLiteral("#111111"), 0.2}; });
    // In the same way the thickness of 3 stands apart from the 1.5 of a new outline.
    const Style outline =
        styleWith([](Style& s) { s.effects.outline = document::Outline{QStringLiteral("#111111"), 3}; });
    // A fill alone, without a light fill or frost. Clearing the fill leaves nothing worth keeping,
    // so the whole background is expected to go.
    const Style filled = styleWith([&](Style& s) { s.background = document::Background{red, std::nullopt, false}; });
    // Frost alone still counts as a background, so clearing the fill of a frosted one ends here
    // and not at an empty style.
    const Style frosted = styleWith([](Style& s) { s.background = document::Background{std::nullopt, std::nullopt, true}; });
    // Both values are set so that resetting one shows that the other survives.
    const Style rotated = styleWith([](Style& s) {
        s.rotation = 15;
        s.opacity = 0.5;
    });
    // The ruler's position counts along this list: 1.6 is nearest to index 2 and gives bold, where
    // cutting off the fraction would give regular.
    const QList<document::FontWeight> weights{document::FontWeight::light, document::FontWeight::regular,
                                              document::FontWeight::bold};

    // A value that equals doing nothing is expected as unset and not as a number: opacity 100,
    // rotation 0, the shadow preset none and the calendar's leading alignment. Percentages are
    // stored as fractions, so 40 becomes 0.4 and a glow of 80 becomes 0.8. A text size of your own
    // lands on a half step, 17.3 becoming 17.5, but only when no size is set yet; 30 stays 30.
    return {
        {"clearing the colour", editor::colorChange(dark, std::nullopt), redStyle, none},
        {"a swatch", editor::colorChange(dark, red), none, redStyle},
        {"gradient on", editor::gradientOnChange(dark), redStyle,
         styleWith([](Style& s) { s.color = Paint{QStringLiteral("#FF8A3D"), QStringLiteral("#FF3D7F"), 120}; })},
        {"gradient on over a gradient", editor::gradientOnChange(dark), gradient, gradient},
        {"a start colour keeps the gradient",
         editor::gradientStartChange(dark, QStringLiteral("#00FF00"), QStringLiteral("#123456")), gradient,
         styleWith([](Style& s) { s.color = Paint{QStringLiteral("#00FF00"), QStringLiteral("#0000FF"), 45}; })},
        {"a start colour makes a gradient",
         editor::gradientStartChange(dark, QStringLiteral("#00FF00"), QStringLiteral("#123456")), redStyle,
         styleWith([](Style& s) { s.color = Paint{QStringLiteral("#00FF00"), QStringLiteral("#123456"), 120}; })},
        {"light colour on copies the colour", editor::separateLightColorChange(true), redStyle,
         styleWith([&](Style& s) {
             s.color = red;
             // The light colour begins as a copy, so switching it on does not change what is
             // drawn. Without a colour to copy, the next row expects a fixed dark one and leaves
             // the main colour unset.
             s.lightColor = red;
         })},
        {"light colour on without a colour", editor::separateLightColorChange(true), none,
         styleWith([](Style& s) { s.lightColor = Paint::solid(QStringLiteral("#1C1C1E")); })},
        {"light colour off", editor::separateLightColorChange(false),
         styleWith([&](Style& s) { s.lightColor = red; }), none},
        {"a Google font", editor::googleFontChange(GoogleFontSelection{QStringLiteral("Lora"), true, {}}),
         styleWith([](Style& s) { s.font = document::FontStyle::mono; }),
         styleWith([](Style& s) { s.googleFont = GoogleFontSelection{QStringLiteral("Lora"), true, {}}; })},
        {"a font style", editor::fontStyleChange(document::FontStyle::rounded), google,
         styleWith([](Style& s) { s.font = document::FontStyle::rounded; })},
        {"italic with a Google font", editor::italicChange(true), google, styleWith([](Style& s) {
             // Italic is a field of the Google font selection, so the row without such a font
             // expects no change at all.
             s.googleFont = GoogleFontSelection{QStringLiteral("Inter"), true, {}};
         })},
        {"italic without one", editor::italicChange(true), none, none},
        {"a font axis", editor::fontAxisChange(QStringLiteral("wght"), 650), google, styleWith([](Style& s) {
             // The value is stored under its axis tag inside the Google font; the family and the
             // italic flag stay as they were.
             s.googleFont = GoogleFontSelection{QStringLiteral("Inter"), false, {{QStringLiteral("wght"), 650}}};
         })},
        {"a font axis without a Google font", editor::fontAxisChange(QStringLiteral("wght"), 650), none, none},
        {"the weight ruler", editor::weightRulerChange(1.6, weights), none,
         styleWith([](Style& s) { s.weight = document::FontWeight::bold; })},
        {"a weight", editor::weightChange(document::FontWeight::black), none,
         styleWith([](Style& s) { s.weight = document::FontWeight::black; })},
        {"an alignment", editor::alignmentChange(document::TextAlignment::leading), none,
         styleWith([](Style& s) { s.alignment = document::TextAlignment::leading; })},
        {"the calendar's leading", editor::calendarAlignmentChange(document::TextAlignment::leading),
         styleWith([](Style& s) { s.alignment = document::TextAlignment::center; }), none},
        {"the calendar's trailing", editor::calendarAlignmentChange(document::TextAlignment::trailing), none,
         styleWith([](Style& s) { s.alignment = document::TextAlignment::trailing; })},
        {"a size", editor::textSizeChange(22), none, styleWith([](Style& s) { s.size = 22; })},
        {"as big as suits the box", editor::textSizeChange(std::nullopt), styleWith([](Style& s) { s.size = 22; }),
         none},
        {"your own size", editor::ownTextSizeChange(17.3), none, styleWith([](Style& s) { s.size = 17.5; })},
        {"your own size keeps a size", editor::ownTextSizeChange(17.3), styleWith([](Style& s) { s.size = 30; }),
         styleWith([](Style& s) { s.size = 30; })},
        {"a shadow preset", editor::shadowPresetChange(document::ShadowPreset::lifted),
         styleWith([](Style& s) { s.effects.shadow = document::Shadow{document::ShadowPreset::soft, 3, 2, 1, {}}; }),
         styleWith([](Style& s) { s.effects.shadow = document::Shadow{document::ShadowPreset::lifted, {}, {}, {}, {}}; })},
        {"the preset none", editor::shadowPresetChange(document::ShadowPreset::none), soft, none},
        {"blur without a shadow", editor::shadowValueChange(editor::ShadowValue::blur, 9, handed), none,
         styleWith([](Style& s) { s.effects.shadow = document::Shadow{document::ShadowPreset::strong, 9, {}, {}, {}}; })},
        {"distance", editor::shadowValueChange(editor::ShadowValue::distance, 5, handed), soft,
         styleWith([](Style& s) { s.effects.shadow = document::Shadow{document::ShadowPreset::soft, {}, 5, {}, {}}; })},
        {"direction", editor::shadowValueChange(editor::ShadowValue::direction, 270, handed), soft,
         styleWith([](Style& s) { s.effects.shadow = document::Shadow{document::ShadowPreset::soft, {}, {}, 270, {}}; })},
        {"the automatic shadow colour", editor::shadowColorChange(QString()), soft,
         styleWith([](Style& s) { s.effects.shadow = document::Shadow{document::ShadowPreset::soft, {}, {}, {}, QString()}; })},
        {"a new glow", editor::glowColorChange(QStringLiteral("#FFFF00")), none,
         styleWith([](Style& s) { s.effects.glow = document::Glow{QStringLiteral("#FFFF00"), 0.6}; })},
        {"a glow keeps its strength", editor::glowColorChange(QStringLiteral("#FFFF00")), glow,
         styleWith([](Style& s) { s.effects.glow = document::Glow{QStringLiteral("#FFFF00"), 0.2}; })},
        {"glow strength", editor::glowStrengthChange(80), glow,
         styleWith([](Style& s) { s.effects.glow = document::Glow{QStringLiteral("#111111"), 0.8}; })},
        {"glow strength without a glow", editor::glowStrengthChange(80), none, none},
        {"a new outline", editor::outlineColorChange(QStringLiteral("#FFFF00")), none,
         styleWith([](Style& s) { s.effects.outline = document::Outline{QStringLiteral("#FFFF00"), 1.5}; })},
        {"an outline keeps its thickness", editor::outlineColorChange(QStringLiteral("#FFFF00")), outline,
         styleWith([](Style& s) { s.effects.outline = document::Outline{QStringLiteral("#FFFF00"), 3}; })},
        {"outline thickness", editor::outlineThicknessChange(6), outline,
         styleWith([](Style& s) { s.effects.outline = document::Outline{QStringLiteral("#111111"), 6}; })},
        {"outline thickness without one", editor::outlineThicknessChange(6), none, none},
        {"removing the glow", editor::removeGlowChange(), glow, none},
        {"removing the outline", editor::removeOutlineChange(), outline, none},
        {"opacity", editor::opacityChange(40), none, styleWith([](Style& s) { s.opacity = 0.4; })},
        {"opacity at 100", editor::opacityChange(100), rotated, styleWith([](Style& s) { s.rotation = 15; })},
        {"rotation", editor::rotationChange(-30), none, styleWith([](Style& s) { s.rotation = -30; })},
        {"rotation 0", editor::rotationChange(0), rotated, styleWith([](Style& s) { s.opacity = 0.5; })},
        {"corner radius", editor::cornerRadiusChange(12), none, styleWith([](Style& s) { s.cornerRadius = 12; })},
        {"padding", editor::paddingChange(8), none, styleWith([](Style& s) { s.padding = 8; })},
        {"a background colour", editor::backgroundFillChange(red), none, filled},
        {"clearing a plain background", editor::backgroundFillChange(std::nullopt), filled, none},
        {"clearing without a background", editor::backgroundFillChange(std::nullopt), none, none},
        {"clearing keeps a light fill", editor::backgroundFillChange(std::nullopt),
         styleWith([&](Style& s) { s.background = document::Background{red, red, false}; }),
         styleWith([&](Style& s) { s.background = document::Background{std::nullopt, red, false}; })},
        {"clearing a frosted background's fill", editor::backgroundFillChange(std::nullopt),
         styleWith([&](Style& s) { s.background = document::Background{red, std::nullopt, true}; }), frosted},
        {"frosted on", editor::frostedChange(true), none, styleWith([](Style& s) {
             s.background = document::Background{std::nullopt, std::nullopt, true};
             // Frost on a style without a radius also brings one of 10. The next row starts with 4
             // and must keep it.
             s.cornerRadius = 10;
         })},
        {"frosted on keeps corners", editor::frostedChange(true), styleWith([](Style& s) { s.cornerRadius = 4; }),
         styleWith([](Style& s) {
             s.background = document::Background{std::nullopt, std::nullopt, true};
             s.cornerRadius = 4;
         })},
        {"frosted off leaves nothing", editor::frostedChange(false), frosted, none},
        {"frosted off keeps a fill", editor::frostedChange(false),
         styleWith([&](Style& s) { s.background = document::Background{red, std::nullopt, true}; }), filled},
    };
}

// The look changes nothing yet, so whatever differs under it after an edit was put there by that
// edit.
document::Look emptyLook() {
    document::Look look;
    look.id = lookID;
    return look;
}

}  // namespace

// Gives the tray tests a suite name and takes everything else from the fixture.
class TrayChanges : public EditingModel {};

TEST_F(TrayChanges, EveryStyleChangeOnALayerAndAnElementWithAndWithoutALook) {
    for (const StyleCase& c : styleCases()) {
        // Both rounds expect the same shown style; what differs is where the model stores it.
        for (const bool underLook : {false, true}) {
            document::Layer layer = layerOf(document::LayerKind::text, "A");
            layer.style = c.start;
            // The look is there in both rounds but opened only in the second, so its mere presence
            // must not redirect an edit.
            layer.looks = {emptyLook()};
            VisualWidgetDocument document = documentWith({layer});
            document::ElementEdit element;
            element.style = c.start;
            element.looks = {emptyLook()};
            document.overrides.insert(QStringLiteral("#e"), element);
            // A model per row and round, so no edit is carried into the next comparison.
            const QSharedPointer<VisualEditorModel> model = opened(document);
            const Selection onLayer = Selection::layer("A");
            const Selection onElement = Selection::element("#e");

            if (underLook) {
                // The look belongs to this selection, so the selection is set first and the look
                // opened after it.
                model->setSelection(onLayer);
                model->setEditingLook(EditingLook{onLayer, lookID});
            }
            model->editLayerStyle("A", std::nullopt, c.change);
            // The shown style includes the open look. Rows that clear something test the most
            // here: with a red start, the look itself has to record that the colour is gone, since
            // the layer below keeps its red.
            EXPECT_EQ(model->shownStyle(onLayer), c.expected) << c.name << (underLook ? " under a look" : "");

            if (underLook) {
                // Moves the open look from the layer to the element; otherwise the next edit would
                // run while the layer's look is the one being edited.
                model->setSelection(onElement);
                model->setEditingLook(EditingLook{onElement, lookID});
            }
            // Wraps the same style change so that it works on the style inside an element's edit,
            // which lets one table serve both kinds of selection.
            model->editElement("#e", std::nullopt, editor::elementStyleChange(c.change));
            EXPECT_EQ(model->shownStyle(onElement), c.expected) << c.name << (underLook ? " under a look" : "");

            // Without a look the shown style is the stored one, so there is nothing more to
            // compare.
            if (!underLook)
                continue;
            // Under a look the edit's own style keeps all but opacity and rotation.
            Style own = c.start;
            // These two are written to the stored style even while a look is open. Opacity 40
            // therefore appears as 0.4 in the layer's own style, while a swatch picked under the
            // look leaves the own colour as it was.
            own.opacity = c.expected.opacity;
            own.rotation = c.expected.rotation;
            // Reads the stored edit and not the shown one, which is what separates a value in the
            // look from a value below it.
            EXPECT_EQ(model->elementEdit("#e").style, own) << c.name;
            EXPECT_EQ(document::layerWithID("A", model->document().layers)->style, own) << c.name;
        }
    }
}

// The light appearance writes the light colour only if the style has one and otherwise falls back
// to the main colour; the dark appearance writes the main colour.
TEST_F(TrayChanges, TheColourIsTheSlotTheAppearanceDraws) {
    const Paint red = Paint::solid(QStringLiteral("#FF0000"));
    const Paint white = Paint::solid(QStringLiteral("#FFFFFF"));
    const Paint blue = Paint::solid(QStringLiteral("#0000FF"));
    struct Case {
        const char* appearance;
        Style start;
        Style expected;
    };
    // In the rows with both colours the slot that is not drawn must keep its value, so writing to
    // both would fail.
    const Case cases[] = {
        {"light", styleWith([&](Style& s) { s.color = red; s.lightColor = white; }),
         styleWith([&](Style& s) { s.color = red; s.lightColor = blue; })},
        {"light", styleWith([&](Style& s) { s.color = red; }), styleWith([&](Style& s) { s.color = blue; })},
        {"dark", styleWith([&](Style& s) { s.color = red; s.lightColor = white; }),
         styleWith([&](Style& s) { s.color = blue; s.lightColor = white; })},
    };
    for (const Case& c : cases) {
        Style style = c.start;
        // The change is a plain function on a style, so it is called here without a model.
        editor::colorChange(QString::fromLatin1(c.appearance), blue)(style);
        EXPECT_EQ(style, c.expected) << c.appearance;
    }
    // The main colour is already a gradient but the light one is plain. If the change looked at
    // the wrong slot, it would find a gradient and leave white in place.
    Style gradientOverLight = styleWith([&](Style& s) {
        s.color = Paint{QStringLiteral("#000000"), QStringLiteral("#111111"), 30};
        s.lightColor = white;
    });
    editor::gradientOnChange(QStringLiteral("light"))(gradientOverLight);
    // The light slot gets the standard new gradient at 120 and takes nothing from the main
    // colour's 30.
    EXPECT_EQ(gradientOverLight.lightColor, (Paint{QStringLiteral("#FF8A3D"), QStringLiteral("#FF3D7F"), 120}));
}

TEST_F(TrayChanges, AnElementsOwnFields) {
    const document::DataBinding bound = document::DataBinding::make(QStringLiteral("health.stepCount"));
    // Stands for the values of the last refresh: the text shown for each binding.
    const QHash<document::DataBinding, QString> live{{bound, QStringLiteral("8,412")}};
    // Like styleWith, but for an element's edit: it begins with an empty one, so only the fields
    // named in a row are set.
    const auto editWith = [](const std::function<void(document::ElementEdit&)>& set) {
        document::ElementEdit edit;
        set(edit);
        return edit;
    };
    const document::ElementEdit none;
    // Has a binding and a text of its own at once, so a row shows what becomes of each. Going back
    // to the page's text removes both, while switching live data off drops the binding and
    // replaces "own".
    const document::ElementEdit boundEdit = editWith([&](auto& e) { e.binding = bound; e.text = QStringLiteral("own"); });
    struct Case {
        const char* name;
        editor::ElementChange change;
        document::ElementEdit start;
        document::ElementEdit expected;
    };
    // Switching live data off freezes the live value, "8,412", or the label if there is none yet;
    // without a binding the text is left alone. Typed text keeps its spaces and line breaks, but a
    // name is trimmed and one of spaces only is removed. A nudge of -1, -2 from the offset 1, 2
    // reaches zero and clears the offset, and an arrangement left without values is cleared too. A
    // size of 7.5 is stored as 8, and 2.4 is raised to 4.
    const Case cases[] = {
        {"typing", editor::elementTextChange(QStringLiteral(" Hi \n")), none,
         editWith([](auto& e) { e.text = QStringLiteral(" Hi \n"); })},
        {"the page's own text", editor::elementPageTextChange(), boundEdit, none},
        {"live data off with a live value", editor::elementLiveDataOffChange(live, QStringLiteral("label")),
         boundEdit, editWith([](auto& e) { e.text = QStringLiteral("8,412"); })},
        {"live data off before a refresh", editor::elementLiveDataOffChange({}, QStringLiteral("label")), boundEdit,
         editWith([](auto& e) { e.text = QStringLiteral("label"); })},
        {"live data off without a binding", editor::elementLiveDataOffChange(live, QStringLiteral("label")),
         editWith([](auto& e) { e.text = QStringLiteral("own"); }), editWith([](auto& e) { e.text = QStringLiteral("own"); })},
        {"live data off with nothing", editor::elementLiveDataOffChange(live, QString()), none,
         editWith([](auto& e) { e.text = QString(); })},
        {"removing the icon", editor::elementSymbolChange(std::nullopt),
         editWith([](auto& e) { e.symbol = document::Symbol{}; }), none},
        {"picking an icon keeps the weight", editor::elementPickIconChange(QStringLiteral("sun.max")),
         editWith([](auto& e) { e.symbol = document::Symbol{QStringLiteral("moon"), document::FontWeight::bold}; }),
         editWith([](auto& e) { e.symbol = document::Symbol{QStringLiteral("sun.max"), document::FontWeight::bold}; })},
        {"picking an icon", editor::elementPickIconChange(QStringLiteral("sun.max")), none,
         editWith([](auto& e) { e.symbol = document::Symbol{QStringLiteral("sun.max"), document::FontWeight::regular}; })},
        {"resetting position and size", editor::elementResetPositionChange(),
         editWith([](auto& e) { e.offset = document::Point{1, 2}; e.width = 10; e.height = 20; }), none},
        {"nudging back to zero", editor::elementNudgeChange(-1, -2),
         editWith([](auto& e) { e.offset = document::Point{1, 2}; }), none},
        {"resizing to 2.4 and 7.5", editor::elementSizeChange(2.4, 7.5), none,
         editWith([](auto& e) { e.width = 4; e.height = 8; })},
        {"an arrangement", editor::elementArrangementChange([](document::Arrangement& a) { a.spacing = 6; }), none,
         editWith([](auto& e) { e.arrangement = document::Arrangement{{}, 6, {}, {}, {}}; })},
        {"an arrangement left empty", editor::elementArrangementChange([](document::Arrangement& a) { a.spacing.reset(); }),
         editWith([](auto& e) { e.arrangement = document::Arrangement{{}, 6, {}, {}, {}}; }), none},
        {"hiding", editor::elementHiddenToggle(), none, editWith([](auto& e) { e.hidden = true; })},
        {"renaming", editor::elementRenameChange(QStringLiteral("\n Title \t")), none,
         editWith([](auto& e) { e.name = QStringLiteral("Title"); })},
        {"renaming to spaces", editor::elementRenameChange(QStringLiteral("  \n ")),
         editWith([](auto& e) { e.name = QStringLiteral("Old"); }), none},
    };
    // Through the element's override, on the edit itself and inside a data look and a size look:
    // the element shows the same edit.
    const std::optional<QString> looks[] = {std::nullopt, QStringLiteral("data"), QStringLiteral("size")};
    // Every row runs three times: on the edit itself, inside the data look and inside the size
    // look.
    for (const Case& c : cases) {
        for (const std::optional<QString>& look : looks) {
            // A copy, because the looks are added for this round only and the row's start has to
            // stay as written.
            document::ElementEdit start = c.start;
            // Carries an id and no change, so at first the element looks the same with it as
            // without it.
            document::Look data;
            data.id = QStringLiteral("data");
            start.looks = {data};
            // Lists only Large, and the test never sets a size: the look is opened by its id and
            // not because the edited size picks it.
            start.sizeLooks = {document::SizeLook{QStringLiteral("size"), {QStringLiteral("large")}, {}}};
            VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
            document.overrides.insert("#e", start);
            const QSharedPointer<VisualEditorModel> model = opened(document);
            // Without a look the edit goes straight to the element's override, and no selection is
            // needed for that.
            if (look) {
                model->setSelection(Selection::element("#e"));
                model->setEditingLook(EditingLook{Selection::element("#e"), *look});
            }
            model->editElement("#e", std::nullopt, c.change);
            // Reads the stored edit and lays the look of this round over it, so a change kept in a
            // look and one kept in the edit itself can be held against the same expected value.
            document::ElementEdit shown = model->elementEditWithLook(model->elementEdit("#e"), look);
            // The comparison covers the whole edit and the expected ones have no looks, so both
            // lists are emptied first. What ended up inside them has already been merged into the
            // fields by the line above.
            shown.looks.clear();
            shown.sizeLooks.clear();
            // The message names the row and the look, since one row can pass on the edit itself
            // and fail inside a look.
            EXPECT_EQ(shown, c.expected) << c.name << " in " << look.value_or("no look").toStdString();
        }
    }
}
