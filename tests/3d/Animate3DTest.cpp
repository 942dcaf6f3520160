#include "3d/Animate3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "2d/ActionInterval.h"
#include "3d/Animation3D.h"
#include "3d/Bone3D.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"

namespace animate3d_test {

using kite::Animate3D;
using kite::Animation3DData;
using kite::Node;
using kite::Quaternion;
using kite::Vec3;

// An animation built from records, without a file.
class RecordAnimation : public kite::Animation3D {
 public:
  static RecordAnimation* create(const Animation3DData& data) {
    auto* animation = new RecordAnimation();
    animation->init(data);
    animation->autorelease();
    return animation;
  }
};

// A sprite with a skeleton of flat bones named as given.
class SkinnedSprite : public kite::Sprite3D {
 public:
  static SkinnedSprite* create(const std::vector<std::string>& boneNames) {
    auto* sprite = new SkinnedSprite();
    sprite->init();
    sprite->autorelease();
    std::vector<std::unique_ptr<kite::NodeData>> records;
    std::vector<kite::NodeData*> roots;
    for (const std::string& name : boneNames) {
      records.emplace_back(new kite::NodeData());
      records.back()->id = name;
      roots.push_back(records.back().get());
    }
    sprite->setSkeleton(kite::Skeleton3D::create(roots));
    return sprite;
  }
  kite::Bone3D* bone(const std::string& name) const { return getSkeleton()->getBoneByName(name); }
};

// "arm" slides along x from 0 to 10; "hand" only turns, from identity to
// half a turn about z.
Animation3DData armAndHand(float duration) {
  Animation3DData data;
  data.totalTime = duration;
  data.translationKeys["arm"] = {{0.0f, Vec3(0, 0, 0)}, {1.0f, Vec3(10, 0, 0)}};
  data.rotationKeys["hand"] = {{0.0f, Quaternion(0, 0, 0, 1)}, {1.0f, Quaternion(0, 0, 1, 0)}};
  return data;
}

// The blend state the action left on the bone, or null.
const kite::Bone3D::BlendState* stateOf(kite::Bone3D* bone, const Animate3D* action) {
  for (const auto& state : bone->getBlendStates()) {
    if (state.tag == action) return &state;
  }
  return nullptr;
}

float translationXOf(const Node* node) { return node->getNodeToParentTransform().m[12]; }

class Animate3DTest : public ::testing::Test {
 protected:
  void SetUp() override { kite::Director::getInstance(); }
  void TearDown() override {
    for (kite::Action* action : started) action->stop();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (kite::Director* director = kite::Director::getInstanceIfExists()) {
      director->end();
      director->mainLoop();
    }
  }
  // Starts the action and applies its first tick (progress 0).
  template <typename ActionType>
  ActionType* start(ActionType* action, Node* target) {
    started.push_back(action);
    action->startWithTarget(target);
    action->step(0.0f);
    return action;
  }
  std::vector<kite::Action*> started;
};

TEST_F(Animate3DTest, DefaultQualityTakesTheNearerKeyPerBone) {
  SkinnedSprite* sprite = SkinnedSprite::create({"arm", "hand", "leg"});
  Animate3D* action = Animate3D::create(RecordAnimation::create(armAndHand(1.0f)));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->getQuality(), 1);
  EXPECT_FLOAT_EQ(action->getDuration(), 1.0f);
  start(action, sprite);

  struct Case {
    float dt;
    float armX;   // translation the arm receives
    float handZ;  // z of the rotation the hand receives
  };
  const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f} /* the middle keeps the earlier key */,
                        {0.1f, 10.0f, 1.0f}};
  for (const Case& c : cases) {
    action->step(c.dt);
    const auto* arm = stateOf(sprite->bone("arm"), action);
    const auto* hand = stateOf(sprite->bone("hand"), action);
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(arm->localTranslate.x, c.armX) << "after " << c.dt;
    EXPECT_EQ(hand->localRot.z, c.handZ) << "after " << c.dt;
    EXPECT_EQ(arm->weight, 1.0f);
    // Each bone gets only its own channels; the rest keep their defaults.
    EXPECT_EQ(arm->localRot, Quaternion(0, 0, 0, 1));
    EXPECT_EQ(hand->localTranslate, Vec3::ZERO);
    EXPECT_EQ(hand->localScale, Vec3(1, 1, 1));
  }
  EXPECT_TRUE(sprite->bone("leg")->getBlendStates().empty());
}

