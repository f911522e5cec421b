// Render reasons, the summary of a drawn job and the error of a draw that gave way.
#include "widget/render/desktop/render_output.h"
#include "widget/render/bridge/render_reason.h"

#include <QSet>

#include <gtest/gtest.h>

namespace render_values_test {

// Checks small values that are shown as text or matched: the wording of each render reason, the
// label built from an output's target and family, and the code that marks a draw as stepped aside.
TEST(RenderReason, EveryValueHasItsText) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "app"},          {1, "manual"},        {2, "bg-refresh"}, {3, "tap"},      {4, "silent push"},
                 {5, "data change"}, {6, "widget reload"}, {7, "preview"},    {8, "page edit"}};
    for (const auto& c : cases)
        EXPECT_EQ(renderReasonText(static_cast<RenderReason>(c.value)), QLatin1String(c.text)) << c.value;
    // Nine matches the rows for 0 to 8 above, so a reason added to the enum fails here until the
    // test takes it in.
    EXPECT_EQ(allCases<RenderReason>().size(), 9);
}

TEST(RenderOutput, IsIdentifiedByItsJobLabel) {
    HTMLWidgetRenderer::Output plain;
    plain.target = WidgetTarget{"A1B2", std::nullopt};
    plain.family = HTMLWidgetSize::medium;
    EXPECT_EQ(plain.id(), "A1B2/medium");

    HTMLWidgetRenderer::Output dark = plain;
    dark.target.variant = "dark";
    dark.family = HTMLWidgetSize::extraLargePortrait;
    // The entry count is no part of the label, so outputs that differ only here share an id.
    dark.entries = 3;
    EXPECT_EQ(dark.id(), "A1B2~dark/extraLargePortrait");
}

TEST(SteppedAside, IsKnownByItsCode) {
    EXPECT_TRUE(HTMLWidgetRenderer::SteppedAside::matches(HTMLWidgetRenderer::SteppedAside::error()));
    EXPECT_FALSE(HTMLWidgetRenderer::SteppedAside::matches(Error(QStringLiteral("cancelled"), QStringLiteral("x"))));
}

}  // namespace render_values_test
