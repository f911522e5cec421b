#include <gtest/gtest.h>

namespace sample_page_data_test {
}  // namespace sample_page_data_test
