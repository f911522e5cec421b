/*
 * Builds a widget document in memory, with 100 top-level layers in which groups and lists
 * alternate. The two helpers make the parts that repeat, a conditional look and a list with its
 * rows, and largeDocument() puts them together. Counting groups, their children, lists and rows,
 * the result has 700 layers.
 */
#include "large_document.h"

#include "widget/document/model/layer.h"

using namespace document;

namespace {

Look lowBatteryLook(int index) {
    Condition condition;
    condition.binding.field = QStringLiteral("device.battery");
    condition.test = ConditionTest::below;
    // The look applies while the battery field is below 20, and then changes the colour.
    condition.number = 20;
    Look look;
    look.id = QStringLiteral("look-%1").arg(index);
    look.when = {condition};
    Style red;
    red.color = Paint::solid(QStringLiteral("#FF453A"));
    look.change.style = red;
    return look;
}

Layer listLayer(int index) {
    Layer list = makeLayer(LayerKind::list);
    list.id = QStringLiteral("list-%1").arg(index);
    for (int row = 0; row < 3; ++row) {
        Layer part = makeLayer(LayerKind::text);
        part.binding = DataBinding::make(QStringLiteral("event.title"));
        list.rows.append(part);
    }
    return list;
}

}  // namespace

VisualWidgetDocument largeDocument() {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    for (int group = 0; group < 50; ++group) {
        Layer holder = makeLayer(LayerKind::group);
        for (int index = 0; index < 9; ++index) {
            // Indexes 0, 3 and 6 become rings and the other six texts. Look ids are built from
            // this index, so they repeat from group to group, while list ids run from 0 to 49.
            Layer layer = makeLayer(index % 3 == 0 ? LayerKind::ring : LayerKind::text);
            layer.binding = DataBinding::make(QStringLiteral("health.stepCount"), 10000);
            layer.looks = {lowBatteryLook(index)};
            LookChange hidden;
            hidden.hidden = true;
            layer.sizeLooks = {SizeLook::make(QStringLiteral("small-%1").arg(index), {QStringLiteral("small")}, hidden)};
            holder.children.append(layer);
        }
        document.layers.append(holder);
        document.layers.append(listLayer(group));
    }
    return document;
}
