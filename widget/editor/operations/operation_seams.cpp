/*
 * Keeps one process-wide function object for each seam in a function-local static, empty until an
 * install call overwrites it. The getters return references to those same objects, so callers test
 * for empty before calling.
 */
#include "widget/editor/operations/operation_seams.h"

namespace editor {
namespace {

ConditionBindingSetter& installedSetter() {
    static ConditionBindingSetter setter;
    return setter;
}

WebFieldDescriber& installedDescriber() {
    static WebFieldDescriber describer;
    return describer;
}

}  // namespace

void installSetConditionBinding(ConditionBindingSetter setter) { installedSetter() = std::move(setter); }
void installDescribeField(WebFieldDescriber describer) { installedDescriber() = std::move(describer); }

const ConditionBindingSetter& conditionBindingSetter() { return installedSetter(); }
const WebFieldDescriber& webFieldDescriber() { return installedDescriber(); }

}  // namespace editor
