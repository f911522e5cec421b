/*
 * Keeps two factories, registered at run time, through which the editor's view and its model are
 * made without this code knowing their implementation. setMaker replaces both together; while one
 * is unset, its call returns a null pointer, which callers must expect.
 */
#include "widget/app/windows/editor_screen.h"

namespace {

struct Makers {
    VisualWidgetEditorView::Make make;
    VisualWidgetEditorView::MakeModel makeModel;
};

Makers& makers() {
    static Makers registered;
    return registered;
}

}  // namespace

void VisualWidgetEditorView::setMaker(Make make, MakeModel makeModel) {
    makers() = {std::move(make), std::move(makeModel)};
}

QWidget* VisualWidgetEditorView::make(Inputs inputs) {
    return makers().make ? makers().make(std::move(inputs)) : nullptr;
}

QSharedPointer<QObject> VisualWidgetEditorView::makeModel(const std::optional<WidgetPage>& page,
                                                          const std::optional<QString>& html, bool sampleData) {
    return makers().makeModel ? makers().makeModel(page, html, sampleData) : QSharedPointer<QObject>();
}
