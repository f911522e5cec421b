/*
 * Pins down what equality and hashing mean for the document model and the values inside it. Three
 * rules run through the tests: unset differs from a set default or empty value, canonically
 * equivalent texts are equal, and NaN equals nothing. Lists compare in order, while maps compare
 * by content whatever the insertion order. Values that are equal must also hash alike, which the
 * last tests check directly and through QSet. Most values are built in memory; one test reads
 * documents from JSON text to cover the same rule after parsing.
 */
#include "widget/document/coding/document_reader.h"
#include "widget/document/model/json_value.h"
#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

namespace equality_test {

namespace {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;

const double nan = std::numeric_limits<double>::quiet_NaN();

// "café" precomposed and with a combining accent: canonically equivalent.
const QString composed = QString::fromUtf16(u"caf\u00E9");
// Its code units differ from the precomposed form, so a plain QString comparison would call the
// two unequal.
const QString decomposed = QString::fromUtf16(u"cafe\u0301");

Doc::Paint solid(const char* color) {
    return Doc::Paint::solid(QString::fromLatin1(color));
}

TEST(LayerEquality, EveryFieldTakesPart) {
    const Doc::Layer layer = makeLayer(Kind::group);
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*change)(Doc::Layer&);
    } changes[] = {
        {"name", [](Doc::Layer& l) { l.name = QStringLiteral("Header"); }},
        {"photoLink", [](Doc::Layer& l) { l.photoLink = QStringLiteral("https://example.org/a.png"); }},
        {"drawingObject", [](Doc::Layer& l) { l.drawingObject = true; }},
        {"drawingScene", [](Doc::Layer& l) { l.drawingScene = Doc::DrawingScene{}; }},
        {"placements", [](Doc::Layer& l) { l.placements.insert(QStringLiteral("small"), Doc::Placement{}); }},
        {"whole", [](Doc::Layer& l) { l.whole = true; }},
        {"start", [](Doc::Layer& l) { l.start = QString(); }},
        {"tapLooks", [](Doc::Layer& l) { l.tapLooks.append(Doc::TapLook{}); }},
        {"colorWeb", [](Doc::Layer& l) { l.colorWeb = Doc::WebPick();
                             l.colorWeb->request = QStringLiteral("r1"); }},
        {"style opacity", [](Doc::Layer& l) { l.style.opacity = 1; }},
    };
    for (const auto& c : changes) {
        // Starting from a fresh copy keeps the changes from adding up; otherwise one counted field
        // would hide a later one that equality ignores.
        Doc::Layer changed = layer;
        c.change(changed);
        EXPECT_NE(changed, layer) << c.what;
    }
}

TEST(LayerEquality, ChildrenCompareInOrder) {
    Doc::Layer group = makeLayer(Kind::group);
    group.children = {makeLayer(Kind::text), makeLayer(Kind::icon)};
    Doc::Layer reordered = group;
    // Both groups hold the very same two children, so only their order can make them unequal.
    reordered.children = {group.children.at(1), group.children.at(0)};
    EXPECT_NE(group, reordered);
    Doc::Layer copy = group;
    EXPECT_EQ(group, copy);
    // Writing two levels down in the copy must not reach the group it came from.
    copy.children[1].children.append(makeLayer(Kind::shape));
    EXPECT_NE(group, copy);
    EXPECT_TRUE(group.children.at(1).children.isEmpty());  // the copy changed alone
}

TEST(LayerEquality, NaNIsNeverEqualNotEvenToACopy) {
    Doc::Layer layer = makeLayer(Kind::ring);
    layer.value = nan;
    const Doc::Layer copy = layer;
    EXPECT_NE(layer, copy);
    // Comparing an object with itself rules out a shortcut that answers true when both addresses
    // are the same.
    EXPECT_FALSE(layer == layer);

    Doc::Layer group = makeLayer(Kind::group);
    group.children = {layer};
    // QList's own comparison calls two lists with shared storage equal without looking at the
    // elements. The children therefore need comparing one by one, or the NaN inside would go
    // unnoticed.
    const Doc::Layer groupCopy = group;
    EXPECT_NE(group, groupCopy);  // also when the children share storage
}

TEST(LayerEquality, CanonicallyEquivalentTextsAreEqual) {
    Doc::Layer a = makeLayer(Kind::text);
    a.text = composed;
    a.name = composed;
    Doc::Layer b = a;
    b.text = decomposed;
    b.name = decomposed;
    EXPECT_EQ(a, b);
    // Equivalence covers only different encodings of the same accent. Dropping the accent, along
    // with the changed capital, makes another text.
    b.text = QStringLiteral("Cafe");
    EXPECT_NE(a, b);
}

