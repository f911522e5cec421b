// A size look's state on the size being edited and the words naming its sizes.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/sizes/size_look_words.h"

#include <gtest/gtest.h>

using document::LayerKind;
using document::SizeLook;
using editor::Selection;
using State = VisualEditorModel::SizeLookState;

namespace {

// Checks how a size look stands on the size being edited and how the sizes it lists are put into
// words. One model is moved from size to size with setFamily and asked about a look and a
// selection. A look that does not list the size is off; one that lists it is on if it decides for
// that selection and outranked if it does not, even when nothing else decides. The words are
// checked without a model.
class SizeLookStates : public EditingModel {
protected:
    // A's size looks: "first" on Small and Large, "second" on Small and Medium.
    QSharedPointer<VisualEditorModel> model = opened(fixture());

    // Static, because the initialiser of model calls it while the fixture is still being
    // constructed.
    static QList<document::Layer> fixture() {
        document::Layer a = layerOf(LayerKind::text, "A");
        // The order matters: both looks list Small, and the earlier one decides there.
        a.sizeLooks = {SizeLook::make("first", {"small", "large"}, {}),
                       SizeLook::make("second", {"small", "medium"}, {})};
        return {a, layerOf(LayerKind::text, "B")};
    }
};

}  // namespace

TEST_F(SizeLookStates, OnOutrankedOrOffOnTheEditedSize) {
    // Built anew with the fixture's values, so the model has to recognise a look by its content
    // and not by its address.
    const SizeLook first = SizeLook::make("first", {"small", "large"}, {});
    const SizeLook second = SizeLook::make("second", {"small", "medium"}, {});
    const SizeLook stranger = SizeLook::make("stranger", {"medium"}, {});
    const struct {
        HTMLWidgetSize family;
        const SizeLook& look;
        Selection selection;
        State state;
    } cases[] = {
        {HTMLWidgetSize::small, first, Selection::layer("A"), State::on},
        {HTMLWidgetSize::small, second, Selection::layer("A"), State::outranked},  // first decides Small
        {HTMLWidgetSize::medium, second, Selection::layer("A"), State::on},
        {HTMLWidgetSize::medium, first, Selection::layer("A"), State::off},
        {HTMLWidgetSize::extraLarge, first, Selection::layer("A"), State::off},
        {HTMLWidgetSize::medium, stranger, Selection::layer("A"), State::outranked},  // not the deciding one
        {HTMLWidgetSize::medium, stranger, Selection::layer("B"), State::outranked},  // nothing decides
        {HTMLWidgetSize::medium, stranger, Selection::layer("gone"), State::outranked},
        {HTMLWidgetSize::small, stranger, Selection::background(), State::off},
    };
    // The model is shared by all rows, so the size is set before every question.
    for (const auto& c : cases) {
        model->setFamily(c.family);
        EXPECT_EQ(model->sizeLookState(c.look, c.selection), c.state)
            << c.look.id.toStdString() << " on " << rawValue(c.family).toStdString();
    }
}

TEST(SizeLookWords, EverySizeOrTheSizesNames) {
    EXPECT_EQ(allWidgetSizeKeys(), QStringList({"small", "medium", "large", "extraLarge"}));
    // The names come out from small to large whatever the order given: medium, small reads "On
    // Small and Medium". Keys outside the four widget sizes, such as "huge", do not get in the way
    // of "On every size".
    const struct {
        QStringList sizes;
        const char* text;
    } cases[] = {
        {{"small", "medium", "large", "extraLarge"}, "On every size"},
        {{"extraLargePortrait", "huge", "small", "large", "medium", "extraLarge"}, "On every size"},
        {{"small", "medium", "large"}, "On Small, Medium and Large"},
        {{"large", "extraLarge"}, "On Large and Extra Large"},
        {{"medium", "small"}, "On Small and Medium"},
        {{"large"}, "On Large"},
        {{}, "On no size"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizeLookSizesText(SizeLook::make("l", c.sizes, {})), QString::fromUtf8(c.text))
            << c.sizes.join(',').toStdString();
}
