/*
 * Makes and compares list settings; each default gets its own empty message, whose fresh id takes
 * part in equality.
 */
#include "widget/document/model/list_spec.h"

namespace document {

QList<Layer> defaultEmptyStorage() {
    return {Layer::makeEmptyMessage(QStringLiteral("Nothing to show"))};
}

ListSpec ListSpec::makeDefault() {
    return ListSpec{};
}

bool operator==(const ListSpec& a, const ListSpec& b) {
    return fieldsEqual(a.fields(), b.fields());
}

}  // namespace document