TEST(DocumentEquality, EditorOnlyFieldsCount) {
    // Each variant below changes one editor field of this base, so a field left out of the
    // comparison fails on its own line.
    const Doc base = Doc::makeNew();
    Doc pretending = base;
    pretending.editorPretend = QMap<QString, bool>{{QStringLiteral("k"), true}};
    EXPECT_NE(base, pretending);
    Doc tapping = base;
    tapping.editorTap = Doc::EditorTap{};
    EXPECT_NE(base, tapping);
    Doc previewing = base;
    previewing.editorPreview = true;
    EXPECT_NE(base, previewing);
}

TEST(DocumentEquality, LayerOrderCountsButMapInsertionOrderDoesNot) {
    Doc a = Doc::makeEmpty();
    a.layers = {makeLayer(Kind::text), makeLayer(Kind::shape)};
    Doc b = a;
    b.layers = {a.layers.at(1), a.layers.at(0)};
    EXPECT_NE(a, b);

    // The same two entries go in by opposite orders, with each key keeping its value.
    Doc first = Doc::makeEmpty();
    first.photos.insert(QStringLiteral("b"), QStringLiteral("data:image/png;base64,AA=="));
    first.photos.insert(QStringLiteral("a"), QStringLiteral("data:image/png;base64,BB=="));
    Doc second = Doc::makeEmpty();
    second.photos.insert(QStringLiteral("a"), QStringLiteral("data:image/png;base64,BB=="));
    second.photos.insert(QStringLiteral("b"), QStringLiteral("data:image/png;base64,AA=="));
    EXPECT_EQ(first, second);
}

TEST(DocumentEquality, MainSizeAbsentIsNotMedium) {
    Doc medium = Doc::makeEmpty();
    // Equality must not fill in a default: a document that names "medium" differs from one that
    // names no size.
    medium.mainSize = QStringLiteral("medium");
    EXPECT_NE(Doc::makeEmpty(), medium);
}

TEST(DocumentEquality, MapKeysCompareCanonically) {
    Doc a = Doc::makeEmpty();
    a.photoNames.insert(composed, QStringLiteral("Cafe"));
    Doc b = Doc::makeEmpty();
    b.photoNames.insert(decomposed, QStringLiteral("Cafe"));
    EXPECT_EQ(a, b);
}

// Members pair by the NFC forms of their keys, each used once: a map holding two canonically
// equivalent keys equals only a map holding the same NFC keys with the same values.
TEST(DocumentEquality, MapsWithEquivalentKeysCompareAsMultisetsBothWays) {
    const QString x = QStringLiteral("x");
    const QString e = QString::fromUtf16(u"\u00E9");
    const QString eAccent = QString::fromUtf16(u"e\u0301");
    using Names = QMap<QString, QString>;
    const auto v = [](const char* text) { return QString::fromLatin1(text); };
    // Values are compared per group of equivalent keys. In the swapped row both sides hold the
    // values 1 and 2 under the one NFC key, so they are equal. In the last row both maps have
    // three entries, all with value 1, yet the left has two under "é" where the right has one and
    // a "y".
    const struct {
        const char* what;
        Names left;
        Names right;
        bool equal;
    } cases[] = {
        {"both forms against one form and another key", {{composed, v("1")}, {decomposed, v("2")}}, {{composed, v("1")}, {x, v("2")}}, false},
        {"both forms against the same key twice over", {{composed, v("1")}, {decomposed, v("1")}}, {{composed, v("1")}, {x, v("1")}}, false},
        {"both forms, values swapped", {{composed, v("1")}, {decomposed, v("2")}}, {{composed, v("2")}, {decomposed, v("1")}}, true},
        {"both forms, different values", {{composed, v("1")}, {decomposed, v("2")}}, {{composed, v("1")}, {decomposed, v("1")}}, false},
        {"one form each side", {{composed, v("1")}, {x, v("2")}}, {{decomposed, v("1")}, {x, v("2")}}, true},
        {"three equivalent keys", {{e, v("1")}, {eAccent, v("2")}, {x, v("3")}}, {{eAccent, v("1")}, {e, v("2")}, {x, v("3")}}, true},
        {"equivalent group of different sizes", {{e, v("1")}, {eAccent, v("1")}, {x, v("1")}}, {{e, v("1")}, {x, v("1")}, {v("y"), v("1")}}, false},
    };
    for (const auto& c : cases) {
        Doc left = Doc::makeEmpty();
        left.photoNames = c.left;
        Doc right = Doc::makeEmpty();
        right.photoNames = c.right;
        EXPECT_EQ(left == right, c.equal) << c.what;
        // A lookup that runs from one side only can find a partner for each left key and still
        // miss an unmatched right key, so both directions are checked.
        EXPECT_EQ(right == left, c.equal) << c.what << " (reversed)";
        // Equal maps may visit equivalent keys with their values in a different order, as in the
        // swapped row, so the hash must not depend on that order within a group.
        if (c.equal) EXPECT_EQ(ValueHasher().add(c.left).result(), ValueHasher().add(c.right).result()) << c.what;
    }
}

