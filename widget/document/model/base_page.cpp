/*
 * Compares two element edits through their tied fields.
 */
#include "widget/document/model/base_page.h"

namespace document {

bool operator==(const ElementEdit& a, const ElementEdit& b) {
    return fieldsEqual(a.fields(), b.fields());
}

}  // namespace document
