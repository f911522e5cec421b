// Font uses of a document: the walk over the untyped JSON (inheritance, weights by kind, the
// may-change flag) and the widening of static families when the page can change.
#include "fixture_catalog.h"

#include "widget/fonts/font_uses.h"

#include <QStringList>

namespace font_uses_test {

namespace {

// "Family[ italic][ tag=value…] [w,w]" per use, joined by "; ".
QString described(const QList<GoogleFontHTML::Use>& uses) {
    // Turns the uses into one line of text, so a mismatch shows family, style, axes and weights
    // together in the failure message.
    QStringList parts;
    for (const GoogleFontHTML::Use& use : uses) {
        QString text = use.selection.family;
        if (use.selection.italic) text += QLatin1String(" italic");
        // The axes are a map ordered by key, so the text does not depend on the order in which the
        // document names them.
        for (auto it = use.selection.axes.cbegin(); it != use.selection.axes.cend(); ++it)
            text += QLatin1Char(' ') + it.key() + QLatin1Char('=') + QString::number(it.value());
        // Weights are printed in list order and with their repeats. Sorting or thinning them here
        // would hide the difference between a list kept as given and a merged one.
        QStringList weights;
        for (int weight : use.weights) weights << QString::number(weight);
        // The brackets are written even for an empty list, which is how "No Variants []" tells a
        // use without weights from no use at all.
        parts << text + QLatin1String(" [") + weights.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // No uses at all give an empty text, the expectation of the cases whose document names no
    // usable Google font.
    return parts.join(QLatin1String("; "));
}

}  // namespace

// Runs whole documents through uses(), which walks the layers, merges equal selections and then
// widens static families if the page can change. Static Four in bold alone stays [700]; the same
// font on a group gives [400,700], because a group marks the page as changeable and a static
// family then asks for the weights of its whole style. Flex Sans keeps just the weights the walk
// collected, such as [400,800] with a heavy look.
TEST(FontUses, WalksOfSmallDocuments) {
    // Calendars and charts add four weights per layer, in a fixed order and with repeats. A
    // regular calendar gives 400, 500, 600, 700 and a black one 900 four times, so a heavier layer
    // weight lifts the lighter parts. A calendar without a weight gives 600, 600, 600, 800, which
    // differs from one whose weight name is unknown: that one falls back to the inherited 400 and
    // gives 400, 500, 600, 700.
    const struct {
        const char* name;
        const char* document;
        // Expected text in the form described() writes; the order of uses and of weights counts.
        const char* uses;
    } cases[] = {
        {"bold text layer",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Static Four"},"weight":"bold"}}]})",
         "Static Four [700]"},
        {"same selection merges",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Flex Sans"},"weight":"bold"}},
                       {"kind":"text","style":{"googleFont":{"family":"Flex Sans"},"weight":"regular"}}]})",
         "Flex Sans [400,700]"},
        {"upright and italic stay apart",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Static Four"}}},
                       {"kind":"text","style":{"googleFont":{"family":"Static Four","italic":true}}}]})",
         "Static Four [400]; Static Four italic [400]"},
        {"different axes stay apart, equal axes merge",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Flex Sans","axes":{"opsz":14}}}},
                       {"kind":"text","style":{"googleFont":{"family":"Flex Sans","axes":{"opsz":20}}}},
                       {"kind":"text","style":{"googleFont":{"family":"Flex Sans","axes":{"opsz":14}},"weight":"thin"}}]})",
         "Flex Sans opsz=14 [200,400]; Flex Sans opsz=20 [400]"},
        {"group font inherited and widened",
         R"({"layers":[{"kind":"group","style":{"googleFont":{"family":"Static Four"},"weight":"bold"},
                        "children":[{"kind":"text"}]}]})",
         "Static Four [400,700]"},
        {"a style font ends inheritance",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Flex Sans"}},
                        "children":[{"kind":"text","style":{"font":"serif"},"children":[{"kind":"text"}]}]}]})",
         "Flex Sans [400]"},
        {"calendar without weight",
         R"({"layers":[{"kind":"calendar","style":{"googleFont":{"family":"Flex Sans"}}}]})",
         "Flex Sans [600,600,600,800]"},
        {"calendar regular",
         R"({"layers":[{"kind":"calendar","style":{"googleFont":{"family":"Flex Sans"},"weight":"regular"}}]})",
         "Flex Sans [400,500,600,700]"},
        {"calendar black",
         R"({"layers":[{"kind":"calendar","style":{"googleFont":{"family":"Flex Sans"},"weight":"black"}}]})",
         "Flex Sans [900,900,900,900]"},
        {"calendar with an unknown weight name keeps the inherited weight",
         R"({"layers":[{"kind":"calendar","style":{"googleFont":{"family":"Flex Sans"},"weight":"extraBold"}}]})",
         "Flex Sans [400,500,600,700]"},
        {"chart light",
         R"({"layers":[{"kind":"chart","style":{"googleFont":{"family":"Flex Sans"},"weight":"light"}}]})",
         "Flex Sans [300,500,600,700]"},
        {"look weight joins the layer's use",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Flex Sans"}},
                        "looks":[{"change":{"style":{"weight":"heavy"}}}]}]})",
         "Flex Sans [400,800]"},
        {"look widens a static family",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Static Four"}},
                        "looks":[{"change":{"style":{"weight":"heavy"}}}]}]})",
         "Static Four [400,700]"},
        {"overrides alone widen",
         R"({"overrides":{"a":{}},"layers":[{"kind":"text","style":{"googleFont":{"family":"Static Four"},"weight":"bold"}}]})",
         "Static Four [400,700]"},
        {"empty overrides, looks and size looks change nothing",
         R"({"overrides":{},"layers":[{"kind":"text","looks":[],"sizeLooks":[],
                                        "style":{"googleFont":{"family":"Static Four"},"weight":"bold"}}]})",
         "Static Four [700]"},
        {"size looks widen",
         R"({"layers":[{"kind":"text","sizeLooks":[{}],"style":{"googleFont":{"family":"Static Four"}}}]})",
         "Static Four [400,700]"},
        {"widening an italic-only family uses its italic weights",
         R"({"layers":[{"kind":"list","style":{"googleFont":{"family":"Only Italic"},"weight":"bold"}}]})",
         "Only Italic [400]"},
        {"widening a family without variants leaves no weight",
         R"({"layers":[{"kind":"list","style":{"googleFont":{"family":"No Variants"}}}]})",
         "No Variants []"},
        {"unknown families keep their weights",
         R"({"layers":[{"kind":"group","style":{"googleFont":{"family":"Nowhere"},"weight":"bold"}}]})",
         "Nowhere [700]"},
        {"a weight that is not a name or not text is inherited",
         R"({"layers":[{"kind":"text","style":{"googleFont":{"family":"Flex Sans"},"weight":"bold"},
                        "children":[{"style":{"weight":"extraBold"}},{"style":{"weight":700}}]}]})",
         "Flex Sans [700]"},
        {"loose italic and axes read as defaults",
         R"({"layers":[{"style":{"googleFont":{"family":"Flex Sans","italic":"yes","axes":{"opsz":14,"GRAD":"x"}}}}]})",
         "Flex Sans [400]"},
        {"a font without a family text is no font",
         R"({"layers":[{"style":{"googleFont":{"family":7}}},{"style":{"googleFont":"Flex Sans"}}]})",
         ""},
        {"no Google font", R"({"layers":[{"kind":"text","style":{"weight":"bold"}}]})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison covers the walk and the widening in one go. Repeated weights from a
        // single calendar survive to this point because addUse() stores the first list of a
        // selection untouched.
        EXPECT_EQ(described(GoogleFontHTML::uses(jsonObject(c.document), fixtureFamilies())), QString::fromUtf8(c.uses));
    }
}

