#include <gtest/gtest.h>

namespace editor_draw_test {
}  // namespace editor_draw_test