TEST_F(Animate3DTest, SecondActionCrossFadesOverItsOwnPlayingTime) {
  SkinnedSprite* sprite = SkinnedSprite::create({"arm"});
  Animate3D* first = start(Animate3D::create(RecordAnimation::create(armAndHand(1.0f))), sprite);
  first->step(0.5f);
  EXPECT_EQ(Animate3D::getRunningAnimate(sprite), first);

  // The newcomer plays a twice as long animation: its progress moves half
  // as fast, the fade still takes 0.1 s of its playing time.
  Animate3D* second = Animate3D::create(RecordAnimation::create(armAndHand(2.0f)));
  start(second, sprite);
  EXPECT_EQ(first->getState(), Animate3D::State::FadeOut);
  EXPECT_EQ(second->getState(), Animate3D::State::FadeIn);
  EXPECT_EQ(Animate3D::getRunningAnimate(sprite), first);
  EXPECT_EQ(Animate3D::getFadeOutAnimate(sprite), first);
  EXPECT_EQ(Animate3D::getFadeInAnimate(sprite), second);
  EXPECT_EQ(second->getWeight(), 0.0f);
  // A weight of 0 samples nothing.
  EXPECT_EQ(stateOf(sprite->bone("arm"), second), nullptr);

  struct Frame {
    float dt;
    float firstWeight;
    float secondWeight;
  };
  // The first update of each after the fade began adds no fade time: the
  // old action's last progress was reset, the newcomer's first tick was at
  // progress 0.
  const Frame frames[] = {{0.05f, 1.0f, 0.0f}, {0.05f, 0.5f, 0.5f}, {0.05f, 0.0f, 1.0f}, {0.05f, 0.0f, 1.0f}};
  for (const Frame& f : frames) {
    first->step(f.dt);
    second->step(f.dt);
    EXPECT_NEAR(first->getWeight(), f.firstWeight, 1e-4f);
    EXPECT_NEAR(second->getWeight(), f.secondWeight, 1e-4f);
    const auto* seen = stateOf(sprite->bone("arm"), first);
    ASSERT_NE(seen, nullptr);
    if (f.firstWeight > 0.0f) {
      EXPECT_NEAR(seen->weight, f.firstWeight, 1e-4f);
    }
  }
  EXPECT_EQ(second->getState(), Animate3D::State::Running);
  EXPECT_EQ(first->getState(), Animate3D::State::FadeOut);
  EXPECT_EQ(Animate3D::getRunningAnimate(sprite), second);
  EXPECT_EQ(Animate3D::getFadeInAnimate(sprite), nullptr);
  EXPECT_EQ(Animate3D::getFadeOutAnimate(sprite), nullptr);
}

TEST_F(Animate3DTest, StoppingEitherSideOfAFadeClearsTheNode) {
  for (bool stopNewcomer : {false, true}) {
    SkinnedSprite* sprite = SkinnedSprite::create({"arm"});
    Animate3D* first = start(Animate3D::create(RecordAnimation::create(armAndHand(1.0f))), sprite);
    first->step(0.5f);
    Animate3D* second = start(Animate3D::create(RecordAnimation::create(armAndHand(1.0f))), sprite);
    (stopNewcomer ? second : first)->stop();
    EXPECT_EQ(Animate3D::getRunningAnimate(sprite), nullptr);
    EXPECT_EQ(Animate3D::getFadeInAnimate(sprite), nullptr);
    EXPECT_EQ(Animate3D::getFadeOutAnimate(sprite), nullptr);
    if (!stopNewcomer) {
      // The newcomer still fades in and then takes the running entry.
      for (int frame = 0; frame < 4; ++frame) second->step(0.05f);
      EXPECT_EQ(second->getWeight(), 1.0f);
      EXPECT_EQ(Animate3D::getRunningAnimate(sprite), second);
    }
  }
}

