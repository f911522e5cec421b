/*
 * Builds the two starting documents, one with a title layer and one with only member defaults, and
 * compares whole documents.
 */
#include "widget/document/model/visual_widget_document.h"

VisualWidgetDocument VisualWidgetDocument::makeNew() {
    VisualWidgetDocument fresh;
    Layer title = document::makeLayer(Layer::Kind::text);
    title.name = QStringLiteral("Title");
    title.text = QStringLiteral("My widget");
    fresh.layers = {title};
    fresh.background = PageBackground{Paint::solid(QStringLiteral("#171A24")),
                                       Paint::solid(QStringLiteral("#F5F6FA")), false};
    return fresh;
}

VisualWidgetDocument VisualWidgetDocument::makeEmpty() {
    return VisualWidgetDocument{};
}

// Editor-only state such as editorPreview counts too, so documents differing only there are
// unequal.
bool operator==(const VisualWidgetDocument& a, const VisualWidgetDocument& b) {
    return fieldsEqual(a.fields(), b.fields());
}