// The reported case: documents read from stored text, both ways round, and as JSON values; the
// one-sided lookup found the precomposed key for both forms and took these as equal one way.
TEST(DocumentEquality, ReadDocumentsWithEquivalentPhotoKeysCompareSymmetrically) {
    // Both texts hold two members with identical values, so neither the count nor the values can
    // tell them apart; only the keys can.
    const QByteArray twoForms = QByteArray("{\"photos\":{\"caf\u00e9\":\"data:image/png;base64,QQ==\",\"cafe\u0301\":\"data:image/png;base64,QQ==\"}}");
    const QByteArray oneForm = QByteArray("{\"photos\":{\"caf\u00e9\":\"data:image/png;base64,QQ==\",\"x\":\"data:image/png;base64,QQ==\"}}");
    const Result<Doc> a = document::readDocument(twoForms);
    const Result<Doc> b = document::readDocument(oneForm);
    ASSERT_TRUE(a && b);
    // The reader must keep both spellings as separate entries. Had it merged them, the sizes alone
    // would differ and the comparison below would prove nothing about keys.
    ASSERT_EQ(a->photos.size(), 2);
    EXPECT_NE(*a, *b);
    EXPECT_NE(*b, *a);

    // The generic JSON value has to follow the same rule as the typed photo map, in both
    // directions.
    const Result<JSONValue> j1 = JSONValue::fromData(twoForms);
    const Result<JSONValue> j2 = JSONValue::fromData(oneForm);
    ASSERT_TRUE(j1 && j2);
    EXPECT_NE(*j1, *j2);
    EXPECT_NE(*j2, *j1);
    EXPECT_EQ(*j1, *j1);
}

TEST(BackgroundEquality, LightAbsentDiffersFromLightEqualToDark) {
    const Doc::PageBackground darkOnly{solid("#171A24"), std::nullopt, false};
    // A light paint that repeats the dark one is still a set value and differs from leaving it
    // out.
    const Doc::PageBackground both{solid("#171A24"), solid("#171A24"), false};
    EXPECT_NE(darkOnly, both);
    Doc::PageBackground tilted = darkOnly;
    // The NaN sits inside the nested paint, so this also shows that the background compares its
    // paints in full.
    tilted.dark.angle = nan;
    EXPECT_NE(tilted, tilted);
}

TEST(StyleEquality, GoogleFontAxesCompareAsMaps) {
    Doc::Style a;
    a.googleFont = GoogleFontSelection{QStringLiteral("Inter"), false, {}};
    a.googleFont->axes.insert(QStringLiteral("wght"), 600);
    a.googleFont->axes.insert(QStringLiteral("wdth"), 90);
    Doc::Style b;
    b.googleFont = GoogleFontSelection{QStringLiteral("Inter"), false, {}};
    b.googleFont->axes.insert(QStringLiteral("wdth"), 90);
    b.googleFont->axes.insert(QStringLiteral("wght"), 600);
    EXPECT_EQ(a, b);
    // One step on one axis, 600 to 601, must be enough to break equality.
    b.googleFont->axes[QStringLiteral("wght")] = 601;
    EXPECT_NE(a, b);
}

TEST(StyleEquality, ColourTextsCompareWithCase) {
    // Both texts name the same colour, but colours are compared as written, without folding case.
    EXPECT_NE(solid("#ffffff"), solid("#FFFFFF"));
}

TEST(StyleEquality, AGlowWithDefaultValuesDiffersFromNoGlow) {
    Doc::Effects withGlow;
    // A default-made glow is present, and presence alone counts, whatever its values are.
    withGlow.glow = Doc::Glow{};
    EXPECT_NE(withGlow, Doc::Effects{});
}

