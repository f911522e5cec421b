/*
 * Exercises the document's value types through their small rules: titles and symbols, shadow
 * resolution, id formats, setting targets, tap triggers and copying. Most tests build a value
 * field by field and ask it a question, so they show which fields decide the answer and which one
 * wins when several are set. The id and shadow rules are driven by tables. The last test relies on
 * Qt's implicit sharing and checks that a copied document stays as it was when the original is
 * edited.
 */
#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

namespace values_test {

namespace {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;

TEST(LayerKind, TitlesSymbolsAndRows) {
    EXPECT_EQ(title(Kind::image), QStringLiteral("Photo"));
    EXPECT_EQ(title(Kind::progressBar), QStringLiteral("Progress Bar"));
    EXPECT_EQ(symbol(Kind::gauge), QStringLiteral("gauge.with.dots.needle.50percent"));
    EXPECT_EQ(symbol(Kind::container), QStringLiteral("rectangle.on.rectangle.angled"));
    EXPECT_FALSE(fitsInRow(Kind::page));
    EXPECT_FALSE(fitsInRow(Kind::list));
    EXPECT_TRUE(fitsInRow(Kind::group));
    // Counting over all kinds catches a change to kinds not named above. Nine of the fourteen fit,
    // so a new kind that fits in a row has to raise this number.
    int fitting = 0;
    for (Kind kind : allCases<Kind>())
        fitting += fitsInRow(kind) ? 1 : 0;
    EXPECT_EQ(fitting, 9);
}

TEST(Style, TitlesOfWeightsAndPresets) {
    EXPECT_EQ(title(Doc::FontWeight::ultraLight), QStringLiteral("Ultra light"));
    EXPECT_EQ(title(Doc::FontWeight::semibold), QStringLiteral("Semibold"));
    EXPECT_EQ(title(Doc::ShadowPreset::long_), QStringLiteral("Long"));
    // Only the two ends of the scale are pinned, 900 for the heaviest and 100 for the lightest.
    EXPECT_EQ(document::numericWeight(Doc::FontWeight::black), 900);
    EXPECT_EQ(document::numericWeight(Doc::FontWeight::ultraLight), 100);
}

Doc::Shadow shadowOf(Doc::ShadowPreset preset) {
    Doc::Shadow shadow;
    shadow.preset = preset;
    return shadow;
}

struct ShadowCase {
    Doc::Shadow shadow;
    document::ResolvedShadow expected;
};

TEST(Style, ShadowsResolveTheirOwnValuesOverThePreset) {
    // No preset is chosen here, so the default one supplies everything except the blur.
    Doc::Shadow softBlur;
    softBlur.blur = 10;
    Doc::Shadow noneWithColour = shadowOf(Doc::ShadowPreset::none);
    noneWithColour.color = QStringLiteral("#FF0000");
    // A value set on the shadow replaces just that part of the preset. With blur 10 the other
    // parts stay 1, 90 and #00000047, and a colour on the none preset leaves its 0, 0, 90 as they
    // were. The long preset resolves to an empty colour.
    const ShadowCase cases[] = {
        {shadowOf(Doc::ShadowPreset::none), {0, 0, 90, QStringLiteral("#00000000")}},
        {shadowOf(Doc::ShadowPreset::long_), {0, 4, 45, QString()}},
        {softBlur, {10, 1, 90, QStringLiteral("#00000047")}},
        {shadowOf(Doc::ShadowPreset::strong), {2, 2, 90, QStringLiteral("#000000B3")}},
        {shadowOf(Doc::ShadowPreset::lifted), {12, 5, 90, QStringLiteral("#00000059")}},
        {noneWithColour, {0, 0, 90, QStringLiteral("#FF0000")}},
    };
    for (const ShadowCase& c : cases)
        EXPECT_EQ(c.shadow.resolved(), c.expected) << rawValue(c.shadow.preset).toStdString();
}

TEST(Binding, UsesWidgetPlaceOnlyWithoutScope) {
    Doc::DataBinding binding;
    binding.field = QStringLiteral("weather.temperature");
    EXPECT_TRUE(binding.usesWidgetPlace());
    binding.field = QStringLiteral("location.city");
    EXPECT_TRUE(binding.usesWidgetPlace());
    // A scope takes precedence over the field, so the same location field no longer counts.
    binding.scope = Doc::Scope::item;
    EXPECT_FALSE(binding.usesWidgetPlace());
    binding.scope.reset();
    // The group name alone is not enough. The field must go on after it, as "weather.temperature"
    // does.
    binding.field = QStringLiteral("weather");
    EXPECT_FALSE(binding.usesWidgetPlace());
}

// The webRequest column is the expected answer for settings as well, since both kinds of id follow
// the same rule in the test below.
struct IdCase {
    const char16_t* id;
    bool photoSet;
    bool webRequest;
};

TEST(Ids, PhotoSetAndWebRequestRules) {
    // Ids start with a letter and go on with ASCII letters and digits only. The two rules differ
    // just in length, at most 31 characters for a photo set and 40 for the others. The line break
    // at the end and the non-Latin digit are there because a loosely anchored pattern or a Unicode
    // digit test would let them through.
    const IdCase cases[] = {
        {u"a", true, true},
        {u"a1", true, true},
        {u"abcdefghijklmnopqrstuvwxyz01234", true, true},          // 31
        {u"abcdefghijklmnopqrstuvwxyz012345", false, true},        // 32
        {u"abcdefghijklmnopqrstuvwxyz0123456789ABCD", false, true},   // 40
        {u"abcdefghijklmnopqrstuvwxyz0123456789ABCDE", false, false}, // 41
        {u"", false, false},
        {u"1a", false, false},
        {u"a_b", false, false},
        {u"a-b", false, false},
        {u"a b", false, false},
        {u"caf\u00E9", false, false},
        {u"abc\n", false, false},
        {u"a\u0661", false, false},  // a digit of another script
    };
    for (const IdCase& c : cases) {
        const QString id = QString::fromUtf16(c.id);
        EXPECT_EQ(Doc::PhotoSet::isValidID(id), c.photoSet) << id.toStdString();
        EXPECT_EQ(Doc::WebRequest::isValidID(id), c.webRequest) << id.toStdString();
        EXPECT_EQ(Doc::Setting::isValidID(id), c.webRequest) << id.toStdString();
    }
}

TEST(Ids, NewPhotoSetIdsFollowTheirAlphabet) {
    // Each id carries five characters after its prefix, so 200 rounds look at 1000 of them and
    // give a forbidden one many chances to turn up.
    for (int round = 0; round < 200; ++round) {
        const QString id = Doc::PhotoSet::makeID();
        ASSERT_EQ(id.size(), 6);
        EXPECT_TRUE(id.startsWith(u's'));
        EXPECT_TRUE(Doc::PhotoSet::isValidID(id));
        for (QChar forbidden : {u'l', u'o', u'0', u'1'})
            EXPECT_FALSE(id.mid(1).contains(forbidden)) << id.toStdString();
    }
}

TEST(PhotoFilters, EmptyMeansEveryFilterUnset) {
    Doc::PhotoFilters filters;
    EXPECT_TRUE(filters.isEmpty());
    // An empty list that was set differs from a list that was never set, so the filters no longer
    // count as empty.
    filters.months = QList<qint64>();
    EXPECT_FALSE(filters.isEmpty());
}

TEST(Setting, TargetsThatSuitTheKind) {
    using Target = Doc::Setting::Target;
    Target requestOnly;
    requestOnly.request = QStringLiteral("r");
    // Differs from the target above only by its key, so the key alone must be what makes it suit a
    // web setting.
    Target requestAndKey = requestOnly;
    requestAndKey.key = QStringLiteral("city");
    Target widgetPart;
    widgetPart.part = Doc::Setting::Part::widget;
    Target colourPart;
    colourPart.part = Doc::Setting::Part::color;
    Target photoSet;
    photoSet.set = QStringLiteral("s1");
    EXPECT_FALSE(requestOnly.suits(Doc::Setting::Kind::web));
    EXPECT_TRUE(requestAndKey.suits(Doc::Setting::Kind::web));
    EXPECT_TRUE(widgetPart.suits(Doc::Setting::Kind::color));
    // A part being set is not enough: the widget part suits a colour setting, the color part does
    // not.
    EXPECT_FALSE(colourPart.suits(Doc::Setting::Kind::color));
    EXPECT_TRUE(photoSet.suits(Doc::Setting::Kind::photos));
    EXPECT_FALSE(widgetPart.suits(Doc::Setting::Kind::photos));
}

TEST(TapLook, TriggersAreDerivedFromTheFields) {
    using Trigger = Doc::TapTrigger;
    // With all three fields filled, by decides alone: the look answers a tap on A and ignores
    // container C showing page P.
    Doc::TapLook both;
    both.by = QStringLiteral("A");
    both.container = QStringLiteral("C");
    both.page = QStringLiteral("P");
    EXPECT_TRUE(both.answers(Trigger::tapped(QStringLiteral("A"))));
    EXPECT_FALSE(both.answers(Trigger::showing(QStringLiteral("C"), QStringLiteral("P"))));

    Doc::TapLook containerOnly;
    containerOnly.container = QStringLiteral("C");
    // A container without a page gives no trigger, and the missing page must not be taken for an
    // empty page name either.
    EXPECT_FALSE(containerOnly.trigger().has_value());
    EXPECT_FALSE(containerOnly.answers(Trigger::showing(QStringLiteral("C"), QString())));

    // Goes the other way, from trigger to fields. Only container and page may be filled, and
    // reading the trigger back must give the one that was put in.
    const Doc::TapLook made = Doc::TapLook::forTrigger(Trigger::showing(QStringLiteral("C"), QStringLiteral("P")));
    EXPECT_FALSE(made.by.has_value());
    EXPECT_EQ(made.container, QStringLiteral("C"));
    EXPECT_EQ(made.page, QStringLiteral("P"));
    EXPECT_TRUE(made.change.isEmpty());
    EXPECT_FALSE(made.placement.has_value());
    EXPECT_TRUE(made.placements.isEmpty());
    EXPECT_EQ(made.trigger(), Trigger::showing(QStringLiteral("C"), QStringLiteral("P")));
    // The sort of trigger is part of the comparison, so the same name C doesn't make a tap and a
    // shown page equal.
    EXPECT_NE(Trigger::tapped(QStringLiteral("C")), Trigger::showing(QStringLiteral("C"), QString()));
}

TEST(Values, CopiesShareStorageUntilChanged) {
    Doc original = Doc::makeNew();
    original.layers.append(makeLayer(Kind::list));
    const Doc copy = original;
    // constData reads without detaching, so equal pointers prove that the copy took no storage of
    // its own.
    EXPECT_EQ(copy.layers.constData(), original.layers.constData());
    // Non-const access detaches the original's list before the write. The new list layer is at
    // index 1 because makeNew already supplies one layer, and the copy must keep the limit of 5
    // that makeLayer gave.
    original.layers[1].list->limit = 9;
    EXPECT_EQ(copy.layers.at(1).list->limit, 5);
}

}  // namespace

}  // namespace values_test
