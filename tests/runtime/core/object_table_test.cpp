// Numbered objects: the same behaviour for every number, whether it is kept by index
// (the small ones) or in the map (the rest).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/object_table.h"

namespace {

struct Thing {
  int value = 0;
};

TEST(ObjectTable, EveryNumberMakesFindsReplacesAndDrops) {
  for (int number : {0, 1, 4095, 4096, 4097, qj::kMaxObjectNumber - 1}) {
    qj::ObjectTable<Thing> table;
    int n = number;
    Thing* made = table.create(n);
    ASSERT_NE(made, nullptr) << number;
    EXPECT_EQ(n, number);
    made->value = 7;
    EXPECT_EQ(table.find(number), made) << number;
    EXPECT_EQ(table.find(number + 1), nullptr) << number;
    EXPECT_EQ(table.find(number - 1), nullptr) << number;
    n = number;
    EXPECT_EQ(table.create(n)->value, 0) << number;  // a fresh object replaces the old one
    table.drop(number);
    EXPECT_EQ(table.find(number), nullptr) << number;
  }
  qj::ObjectTable<Thing> table;
  for (int number : {-2, qj::kMaxObjectNumber}) {
    int n = number;
    EXPECT_EQ(table.create(n), nullptr) << number;
    EXPECT_EQ(table.find(number), nullptr) << number;
  }
}

TEST(ObjectTable, LowestFreeNumbersAndTheOrderOfAll) {
  qj::ObjectTable<Thing> table;
  for (int number : {5000, 2, 4096, 1, 0}) table.create(number);
  int n = -1;
  table.create(n);
  EXPECT_EQ(n, 3);
  for (int i = 4; i < 4097; ++i) {
    int k = i;
    if (!table.find(k)) table.create(k);
  }
  n = -1;
  table.create(n);
  EXPECT_EQ(n, 4097);  // past the small numbers, into the map
  std::vector<int> order;
  table.forEach([&](int number, Thing&) { order.push_back(number); });
  ASSERT_EQ(order.size(), 4099u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(order.back(), 5000);
}

}  // namespace
