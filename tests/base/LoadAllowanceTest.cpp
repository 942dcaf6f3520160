#include "base/LoadAllowance.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;

TEST(LoadAllowanceTest, NestedFilesDrawFromTheTopFilesAllowance) {
  const uint64_t nodes = LoadAllowance::budget(Kind::NODES);
  LoadAllowance::Scope top("top.json");
  ASSERT_TRUE(top.isTop());
  ASSERT_TRUE(LoadAllowance::draw(Kind::NODES, nodes - 10));
  {
    LoadAllowance::Scope nested("nested.json");
    EXPECT_FALSE(nested.isTop());
    EXPECT_TRUE(LoadAllowance::draw(Kind::NODES, 10));
    EXPECT_EQ(LoadAllowance::remaining(Kind::NODES), 0u);
    // Other kinds keep their own budgets.
    EXPECT_TRUE(LoadAllowance::draw(Kind::CELLS, LoadAllowance::budget(Kind::CELLS)));
  }
  EXPECT_FALSE(LoadAllowance::refused());
  EXPECT_FALSE(LoadAllowance::draw(Kind::NODES, 1));
  EXPECT_TRUE(LoadAllowance::refused());
  // Once refused, every draw of the load fails, of any kind.
  EXPECT_FALSE(LoadAllowance::draw(Kind::FRAMES, 1));
  EXPECT_FALSE(top.ok());
}

TEST(LoadAllowanceTest, TheNextLoadStartsWithAWholeAllowance) {
  {
    LoadAllowance::Scope top("first.tmx");
    EXPECT_FALSE(LoadAllowance::draw(Kind::OBJECTS, LoadAllowance::budget(Kind::OBJECTS) + 1));
  }
  EXPECT_FALSE(LoadAllowance::active());
  EXPECT_FALSE(LoadAllowance::refused());
  LoadAllowance::Scope top("second.tmx");
  EXPECT_TRUE(top.ok());
  EXPECT_EQ(LoadAllowance::drawn(Kind::OBJECTS), 0u);
  EXPECT_TRUE(LoadAllowance::draw(Kind::OBJECTS, LoadAllowance::budget(Kind::OBJECTS)));
}

TEST(LoadAllowanceTest, OutsideALoadAnAmountIsOnlyComparedWithItsBudget) {
  const uint64_t points = LoadAllowance::budget(Kind::POINTS);
  EXPECT_TRUE(LoadAllowance::draw(Kind::POINTS, points));
  EXPECT_TRUE(LoadAllowance::draw(Kind::POINTS, points));
  EXPECT_FALSE(LoadAllowance::draw(Kind::POINTS, points + 1, "loose.tmx"));
  EXPECT_FALSE(LoadAllowance::refused());
}

TEST(LoadAllowanceTest, FilesNestAtMostEightBelowTheTop) {
  struct Case {
    int nested;
    bool ok;
  };
  for (const Case& c : {Case{8, true}, Case{9, false}}) {
    LoadAllowance::Scope top("top.ksb");
    std::vector<std::unique_ptr<LoadAllowance::Scope>> chain;
    for (int i = 0; i < c.nested; ++i) chain.push_back(std::make_unique<LoadAllowance::Scope>("inner.ksb"));
    EXPECT_EQ(chain.back()->ok(), c.ok) << c.nested;
    EXPECT_EQ(LoadAllowance::draw(Kind::NODES, 1), c.ok) << c.nested;
  }
}