TEST(ArrangementEquality, UnsetNeverEqualsTheValueItStandsFor) {
    const Doc::Arrangement unset;
    const Doc::Arrangement explicitValues{Doc::Arrange::sideBySide, 8.0, Doc::Fill::start, Doc::LineUp::center,
                                          std::nullopt};
    EXPECT_NE(unset, explicitValues);
}

TEST(LookEquality, EmptyClearedListIsNotTheEmptyChange) {
    Doc::LookChange cleared;
    // An empty list that has been set is still a change, so both equality and isEmpty() must look
    // at whether the list exists and not at its length.
    cleared.cleared = QStringList();
    EXPECT_NE(cleared, Doc::LookChange{});
    EXPECT_FALSE(cleared.isEmpty());
    EXPECT_TRUE(Doc::LookChange{}.isEmpty());
}

TEST(LookEquality, CalendarChangeSettingOnlyALegendIsNotEmpty) {
    Doc::CalendarChange change;
    EXPECT_TRUE(change.isEmpty());
    // False is a set value here. An emptiness check that tested the flag's truth instead of its
    // presence would miss this change.
    change.healthLegend = false;
    EXPECT_FALSE(change.isEmpty());
}

TEST(ConditionEquality, DaysOrderAndLeftoverNumbersCount) {
    Doc::Condition a;
    a.binding.field = QStringLiteral("date.weekday");
    a.test = Doc::Condition::Test::onDays;
    a.days = QList<int>{1, 5};
    Doc::Condition b = a;
    b.days = QList<int>{5, 1};
    EXPECT_NE(a, b);
    // Unequal values may share a hash in general; this line asks for more, namely that the order
    // of the days feeds into it.
    EXPECT_NE(qHash(a), qHash(b));

    Doc::Condition hasValue;
    hasValue.binding.field = QStringLiteral("battery.level");
    hasValue.test = Doc::Condition::Test::hasValue;
    // hasValue doesn't need a number, yet one left in the condition still takes part in equality.
    Doc::Condition leftover = hasValue;
    leftover.number = 20;
    EXPECT_NE(hasValue, leftover);
}

TEST(BindingEquality, ZeroAndNegativeZeroGoalsAreEqualAndHashAlike) {
    Doc::DataBinding a;
    a.field = QStringLiteral("health.stepCount");
    a.goal = 0.0;
    Doc::DataBinding b = a;
    // Zero and negative zero compare equal but have different bit patterns, so hashing the raw
    // bits would break the rule that equal values hash alike.
    b.goal = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 3), qHash(b, 3));
    b.photo = Doc::PhotoPick{};
    EXPECT_NE(a, b);
}

TEST(ListEquality, DifferentEmptyStateIdsMakeSettingsUnequal) {
    const Doc::ListSpec a;
    Doc::ListSpec b = a;
    EXPECT_EQ(a, b);
    // This relies on a default-made list having at least one empty state, since first() needs an
    // element. Copying a beforehand gives both the same ids, so the new id is the sole difference.
    b.emptyStorage.first().id = QStringLiteral("another");
    EXPECT_NE(a, b);
}

TEST(CalendarEquality, OrderNaNAndNoneVersusEmptyCount) {
    Doc::CalendarSpec spec;
    Doc::CalendarSpec styled = spec;
    styled.style = QStringLiteral("minimal");
    EXPECT_NE(spec, styled);

    Doc::CalendarSpec ab = spec;
    ab.calendars = {QStringLiteral("A"), QStringLiteral("B")};
    Doc::CalendarSpec ba = spec;
    ba.calendars = {QStringLiteral("B"), QStringLiteral("A")};
    EXPECT_NE(ab, ba);

    Doc::CalendarSpec noDays = spec;
    // An empty list of day ids is a set value and must not be taken for no list.
    noDays.specialDayIDs = QStringList();
    EXPECT_NE(spec, noDays);

    Doc::CalendarSpec broken = spec;
    broken.monthLineWidth = nan;
    // The copy carries the same NaN, and a single such member is enough to keep the two from ever
    // being equal.
    const Doc::CalendarSpec brokenCopy = broken;
    EXPECT_NE(broken, brokenCopy);
}

