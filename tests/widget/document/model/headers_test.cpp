/*
 * Pins the nested type names of the document class to the types they stand for, mostly at compile
 * time, so a mismatch stops the build instead of failing a test. The one runtime test then calls
 * the makers through those same nested names.
 */
#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace headers_test {

// The nested names of the document compile as they are written elsewhere in the system.
static_assert(std::is_same_v<VisualWidgetDocument::Layer::Kind, document::LayerKind>);
static_assert(std::is_same_v<VisualWidgetDocument::Condition::Test, document::ConditionTest>);
static_assert(std::is_same_v<VisualWidgetDocument::PhotoPick::Which, document::PhotoPickWhich>);
static_assert(std::is_same_v<VisualWidgetDocument::PhotoPick::Every, document::PhotoPickEvery>);
static_assert(std::is_same_v<VisualWidgetDocument::Setting::Target, document::SettingTarget>);
static_assert(std::is_same_v<VisualWidgetDocument::Setting::Gallery, document::SettingGallery>);
static_assert(std::is_same_v<VisualWidgetDocument::Setting::Kind, document::SettingKind>);
static_assert(std::is_same_v<VisualWidgetDocument::Setting::Part, document::SettingPart>);
static_assert(std::is_same_v<VisualWidgetDocument::Tap::Kind, document::TapKind>);
static_assert(std::is_same_v<VisualWidgetDocument::WebFilter::Test, document::WebFilterTest>);
static_assert(std::is_same_v<VisualWidgetDocument::WebMath::Op, document::WebMathOp>);
// WebPick is looked up without the document namespace, unlike the enums above, so it has to stay
// visible from here under its bare name.
static_assert(std::is_same_v<VisualWidgetDocument::WebPick, WebPick>);

// The return types are spelled with nested names on purpose: compiling is half the test. The
// values only confirm that each call reaches a working maker, such as the default limit of 5.
TEST(DocumentHeaders, NestedMakersCompile) {
    const VisualWidgetDocument::Layer list = makeLayer(VisualWidgetDocument::Layer::Kind::list);
    EXPECT_TRUE(list.list.has_value());
    EXPECT_EQ(VisualWidgetDocument::Layer::makeEmptyMessage(QStringLiteral("x")).text, QStringLiteral("x"));
    EXPECT_EQ(VisualWidgetDocument::ListSpec::makeDefault().limit, 5);
    EXPECT_TRUE(VisualWidgetDocument::DataBinding::make(QStringLiteral("event.title")).scope.has_value());
}

}  // namespace headers_test