TEST_F(Animate3DTest, RepeatCycleKeepsItsCurvesAndStartsNoFade) {
  Node* root = Node::create();
  Node* arm = Node::create();
  arm->setName("arm");
  root->addChild(arm);
  Animate3D* action = Animate3D::create(RecordAnimation::create(armAndHand(1.0f)));
  kite::RepeatForever* repeat = start(kite::RepeatForever::create(action), root);
  repeat->step(0.6f);
  EXPECT_EQ(translationXOf(arm), 10.0f);

  // Were the maps rebuilt on the next cycle, the new "arm" would move and
  // the renamed one would not.
  arm->setName("old arm");
  Node* newcomer = Node::create();
  newcomer->setName("arm");
  root->addChild(newcomer);
  repeat->step(0.5f);  // into the next cycle, progress 0.1
  repeat->step(0.5f);  // progress 0.6
  EXPECT_EQ(translationXOf(arm), 10.0f);
  EXPECT_EQ(translationXOf(newcomer), 0.0f);
  EXPECT_EQ(action->getState(), Animate3D::State::Running);
  EXPECT_EQ(Animate3D::getRunningAnimate(root), action);
  EXPECT_EQ(Animate3D::getFadeInAnimate(root), nullptr);
  EXPECT_EQ(Animate3D::getFadeOutAnimate(root), nullptr);
  repeat->stop();
  action->stop();
}

TEST_F(Animate3DTest, ReversedCloneSamplesFromTheEnd) {
  Node* root = Node::create();
  root->setName("arm");  // the target itself may carry an animated name
  Animate3D* forward = Animate3D::create(RecordAnimation::create(armAndHand(1.0f)));
  Animate3D* backward = forward->reverse();
  ASSERT_NE(backward, nullptr);
  EXPECT_TRUE(backward->isPlayReverse());
  EXPECT_TRUE(backward->clone()->isPlayReverse());
  EXPECT_FALSE(backward->reverse()->isPlayReverse());
  EXPECT_EQ(backward->getAnimation(), forward->getAnimation());
  EXPECT_FLOAT_EQ(backward->getDuration(), 1.0f);
  start(backward, root);
  EXPECT_EQ(translationXOf(root), 10.0f);
  backward->step(1.0f);
  EXPECT_EQ(translationXOf(root), 0.0f);
}

TEST_F(Animate3DTest, NodeTreesAnimateMatchingDescendants) {
  Node* root = Node::create();
  Node* body = Node::create();
  Node* arm = Node::create();
  Node* hand = Node::create();
  Node* stranger = Node::create();
  body->setName("body");
  arm->setName("arm");
  hand->setName("hand");
  stranger->setName("stranger");
  root->addChild(body);
  body->addChild(arm);
  arm->addChild(hand);
  root->addChild(stranger);

  Animation3DData data = armAndHand(1.0f);
  data.scaleKeys["ghost"] = {{0.0f, Vec3(2, 2, 2)}};  // no node of that name
  data.scaleKeys["arm"] = {{0.0f, Vec3(1, 3, 1)}};
  start(Animate3D::create(RecordAnimation::create(data)), root)->step(0.6f);

  kite::Mat4 armWant;
  kite::Mat4::createTranslation(10, 0, 0, &armWant);
  armWant.scale(1, 3, 1);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(arm->getNodeToParentTransform().m[i], armWant.m[i], 1e-5f) << i;
  // Half a turn about z.
  EXPECT_NEAR(hand->getNodeToParentTransform().m[0], -1.0f, 1e-5f);
  EXPECT_EQ(stranger->getNodeToParentTransform(), kite::Mat4::IDENTITY);
  EXPECT_EQ(root->getNodeToParentTransform(), kite::Mat4::IDENTITY);
}

TEST_F(Animate3DTest, SpriteWithoutSkeletonGetsNoCurves) {
  kite::Sprite3D* sprite = kite::Sprite3D::create();
  Node* arm = Node::create();
  arm->setName("arm");
  sprite->addChild(arm);
  start(Animate3D::create(RecordAnimation::create(armAndHand(1.0f))), sprite)->step(0.6f);
  EXPECT_EQ(arm->getNodeToParentTransform(), kite::Mat4::IDENTITY);

  // With a skeleton, names that are no bone still reach the child nodes.
  SkinnedSprite* skinned = SkinnedSprite::create({"hand"});
  Node* skinnedArm = Node::create();
  skinnedArm->setName("arm");
  skinned->addChild(skinnedArm);
  start(Animate3D::create(RecordAnimation::create(armAndHand(1.0f))), skinned)->step(0.6f);
  EXPECT_EQ(translationXOf(skinnedArm), 10.0f);
}