TEST(TapEquality, TapLookPlacementsCompareAsMapsAndOnListsInOrder) {
    Doc::TapLook a = Doc::TapLook::forTrigger(Doc::TapTrigger::tapped(QStringLiteral("L")));
    // The placements are entered in opposite orders in a and b and must still compare equal,
    // unlike the "on" lists further down, where order counts.
    a.placements.insert(QStringLiteral("small"), Doc::Placement{1, 2, 3, 4});
    a.placements.insert(QStringLiteral("large"), Doc::Placement{5, 6, 7, 8});
    Doc::TapLook b = Doc::TapLook::forTrigger(Doc::TapTrigger::tapped(QStringLiteral("L")));
    b.placements.insert(QStringLiteral("large"), Doc::Placement{5, 6, 7, 8});
    b.placements.insert(QStringLiteral("small"), Doc::Placement{1, 2, 3, 4});
    EXPECT_EQ(a, b);

    Doc::EditorTap first;
    first.on = {QStringLiteral("A"), QStringLiteral("B")};
    Doc::EditorTap second;
    second.on = {QStringLiteral("B"), QStringLiteral("A")};
    EXPECT_NE(first, second);

    const Doc::Tap unset;
    Doc::Tap emptyPage;
    // An empty page text is set, so it differs from a tap that names no page.
    emptyPage.page = QString();
    EXPECT_NE(unset, emptyPage);
}

// Equal values hash alike, canonically equivalent texts included.
TEST(Hashing, EqualValuesHashAlike) {
    Doc::Paint a = solid("#FFFFFF");
    a.gradientTo = composed;
    Doc::Paint b = solid("#FFFFFF");
    b.gradientTo = decomposed;
    ASSERT_EQ(a, b);
    // A seed other than the default shows that it is passed through in the same way for both
    // spellings.
    EXPECT_EQ(qHash(a, 11), qHash(b, 11));

    Doc::Symbol s1{composed, Doc::FontWeight::bold};
    Doc::Symbol s2{decomposed, Doc::FontWeight::bold};
    ASSERT_EQ(s1, s2);
    EXPECT_EQ(qHash(s1), qHash(s2));
    // The weight must feed into the hash along with the name.
    EXPECT_NE(qHash(s1), qHash(Doc::Symbol{composed, Doc::FontWeight::light}));

    Doc::Condition c1;
    c1.binding.field = composed;
    // Field and text use opposite spellings in c1 and c2, and the number differs in the sign of
    // zero, so three kinds of normalising have to work together.
    c1.text = decomposed;
    c1.number = 0.0;
    Doc::Condition c2 = c1;
    c2.binding.field = decomposed;
    c2.text = composed;
    c2.number = -0.0;
    ASSERT_EQ(c1, c2);
    EXPECT_EQ(qHash(c1), qHash(c2));

    Doc::WebRequest r1{QStringLiteral("r"), std::nullopt, QStringLiteral("svc"), QStringLiteral("ep"), {}};
    r1.values.insert(composed, JSONValue(1));
    r1.values.insert(QStringLiteral("z"), JSONValue(QStringLiteral("x")));
    Doc::WebRequest r2 = r1;
    // Refilling the map changes the insertion order and the spelling of one key at once, while the
    // contents stay equivalent.
    r2.values.clear();
    r2.values.insert(QStringLiteral("z"), JSONValue(QStringLiteral("x")));
    r2.values.insert(decomposed, JSONValue(1));
    ASSERT_EQ(r1, r2);
    EXPECT_EQ(qHash(r1), qHash(r2));

    EXPECT_EQ(qHash(Doc::EditorLook{QStringLiteral("L"), QStringLiteral("K")}),
              qHash(Doc::EditorLook{QStringLiteral("L"), QStringLiteral("K")}));
}

TEST(Hashing, HashableValuesWorkAsSetMembers) {
    // A QSet needs equality and qHash to agree. If the two equal paints hashed apart, they could
    // both stay in and the size would be 3.
    QSet<Doc::Paint> paints{solid("#FF0000"), solid("#FF0000"), solid("#00FF00")};
    EXPECT_EQ(paints.size(), 2);
    QSet<Doc::TapTrigger> triggers{Doc::TapTrigger::tapped(QStringLiteral("A")),
                                   Doc::TapTrigger::showing(QStringLiteral("C"), QStringLiteral("P")),
                                   Doc::TapTrigger::tapped(QStringLiteral("A"))};
    EXPECT_EQ(triggers.size(), 2);
    // Default-made filters must equal each other, which also requires that no default member is
    // NaN.
    QSet<Doc::PhotoFilters> filters{Doc::PhotoFilters{}, Doc::PhotoFilters{}};
    EXPECT_EQ(filters.size(), 1);
}

}  // namespace

}  // namespace equality_test
