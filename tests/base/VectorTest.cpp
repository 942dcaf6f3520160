/*
 * Tests kite::Vector holding reference-counted pointers, checking that each insertion retains an
 * object and that removing, overwriting or destroying the vector releases it. The fixture creates
 * three Tracked objects, each with one reference that the fixture owns. Every test must bring each
 * count back to 1, so that TearDown's single release per object destroys all three. The shared
 * counter `destroyed` records those destructions.
 */
#include "base/Vector.h"

#include <gtest/gtest.h>

#include "RefTestSupport.h"

using ref_test::Tracked;

namespace vector_test {

// Three live objects, owned by the fixture through one reference each.
class VectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each object gets the address of `destroyed`, and TearDown expects that counter to reach 3
    // once every object has had its one release.
    for (auto*& object : objects) object = new Tracked(&destroyed);
  }
  void TearDown() override {
    for (auto* object : objects) {
      // A count above 1 here means some Vector kept a retain. The release below would then not
      // destroy the object, and `destroyed` would stay under 3.
      EXPECT_EQ(object->getReferenceCount(), 1u);
      object->release();
    }
    EXPECT_EQ(destroyed, 3);
  }
  int destroyed = 0;
  Tracked* objects[3] = {};
  // These are references to the array slots, not copies, so they see the pointers SetUp writes
  // later.
  Tracked*& a = objects[0];
  Tracked*& b = objects[1];
  Tracked*& c = objects[2];
};

// Copies the raw pointers without retaining them, only so EXPECT_EQ can compare the order of the
// contents.
std::vector<Tracked*> contents(const kite::Vector<Tracked*>& vector) {
  return std::vector<Tracked*>(vector.begin(), vector.end());
}

TEST_F(VectorTest, EraseObjectRemovesFirstOrAll) {
  kite::Vector<Tracked*> vector;
  for (Tracked* object : {a, b, a, c, a}) vector.pushBack(object);
  // a is pushed three times on top of the fixture's own reference: 1 + 3 = 4.
  EXPECT_EQ(a->getReferenceCount(), 4u);

  // Without the second argument only the first match goes: {a, b, a, c, a} becomes {b, a, c, a}.
  vector.eraseObject(a);
  EXPECT_EQ(contents(vector), (std::vector<Tracked*>{b, a, c, a}));
  EXPECT_EQ(a->getReferenceCount(), 3u);

  vector.pushBack(a);
  // After the push there are three copies of a; passing true removes them all, so the count drops
  // back to 1.
  vector.eraseObject(a, true);
  EXPECT_EQ(contents(vector), (std::vector<Tracked*>{b, c}));
  EXPECT_EQ(a->getReferenceCount(), 1u);

  vector.eraseObject(a);  // absent: nothing happens
  EXPECT_EQ(vector.size(), 2);
}

TEST_F(VectorTest, EraseFormsReleaseAndReturnFollowingPosition) {
  kite::Vector<Tracked*> vector;
  for (Tracked* object : {a, b, c, a}) vector.pushBack(object);

  // Removing index 1 (b) from {a, b, c, a} returns the position of c. Erasing begin then removes
  // a, and the returned position is c again.
  auto next = vector.erase(1);
  EXPECT_EQ(*next, c);
  next = vector.erase(vector.begin());
  EXPECT_EQ(*next, c);
  EXPECT_EQ(contents(vector), (std::vector<Tracked*>{c, a}));
  EXPECT_EQ(b->getReferenceCount(), 1u);

  next = vector.erase(vector.begin(), vector.end());
  EXPECT_EQ(next, vector.end());
  EXPECT_TRUE(vector.empty());
}

