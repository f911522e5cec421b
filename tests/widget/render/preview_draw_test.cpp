#include <gtest/gtest.h>

namespace preview_draw_test {
}  // namespace preview_draw_test
