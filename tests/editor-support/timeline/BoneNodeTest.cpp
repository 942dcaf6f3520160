// Bone nodes: child bones and skins, the skeleton's map by name and its
// dirty flags, skins shown by node and by name, the rack, the batch a
// skeleton collects racks into, visiting and bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/StringUtils.h"
#include "editor-support/timeline/BoneNode.h"
#include "editor-support/timeline/SkeletonNode.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"

namespace bone_node_test {

using editor::timeline::BoneNode;
using editor::timeline::SkeletonNode;

// Opens the skeleton's map, flags and batch to the tests.
class ProbeSkeleton : public SkeletonNode {
 public:
  // Builds the skeleton through its own `new` rather than SkeletonNode::create, so the protected
  // members below are reachable. `init` is checked in place, and `autorelease` hands ownership to
  // the pool that TearDown clears.
  static ProbeSkeleton* create() {
    auto* skeleton = new ProbeSkeleton();
    EXPECT_TRUE(skeleton->init());
    skeleton->autorelease();
    return skeleton;
  }

  // "name=label ..." in name order.
  std::string describeMap(const std::function<std::string(BoneNode*)>& label) const {
    // Collects "name=label" entries from the map and sorts them, so the text never depends on the
    // map's own iteration order: entries "b=B" then "a=A" give "a=A b=B".
    std::vector<std::string> entries;
    for (const auto& entry : _subBonesMap) entries.push_back(entry.first + "=" + label(entry.second));
    std::sort(entries.begin(), entries.end());
    std::string text;
    // The separator is chosen by whether `text` is still empty, so there is no leading or trailing
    // space, and an empty map gives "".
    for (const std::string& entry : entries) text += (text.empty() ? "" : " ") + entry;
    return text;
  }
  // These read the two flags directly, so a test can see which one a single step set.
  bool subBonesDirty() const { return _subBonesDirty; }
  bool orderDirty() const { return _subBonesOrderDirty; }
  // Resets both flags, so the next step's effect shows on its own.
  void clearDirty() { _subBonesDirty = _subBonesOrderDirty = false; }

  // Forwards to the protected batching call, so a test can add one bone's rack at a time.
  void batch(BoneNode* bone) { batchBoneDrawToSkeleton(bone); }
  const std::vector<kite::Vec3>& batchedVertices() const { return _batchedBoneVertices; }
  const std::vector<kite::Color4F>& batchedColours() const { return _batchedBoneColors; }
  // This is the number of points in use, while the two vectors' sizes grow in larger steps, as the
  // batch test shows.
  int batchedCount() const { return _batchedVeticesCount; }
};

// Built the same way as ProbeSkeleton, so `_squareVertices` can be read.
class ProbeBone : public BoneNode {
 public:
  static ProbeBone* create() {
    auto* bone = new ProbeBone();
    EXPECT_TRUE(bone->init());
    bone->autorelease();
    return bone;
  }
  // "x,y x,y x,y x,y" to one decimal.
  std::string rack() const {
    std::string text;
    // Walks the rack's points in stored order. With the defaults (length 50, width 20) this gives
    // "5.0,-10.0 0.0,0.0 5.0,10.0 50.0,0.0".
    for (const kite::Vec2& point : _squareVertices) {
      text += (text.empty() ? "" : " ") + kite::StringUtils::format("%.1f,%.1f", point.x, point.y);
    }
    return text;
  }
};

// A skin that notes when it is visited.
class VisitedNode : public kite::Node {
 public:
  // The counter belongs to the test and must outlive every visit of this node. Each visit adds one
  // to it.
  static VisitedNode* create(int* visits) {
    auto* node = new VisitedNode();
    node->init();
    node->_visits = visits;
    node->autorelease();
    return node;
  }
  using kite::Node::visit;
  void visit(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override {
    ++*_visits;
    // Delegates after counting, so the node's own children are still visited.
    kite::Node::visit(renderer, transform, flags);
  }

 private:
  int* _visits = nullptr;
};

class BoneNodeTest : public ::testing::Test {
  // As a member, it is destroyed after TearDown has run.
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    // A fatal failure here stops the test body from running at all.
    ASSERT_NE(kite_test::glContext(), nullptr);  // the rack's program
    // Called only for its side effect of creating the director, which the renderer used below
    // comes from.
    kite::Director::getInstance();
  }
  // Releases every autoreleased node that the test made, so no test sees another's objects.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// A skeleton S, bones A ("a"), B ("b"), C ("a" again) and a sprite-like
// skin K.
struct Rig {
  // Every node comes from `create`, so the pool owns it. `c` takes the name "a" on purpose, to
  // exercise a second bone with a taken name.
  Rig() {
    skeleton = ProbeSkeleton::create();
    a = BoneNode::create();
    a->setName("a");
    b = BoneNode::create();
    b->setName("b");
    c = BoneNode::create();
    c->setName("a");
    skin = kite::Node::create();
  }
  std::string label(const kite::Node* node) const {
    // "-" stands for no root skeleton. "?" marks a node that is none of the rig's nodes.
    if (node == nullptr) return "-";
    if (node == skeleton) return "S";
    if (node == a) return "A";
    if (node == b) return "B";
    if (node == c) return "C";
    if (node == skin) return "K";
    return "?";
  }
  std::string list(const kite::Vector<BoneNode*>& bones) const {
    std::string text;
    // Concatenates labels in vector order: bones {c, b} give "CB".
    for (BoneNode* bone : bones) text += label(bone);
    return text;
  }
  // The map, then each bone's root skeleton.
  std::string state() const {
    // After `skeleton->addChild(a)` alone this reads "map{a=A} roots AS B- C-".
    return "map{" + skeleton->describeMap([this](BoneNode* bone) { return label(bone); }) + "} roots A" +
           label(a->getRootSkeleton()) + " B" + label(b->getRootSkeleton()) + " C" + label(c->getRootSkeleton());
  }

