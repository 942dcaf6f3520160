/*
 * Exercises kite::Map with Tracked values, whose reference counts and shared destroyed counter
 * show when the map retains and releases. Tests insert, replace, erase, copy and move entries, and
 * check that the map holds one reference for each stored entry and drops it when that entry
 * leaves.
 */
#include "base/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RefTestSupport.h"

using ref_test::Tracked;

namespace map_test {

using NameMap = kite::Map<std::string, Tracked*>;

TEST(MapTest, InsertReplacesAndReleasesTheOldValue) {
  int destroyed = 0;
  Tracked* first = new Tracked(&destroyed);
  Tracked* second = new Tracked(&destroyed);
  {
    NameMap map;
    map.insert("hero", first);
    // A new Tracked starts at one, and the map's retain makes two.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    map.insert("hero", second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(map.size(), 1);
    EXPECT_EQ(map.at("hero"), second);
    EXPECT_EQ(map.at("missing"), nullptr);
  }
  EXPECT_EQ(second->getReferenceCount(), 1u);
  first->release();
  second->release();
  EXPECT_EQ(destroyed, 2);
}

// The map holds the only reference here, so putting the same object back under its own key must
// not let the count reach zero.
TEST(MapTest, ReinsertingTheOnlyHeldObjectUnderItsKeyKeepsIt) {
  int destroyed = 0;
  NameMap map;
  Tracked* object = new Tracked(&destroyed);
  map.insert("only", object);
  object->release();
  map.insert("only", object);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(object->getReferenceCount(), 1u);
  map.clear();
  EXPECT_EQ(destroyed, 1);
}

TEST(MapTest, EveryEraseReleases) {
  int destroyed = 0;
  NameMap map(16);
  for (const char* key : {"a", "b", "c", "d", "e"}) {
    Tracked* object = new Tracked(&destroyed);
    map.insert(key, object);
    object->release();
  }
  EXPECT_EQ(map.erase("a"), 1u);
  EXPECT_EQ(map.erase("a"), 0u);
  EXPECT_EQ(destroyed, 1);

  map.erase(map.find("b"));
  EXPECT_EQ(destroyed, 2);

  // Keys that are not present, such as "nope", are skipped.
  map.erase(std::vector<std::string>{"c", "d", "nope"});
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(map.keys(), (std::vector<std::string>{"e"}));
}

TEST(MapTest, CopyMoveAndKeysOfValue) {
  Tracked* shared = new Tracked;
  Tracked* other = new Tracked;
  {
    NameMap map;
    map.max_load_factor(1.0f);
    EXPECT_FLOAT_EQ(map.max_load_factor(), 1.0f);
    map.insert("x", shared);
    map.insert("y", shared);
    map.insert("z", other);

    std::vector<std::string> keys = map.keys(shared);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(map.keys().size(), 3u);
    EXPECT_GE(map.bucketCount(), 3);
    EXPECT_GE(map.bucketSize(map.bucket("x")), 1);

    NameMap copy(map);
    // One reference is the test's own, two are held by map and two by the copy. Moving hands
    // references over, and each assignment drops as many as it takes, so the total stays at five.
    EXPECT_EQ(shared->getReferenceCount(), 5u);
    NameMap moved(std::move(copy));
    EXPECT_EQ(shared->getReferenceCount(), 5u);
    moved = map;
    EXPECT_EQ(shared->getReferenceCount(), 5u);
    copy = std::move(moved);
    EXPECT_EQ(shared->getReferenceCount(), 5u);

    Tracked* picked = map.getRandomObject();
    EXPECT_TRUE(picked == shared || picked == other);
    int visited = 0;
    for (const auto& entry : map) visited += entry.second == shared;
    EXPECT_EQ(visited, 2);
  }
  // Every map is gone, so only the test's own references remain.
  EXPECT_EQ(shared->getReferenceCount(), 1u);
  EXPECT_EQ(other->getReferenceCount(), 1u);
  shared->release();
  other->release();
  // An empty map yields null.
  EXPECT_EQ(NameMap().getRandomObject(), nullptr);
}

}  // namespace map_test
