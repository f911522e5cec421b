#include "widget/document/model/calendar_spec.h"

namespace document {

bool operator==(const CalendarSpec& a, const CalendarSpec& b) {
    return fieldsEqual(a.fields(), b.fields());
}

}  // namespace document
