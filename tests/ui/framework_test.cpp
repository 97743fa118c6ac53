/*
 * Checks that list order ignores case: by bytes, 'B' (66) would precede 'a' (97).
 */
#include <gtest/gtest.h>

#include "framework/list_box.h"

TEST(ListOrder, IsCaseInsensitive) {
  EXPECT_LT(fw::CompareListText("apple", "Banana"), 0);
}