  ProbeSkeleton* skeleton;
  BoneNode* a;
  BoneNode* b;
  BoneNode* c;
  kite::Node* skin;
};

TEST_F(BoneNodeTest, ChildrenAndTheSkeletonMap) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> steps;
    const char* state;
  };
  const Case cases[] = {
      {"a free bone tree has no skeleton", [](Rig& r) { r.a->addChild(r.b); }, "map{} roots A- B- C-"},
      {"a bone joins with the bones below it",
       [](Rig& r) {
         r.a->addChild(r.b);
         r.skeleton->addChild(r.a);
       },
       "map{a=A b=B} roots AS BS C-"},
      {"a bone added below a registered bone joins",
       [](Rig& r) {
         r.skeleton->addChild(r.a);
         // This is the overload with z order 0 and tag 7. A bone added below a bone that is
         // already under the skeleton still joins its map.
         r.a->addChild(r.b, 0, 7);
       },
       "map{a=A b=B} roots AS BS C-"},
      {"a second bone of a taken name joins without an entry",
       [](Rig& r) {
         r.skeleton->addChild(r.a);
         // `c` is named "a", which the map already holds, so only its root skeleton changes.
         r.skeleton->addChild(r.c);
       },
       "map{a=A} roots AS B- CS"},
      {"removing the second bone of a name keeps the first's entry",
       [](Rig& r) {
         r.skeleton->addChild(r.a);
         r.skeleton->addChild(r.c);
         r.skeleton->removeChild(r.c);
       },
       "map{a=A} roots AS B- C-"},
      {"removing a bone drops it and the bones below it",
       [](Rig& r) {
         r.a->addChild(r.b);
         r.skeleton->addChild(r.a);
         // `b` came in under `a`, so removing `a` drops both entries and both roots.
         r.skeleton->removeChild(r.a);
       },
       "map{} roots A- B- C-"},
      {"removing a bone from its parent bone",
       [](Rig& r) {
         r.a->addChild(r.b);
         r.skeleton->addChild(r.a);
         // Leaving a parent bone, rather than the skeleton itself, also drops the entry and the
         // root.
         r.b->removeFromParent();
       },
       "map{a=A} roots AS B- C-"},
      {"renaming moves the entry",
       [](Rig& r) {
         r.skeleton->addChild(r.a);
         // The map follows the rename: the key "a" becomes "z".
         r.a->setName("z");
       },
       "map{z=A} roots AS B- C-"},
      {"renaming to a taken name keeps the old entry",
       [](Rig& r) {
         r.skeleton->addChild(r.a);
         r.skeleton->addChild(r.b);
         // "b" is taken by `b`, so `a` keeps its entry under "a".
         r.a->setName("b");
       },
       "map{a=A b=B} roots AS BS C-"},
      {"renaming the second bone of a name moves nothing",
       [](Rig& r) {
         r.skeleton->addChild(r.a);
         r.skeleton->addChild(r.c);
         // `c` never had an entry, so renaming it adds none.
         r.c->setName("q");
       },
       "map{a=A} roots AS B- CS"},
      {"a refused child joins no list",
       [](Rig& r) {
         r.a->addChild(r.b);
         // `b` is already a child of `a`, and `a` is not under the skeleton, so the skeleton gains
         // nothing.
         r.skeleton->addChild(r.b);  // b already has a parent
       },
       "map{} roots A- B- C-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig per case keeps the cases from sharing names, parents or map entries.
    Rig rig;
    c.steps(rig);
    EXPECT_EQ(rig.state(), c.state);
  }
}

TEST_F(BoneNodeTest, SkinsAndBonesAreKeptApart) {
  Rig rig;
  rig.skeleton->addChild(rig.a);
  // A plain node added to a bone goes to the skins list, not the bones list.
  rig.a->addChild(rig.skin);
  rig.a->addChild(rig.b);
  EXPECT_EQ(rig.list(rig.a->getChildBones()), "B");
  ASSERT_EQ(rig.a->getSkins().size(), 1);
  EXPECT_EQ(rig.a->getSkins().at(0), rig.skin);
  EXPECT_EQ(rig.skeleton->describeMap([&rig](BoneNode* bone) { return rig.label(bone); }), "a=A b=B")
      << "a skin is never registered";

  // Removing a skin empties only the skins list, and `b` stays a child bone.
  rig.a->removeChild(rig.skin);
  EXPECT_TRUE(rig.a->getSkins().empty());
  EXPECT_EQ(rig.list(rig.a->getChildBones()), "B");

  // Reordering sorts both lists with the children.
  kite::Node* front = kite::Node::create();
  // The children are now `b` (z 0), `front` (z −1) and `c` (z −2). After sorting, the order is c,
  // front, b, so the bones list reads "CB".
  rig.a->addChild(front, -1);
  rig.a->addChild(rig.c, -2);
  rig.a->sortAllChildren();
  EXPECT_EQ(rig.list(rig.a->getChildBones()), "CB");
  EXPECT_EQ(rig.a->getChildren().at(0), rig.c);
}

TEST_F(BoneNodeTest, SkeletonFlagsFollowJoiningOrderAndVisibility) {
  Rig rig;
  rig.skeleton->addChild(rig.a);
  // Joining marks both the set of bones and their order as changed.
  EXPECT_TRUE(rig.skeleton->subBonesDirty());
  EXPECT_TRUE(rig.skeleton->orderDirty());

  rig.skeleton->clearDirty();
  // A z-order change touches only the order flag.
  rig.a->setLocalZOrder(3);
  EXPECT_FALSE(rig.skeleton->subBonesDirty());
  EXPECT_TRUE(rig.skeleton->orderDirty());

  rig.skeleton->clearDirty();
  rig.a->setVisible(true);  // unchanged
  EXPECT_FALSE(rig.skeleton->orderDirty());
  // Hiding a bone marks both flags.
  rig.a->setVisible(false);
  EXPECT_TRUE(rig.skeleton->subBonesDirty());
  EXPECT_TRUE(rig.skeleton->orderDirty());

  // A bone that joins or leaves without an entry still changes what the
  // skeleton draws.
  rig.skeleton->clearDirty();
  // `c` is named "a" and gets no map entry, yet joining still marks the bones as changed.
  rig.skeleton->addChild(rig.c);
  EXPECT_TRUE(rig.skeleton->subBonesDirty());
  rig.skeleton->clearDirty();
  rig.skeleton->removeChild(rig.c);
  EXPECT_TRUE(rig.skeleton->subBonesDirty());
}

TEST_F(BoneNodeTest, BonesThatOutliveTheirSkeletonForgetIt) {
  Rig rig;
  rig.skeleton->addChild(rig.a);
  rig.skeleton->addChild(rig.c);  // the second "a": no entry
  // These retains keep the bones alive. The skeleton, held only by the pool, is destroyed by the
  // clear below.
  rig.a->retain();
  rig.c->retain();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();  // the skeleton goes
  // Both bones, with or without a map entry, drop their root skeleton once it is gone.
  EXPECT_EQ(rig.a->getRootSkeleton(), nullptr);
  EXPECT_EQ(rig.c->getRootSkeleton(), nullptr);
  rig.c->setVisible(false);  // would tell a skeleton that is gone
  rig.c->setLocalZOrder(2);
  // These releases balance the retains above, so the bones are freed here.
  rig.a->release();
  rig.c->release();
}

TEST_F(BoneNodeTest, SkinsShownByNodeAndByName) {
  struct Case {
    const char* what;
    std::function<void(BoneNode*, kite::Node* first)> show;
    const char* visible;  // the shown skins' names in list order
  };
  const Case cases[] = {
      {"by name, hiding the others", [](BoneNode* bone, kite::Node*) { bone->displaySkin("x", true); }, "x x"},
      {"by name, keeping the others", [](BoneNode* bone, kite::Node*) { bone->displaySkin("x", false); }, "x y x"},
      {"by node, hiding the others", [](BoneNode* bone, kite::Node* first) { bone->displaySkin(first, true); }, "x"},
      {"by node, keeping the others",
       [](BoneNode* bone, kite::Node* first) { bone->displaySkin(first, false); }, "x y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoneNode* bone = BoneNode::create();
    kite::Node* first = kite::Node::create();
    first->setName("x");
    kite::Node* second = kite::Node::create();
    second->setName("y");
    kite::Node* third = kite::Node::create();
    third->setName("x");
    // The first "x" is hidden, "y" is shown and the second "x" is hidden before any case runs.
    bone->addSkin(first, false);
    bone->addSkin(second, true);
    bone->addSkin(third, false);
    // By name, every skin called "x" is shown, and "hide the others" hides "y". By node, only
    // `first` is shown.
    c.show(bone, first);
    std::string names;
    // Reads the shown skins in list order, so the two "x" skins keep their places around "y".
    for (kite::Node* skin : bone->getVisibleSkins()) names += (names.empty() ? "" : " ") + skin->getName();
    EXPECT_EQ(names, c.visible);
  }

  BoneNode* bone = BoneNode::create();
  kite::Node* old = kite::Node::create();
  bone->addSkin(old, true);
  kite::Node* shown = kite::Node::create();
  // The third argument hides the skins already there while adding a shown one.
  bone->addSkin(shown, true, true);
  EXPECT_FALSE(old->isVisible()) << "hideOthers hides the present skins";
  EXPECT_TRUE(shown->isVisible());
}

TEST_F(BoneNodeTest, RackPointsFollowLengthWidthAndAnchor) {
  ProbeBone* bone = ProbeBone::create();
  EXPECT_EQ(bone->getDebugDrawLength(), 50.0f);
  EXPECT_EQ(bone->getDebugDrawWidth(), 20.0f);
  EXPECT_EQ(bone->getDebugDrawColor(), kite::Color4F::WHITE);
  EXPECT_FALSE(bone->isDebugDrawEnabled());
  // The points are (length/10, −width/2), the root (0, 0), (length/10, width/2) and the tip
  // (length, 0).
  EXPECT_EQ(bone->rack(), "5.0,-10.0 0.0,0.0 5.0,10.0 50.0,0.0");

  bone->setDebugDrawLength(12.7f);
  bone->setDebugDrawWidth(8.9f);
  // The setters drop the fraction: 12.7 becomes 12 and 8.9 becomes 8. The rack is then 1.2 = 12/10
  // and ±4 = 8/2.
  EXPECT_EQ(bone->getDebugDrawLength(), 12.0f);
  EXPECT_EQ(bone->getDebugDrawWidth(), 8.0f);
  EXPECT_EQ(bone->rack(), "1.2,-4.0 0.0,0.0 1.2,4.0 12.0,0.0");

  bone->setContentSize(kite::Size(10, 6));
  bone->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
  // The anchor in points is (10·0.5, 6·0.5) = (5, 3). Adding it to (1.2, −4) gives (6.2, −1).
  EXPECT_EQ(bone->rack(), "6.2,-1.0 5.0,3.0 6.2,7.0 17.0,3.0") << "shifted by the anchor in points";

  // Past the int range (a file's numbers): saturated.
  bone->setDebugDrawLength(1e30f);
  bone->setDebugDrawWidth(-3e9f);
  // The largest int cannot be held exactly as a float, so it reads back as 2147483648.0f.
  EXPECT_EQ(bone->getDebugDrawLength(), 2147483648.0f);
  EXPECT_EQ(bone->getDebugDrawWidth(), -2147483648.0f);
}

TEST_F(BoneNodeTest, TheSkeletonBatchGrowsInStepsOfAHundredPoints) {
  ProbeSkeleton* skeleton = ProbeSkeleton::create();
  BoneNode* bone = BoneNode::create();
  bone->setDebugDrawColor(kite::Color4F(1, 0, 0, 1));
  bone->setPosition(kite::Vec2(100, 50));
  skeleton->addChild(bone);
  // Visiting with the transform marked dirty puts the bone's position (100, 50) into its transform
  // before batching. The rack point (5, −10) then lands at (105, 40).
  skeleton->visit(kite::Director::getInstance()->getRenderer(), kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);

  skeleton->batch(bone);
  // One bone adds its 4 points, yet both vectors already hold 100 entries.
  EXPECT_EQ(skeleton->batchedCount(), 4);
  ASSERT_EQ(skeleton->batchedVertices().size(), 100u);
  EXPECT_EQ(skeleton->batchedColours().size(), 100u);
  EXPECT_EQ(skeleton->batchedVertices()[0], kite::Vec3(105, 40, 0)) << "through the bone's transform";
  EXPECT_EQ(skeleton->batchedVertices()[3], kite::Vec3(150, 50, 0));
  EXPECT_EQ(skeleton->batchedColours()[3], kite::Color4F(1, 0, 0, 1));

  // 92 + 8 fits in 100; 96 + 8 does not.
  for (int i = 1; i < 24; ++i) skeleton->batch(bone);
  EXPECT_EQ(skeleton->batchedCount(), 96);
  EXPECT_EQ(skeleton->batchedVertices().size(), 100u);
  skeleton->batch(bone);
  EXPECT_EQ(skeleton->batchedCount(), 100);
  // The 25th bone brings the count to 100, and both vectors grow to 196 entries.
  EXPECT_EQ(skeleton->batchedVertices().size(), 196u);
  EXPECT_EQ(skeleton->batchedColours().size(), 196u);
}

TEST_F(BoneNodeTest, UnderASkeletonSkinsAreLeftToVisitSkins) {
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  int visits = 0;
  BoneNode* bone = BoneNode::create();
  // The two skins lie on either side of the bone in z order, −1 and 1.
  bone->addChild(VisitedNode::create(&visits), -1);
  bone->addChild(VisitedNode::create(&visits), 1);
  bone->visit(renderer, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(visits, 2) << "a free bone visits its skins";

  visits = 0;
  SkeletonNode* skeleton = SkeletonNode::create();
  skeleton->addChild(bone);
  // Under a skeleton, the bone's own visit does not visit its skins again, so the count stays at
  // one visit per skin.
  skeleton->visit(renderer, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(visits, 2) << "once, by the skeleton through visitSkins";
  visits = 0;
  bone->visitSkins(renderer, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(visits, 2);

  visits = 0;
  bone->setVisible(false);
  // A hidden bone visits none of its skins.
  bone->visitSkins(renderer, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(visits, 0);
}

TEST_F(BoneNodeTest, BoundsCoverTheShownSkinsAndTheRackOnlyWithThem) {
  ProbeSkeleton* skeleton = ProbeSkeleton::create();
  BoneNode* bone = BoneNode::create();
  skeleton->addChild(bone);
  bone->setDebugDrawEnabled(true);
  skeleton->setDebugDrawEnabled(true);
  EXPECT_EQ(bone->getVisibleSkinsRect(), kite::Rect::ZERO) << "the rack alone counts for nothing";
  EXPECT_EQ(bone->getBoundingBox(), kite::Rect::ZERO);

  kite::Node* skin = kite::Node::create();
  skin->setContentSize(kite::Size(10, 10));
  skin->setPosition(kite::Vec2(-5, -5));
  // The shown 10 × 10 skin spans (−5, −5) to (5, 5). The hidden 500 × 500 skin adds nothing below.
  bone->addSkin(skin, true);
  kite::Node* hidden = kite::Node::create();
  hidden->setContentSize(kite::Size(500, 500));
  bone->addSkin(hidden, false);
  // The rack counts as a 50 × 20 box from the bone's origin. Joined with the skin, it spans x
  // −5..50 and y −5..20, which is 55 by 25.
  EXPECT_EQ(bone->getVisibleSkinsRect(), kite::Rect(-5, -5, 55, 25)) << "with the 50 by 20 rack";

  skeleton->setDebugDrawEnabled(false);
  // With the skeleton's drawing off, only the shown skin counts.
  EXPECT_EQ(bone->getVisibleSkinsRect(), kite::Rect(-5, -5, 10, 10));
  bone->setPosition(kite::Vec2(100, 0));
  bone->setScale(2.0f);
  // Scale 2 turns the skin's (−5, −5, 10, 10) into (−10, −10, 20, 20), and the position moves it
  // by 100 in x.
  EXPECT_EQ(bone->getBoundingBox(), kite::Rect(90, -10, 20, 20));
}

}  // namespace bone_node_test
