/*
 * Compiles only while the nested Layer and Kind names resolve, and checks that a list layer
 * carries list settings.
 */
#include "widget/document/visual_widget_document.h"

#include <gtest/gtest.h>

TEST(DocumentHeaders, NestedNamesCompile) {
    VisualWidgetDocument::Layer layer = makeLayer(VisualWidgetDocument::Layer::Kind::list);
    EXPECT_TRUE(layer.list.has_value());
}