// The node a name binds to: the target when it has the name, else the first
// match depth-first, each node before its children.
Node* firstNamedDepthFirst(Node* node, const std::string& name) {
  if (node->getName() == name) return node;
  for (Node* child : node->getChildren()) {
    if (Node* found = firstNamedDepthFirst(child, name)) return found;
  }
  return nullptr;
}

TEST_F(Animate3DTest, RepeatedNamesBindTheFirstNodeDepthFirst) {
  // root "root"
  //   limb / joint / tip      (nested)
  //   joint / limb
  //   tip
  //   root / solo
  // A breadth-first search would take the shallower "joint" and "tip", a
  // last-seen one the later "limb", a children-first one the inner "root".
  struct Place {
    const char* name;
    int parent;  // index into the list, -1 for the root
  };
  const Place places[] = {{"root", -1}, {"limb", 0}, {"joint", 1}, {"tip", 2}, {"joint", 0},
                          {"limb", 4},  {"tip", 0},  {"root", 0},  {"solo", 7}};
  const char* tracks[] = {"limb", "joint", "tip", "root", "solo", "ghost"};

  for (bool skinned : {false, true}) {
    // On a skinned sprite a bone takes its name before any node does.
    Node* root = skinned ? static_cast<Node*>(SkinnedSprite::create({"solo"})) : Node::create();
    std::vector<Node*> nodes;
    for (const Place& place : places) {
      Node* node = place.parent < 0 ? root : Node::create();
      node->setName(place.name);
      if (place.parent >= 0) nodes[place.parent]->addChild(node);
      nodes.push_back(node);
    }
    Animation3DData data;
    data.totalTime = 1.0f;
    for (int i = 0; i < 6; ++i) data.translationKeys[tracks[i]] = {{0.0f, Vec3(float(i + 1), 0, 0)}};
    Animate3D* action = start(Animate3D::create(RecordAnimation::create(data)), root);
    action->step(0.5f);

    for (size_t n = 0; n < nodes.size(); ++n) {
      const std::string name = nodes[n]->getName();
      const bool bone = skinned && name == "solo";
      float want = 0.0f;
      for (int i = 0; i < 6; ++i) {
        if (name == tracks[i] && !bone && firstNamedDepthFirst(root, name) == nodes[n]) want = float(i + 1);
      }
      EXPECT_EQ(translationXOf(nodes[n]), want) << "node " << n << " " << name << (skinned ? " on a sprite" : "");
    }
    if (skinned) {
      const auto* solo = stateOf(static_cast<SkinnedSprite*>(root)->bone("solo"), action);
      ASSERT_NE(solo, nullptr);
      EXPECT_EQ(solo->localTranslate.x, 5.0f);
    }
  }
}

TEST(Animate3D, NeedsAnAnimation) { EXPECT_EQ(Animate3D::create(nullptr), nullptr); }

TEST_F(Animate3DTest, ANodeCurveComposesTranslationRotationAndScale) {
  Animation3DData data;
  data.totalTime = 1.0f;
  const Vec3 translation(3, -2, 5);
  const Quaternion rotation(0.0f, 0.38268343f, 0.0f, 0.92387953f);  // a quarter of a turn about y
  const Vec3 scale(2, 0.5f, 3);
  data.translationKeys["part"] = {{0.0f, translation}};
  data.rotationKeys["part"] = {{0.0f, rotation}};
  data.scaleKeys["part"] = {{0.0f, scale}};
  Node* root = Node::create();
  Node* part = Node::create();
  part->setName("part");
  root->addChild(part);
  start(Animate3D::create(RecordAnimation::create(data)), root);

  kite::Mat4 expected = kite::Mat4::IDENTITY;
  expected.translate(translation.x, translation.y, translation.z);
  expected.rotate(rotation);
  expected.scale(scale.x, scale.y, scale.z);
  const kite::Mat4& seen = part->getNodeToParentTransform();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(seen.m[i], expected.m[i], 1e-5f) << i;
}

}  // namespace animate3d_test