// Tests the flag apart from fonts: the nodes name none, so just their kind, looks and size looks
// can raise it. Looks count when they are an array with at least one entry, whatever the entry is,
// as the size looks holding the number 1 show; an object under the same key does not count. The
// chart nested under the keys a and b shows that the walk goes into values under names it does not
// know.
TEST(FontUses, MayChangeFlag) {
    const struct {
        const char* node;
        bool mayChange;
    } cases[] = {
        {R"({"kind":"text"})", false},
        {R"({"kind":"group"})", true},
        {R"({"kind":"list"})", true},
        {R"({"kind":"calendar"})", true},
        {R"({"kind":"chart"})", true},
        {R"({"kind":"text","looks":[{}]})", true},
        {R"({"kind":"text","looks":{}})", false},
        {R"({"kind":"text","sizeLooks":[1]})", true},
        {R"({"a":[{"b":{"kind":"chart"}}]})", true},
        {R"({"overrides":{"x":1}})", false},  // only the document root's overrides count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // Declared inside the loop, so a true from one case cannot carry over into the next.
        bool mayChange = false;
        QList<GoogleFontHTML::Use> uses;
        // Starts as for a document root: no inherited font and the regular weight 400. The list
        // has to be passed but is not checked here.
        GoogleFontHTML::collectUses(jsonObject(c.node), std::nullopt, 400, mayChange, uses);
        EXPECT_EQ(mayChange, c.mayChange);
    }
}

// Pins the two ways addUse() stores weights: a new selection keeps its list as it came, while a
// second call for the same selection turns the list into a sorted one without repeats.
TEST(FontUses, AddUseKeepsFirstListAsGivenAndMergesSorted) {
    QList<GoogleFontHTML::Use> uses;
    const GoogleFontSelection selection{QStringLiteral("Flex Sans"), false, {}};
    GoogleFontHTML::addUse(selection, {700, 300, 700}, uses);
    EXPECT_EQ(described(uses), u"Flex Sans [700,300,700]");
    // The union of 700, 300, 700 and 500, 300 is 300, 500, 700: the repeated 700 and the shared
    // 300 each remain once.
    GoogleFontHTML::addUse(selection, {500, 300}, uses);
    EXPECT_EQ(described(uses), u"Flex Sans [300,500,700]");
    GoogleFontSelection minusZero = selection;
    // Minus zero and zero are equal as numbers but can print differently. They have to count as
    // one selection, or the same font would be listed twice.
    minusZero.axes.insert(QStringLiteral("opsz"), -0.0);
    GoogleFontSelection zero = selection;
    zero.axes.insert(QStringLiteral("opsz"), 0.0);
    GoogleFontHTML::addUse(minusZero, {400}, uses);
    GoogleFontHTML::addUse(zero, {800}, uses);
    // Stops the test if the zeros did not merge, or if they fell in with the selection without
    // axes; the index below also needs the second entry to exist.
    ASSERT_EQ(uses.size(), 2);
    // The 400 came with minus zero and the 800 with zero, so both calls reached the same use.
    EXPECT_EQ(uses.at(1).weights, (QList<int>{400, 800}));
}

}  // namespace font_uses_test