TEST_F(VectorTest, CopyMoveAndDestructionBalanceReferences) {
  {
    kite::Vector<Tracked*> original(8);
    EXPECT_GE(original.capacity(), 8);
    original.pushBack(a);
    original.pushBack(b);

    kite::Vector<Tracked*> copy(original);
    // Count of a: the fixture, original and copy give 3.
    EXPECT_EQ(a->getReferenceCount(), 3u);
    EXPECT_TRUE(copy.equals(original));

    // Moving hands over copy's references without retaining again, so the count stays at 3.
    kite::Vector<Tracked*> moved(std::move(copy));
    EXPECT_EQ(a->getReferenceCount(), 3u);

    kite::Vector<Tracked*> assigned;
    assigned.pushBack(c);
    assigned = original;  // releases c, retains a and b
    EXPECT_EQ(c->getReferenceCount(), 1u);
    // Count of b: the fixture, original, moved and assigned give 4.
    EXPECT_EQ(b->getReferenceCount(), 4u);
    assigned = assigned;
    EXPECT_EQ(b->getReferenceCount(), 4u);

    // moved drops its own references and takes over assigned's, so b falls to 3.
    moved = std::move(assigned);
    EXPECT_EQ(b->getReferenceCount(), 3u);
  }
  // All four vectors release what they hold as they leave scope, so the counts return to 1 and
  // nothing is destroyed before TearDown.
  EXPECT_EQ(destroyed, 0);
}

TEST_F(VectorTest, InsertReplaceSwapPopAndQueries) {
  kite::Vector<Tracked*> vector;
  vector.pushBack(a);
  vector.insert(0, b);
  vector.insert(2, c);
  EXPECT_EQ(contents(vector), (std::vector<Tracked*>{b, a, c}));
  EXPECT_EQ(vector.getIndex(c), 2);
  EXPECT_EQ(vector.find(a) - vector.begin(), 1);
  EXPECT_TRUE(vector.contains(a));
  EXPECT_EQ(vector.front(), b);
  EXPECT_EQ(vector.back(), c);
  EXPECT_EQ(vector.at(1), a);

  // By object, then by index: {b, a, c} becomes {b, c, a}, then {c, b, a}.
  vector.swap(a, c);
  vector.swap(0, 1);
  EXPECT_EQ(contents(vector), (std::vector<Tracked*>{c, b, a}));
  vector.reverse();
  EXPECT_EQ(contents(vector), (std::vector<Tracked*>{a, b, c}));

  // On {a, b, c}, b is released (back to 1) and a is retained in a second slot (3).
  vector.replace(1, a);
  EXPECT_EQ(b->getReferenceCount(), 1u);
  EXPECT_EQ(a->getReferenceCount(), 3u);
  vector.replace(1, a);  // the same object in place stays alive
  EXPECT_EQ(a->getReferenceCount(), 3u);

  // Appending the vector to itself gives {a, a, c, a, a, c}, and a's count becomes 1 + 4 = 5.
  vector.pushBack(vector);
  EXPECT_EQ(vector.size(), 6);
  EXPECT_EQ(a->getReferenceCount(), 5u);

  // The last c goes, leaving c with the fixture's reference and one slot: 2.
  vector.popBack();
  EXPECT_EQ(c->getReferenceCount(), 2u);
  Tracked* picked = vector.getRandomObject();
  EXPECT_TRUE(picked == a || picked == c);
  vector.clear();
  EXPECT_EQ(vector.getRandomObject(), nullptr);
  EXPECT_EQ(vector.getIndex(a), -1);
}

// A class may hold a Vector of itself, as nodes hold their children.
class TreeNode : public kite::Ref {
 public:
  kite::Vector<TreeNode*> children;
};

TEST(VectorSelfTest, ClassHoldsAVectorOfItself) {
  TreeNode* root = new TreeNode;
  TreeNode* child = new TreeNode;
  root->children.pushBack(child);
  // The test drops its own reference, so the root's vector holds the only one.
  child->release();
  EXPECT_EQ(child->getReferenceCount(), 1u);
  root->release();  // releases the child with it (checked by the leak checker)
}

}  // namespace vector_test
