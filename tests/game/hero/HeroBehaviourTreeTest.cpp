// The hero's behaviour tree: its preconditions over one table, and the whole
// tree driven frame by frame through the control word on a real world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ZQBevTreeNodePrioritySelector.h"
#include "entities/EntityBlock.h"
#include "entities/EntityLadder.h"
#include "entities/GameEnum.h"
#include "game/entities/TestEntity.h"
#include "game/hero/HeroTestSupport.h"
#include "hero/HeroBehaviourConditions.h"
#include "hero/HeroBehaviourLeaves.h"
#include "hero/HeroBehaviourTree.h"
#include "hud/IUIControl.h"
#include "support/DirectorEnder.h"

namespace hero_behaviour_tree_test {

using game_test_support::TestEntity;
using hero_test_support::HeroWorldTest;

// Each value indexes the `conditions` array built further down, so the enum's order must match
// that array's order.
enum Condition { IsBeAttack, PlayerControl, Climb, Push, Jump, Move };

// One entry of the touching set in a table case: the type given to the `TestEntity`, and the
// contact normal set on it directly, with no physics.
struct Touched {
  int type;
  kite::Vec2 normal;
};

// One row of the precondition table. `state` is written raw into `HeroAIInput::actionState`,
// `keys` are the bits pressed, `facingX` is the facing written into the input, and `noControl`
// leaves the input's control pointer null in place of a real control.
struct ConditionCase {
  const char* name;
  Condition condition;
  int state;
  std::vector<int> keys;
  float facingX;
  std::vector<Touched> touching;
  bool expected;
  bool noControl;
};

// Runs the preconditions with no world at all. `TearDown` clears the current pool, so the objects
// the cases create through `TestEntity::create` do not carry over into the next test.
class HeroConditionTableTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(HeroConditionTableTest, PreconditionsFollowStateKeysAndTouchingSet) {
  const kite::Vec2 side(1, 0);
  const kite::Vec2 below(0, -1);
  // Rows sharing a condition differ in one thing at a time. In "box not side-on", a normal of (1,
  // -0.001) is already enough to turn Push false. "second box side-on" shows that the entity below
  // may be a second type-3 entity instead of a type-2 one. The "left wins" pair shows that with
  // both keys held the direction is left, so Push holds only when facing -1.
  const std::vector<ConditionCase> cases = {
      {"hit", IsBeAttack, 12, {}, 0, {}, true, false},
      {"not hit", IsBeAttack, 4, {}, 0, {}, false, false},
      {"control word", PlayerControl, 4, {}, 0, {}, true, false},
      {"no control word", PlayerControl, 4, {}, 0, {}, false, true},
      {"ladder and up", Climb, 4, {IUIControl::kUpBit}, 0, {{2, below}, {6, {}}}, true, false},
      {"ladder and down", Climb, 6, {IUIControl::kDownBit}, 0, {{6, {}}}, true, false},
      {"ladder while climbing", Climb, 10, {}, 0, {{6, {}}}, true, false},
      {"ladder without keys", Climb, 4, {IUIControl::kRightBit}, 0, {{6, {}}}, false, false},
      {"up without ladder", Climb, 4, {IUIControl::kUpBit}, 0, {{2, below}}, false, false},
      {"walking into a box", Push, 6, {IUIControl::kRightBit}, 1, {{2, below}, {3, side}}, true, false},
      {"jump held", Push, 6, {IUIControl::kRightBit, IUIControl::kJumpBit}, 1, {{2, below}, {3, side}}, false, false},
      {"facing away", Push, 6, {IUIControl::kRightBit}, -1, {{2, below}, {3, side}}, false, false},
      {"box alone", Push, 6, {IUIControl::kRightBit}, 1, {{3, side}}, false, false},
      {"box not side-on", Push, 6, {IUIControl::kRightBit}, 1, {{2, below}, {3, {1, -0.001f}}}, false, false},
      {"standing", Push, 4, {IUIControl::kRightBit}, 1, {{2, below}, {3, side}}, false, false},
      {"second box side-on", Push, 6, {IUIControl::kRightBit}, 1, {{3, below}, {3, side}}, true, false},
      {"already pushing", Push, 11, {IUIControl::kRightBit}, 1, {}, true, false},
      {"left wins", Push, 6, {IUIControl::kLeftBit, IUIControl::kRightBit}, -1, {{2, below}, {3, {-1, 0}}}, true, false},
      {"left wins, facing right", Push, 6, {IUIControl::kLeftBit, IUIControl::kRightBit}, 1, {{2, below}, {3, side}},
       false, false},
      {"no direction", Push, 11, {}, 1, {}, false, false},
      {"rising", Jump, 0, {}, 0, {}, true, false},
      {"falling", Jump, 1, {}, 0, {}, true, false},
      {"landing", Jump, 2, {}, 0, {}, true, false},
      {"hit with jump held", Jump, 12, {IUIControl::kJumpBit}, 0, {}, false, false},
      {"jump held", Jump, 4, {IUIControl::kJumpBit}, 0, {}, true, false},
      {"no jump", Jump, 6, {IUIControl::kRightBit}, 0, {}, false, false},
      {"left", Move, 4, {IUIControl::kLeftBit}, 0, {}, true, false},
      {"down", Move, 4, {IUIControl::kDownBit}, 0, {}, true, false},
      {"up only", Move, 4, {IUIControl::kUpBit}, 0, {}, false, false},
  };
  // Built in the same order as `Condition`, because each case picks its precondition as
  // `conditions[c.condition]`.
  std::unique_ptr<ZQBevTreePrecondition> conditions[] = {
      std::make_unique<BTConditionIsBeAttack>(),        std::make_unique<BTConditionPlayerControl>(),
      std::make_unique<BTConditionPlayerControlClimb>(), std::make_unique<BTConditionPlayerControlPush>(),
      std::make_unique<BTConditionPlayerControlJump>(),  std::make_unique<BTConditionPlayerControlMove>(),
  };
  // Each case builds a fresh control and input, so no pressed key or touching entity leaks from
  // one row into the next.
  for (const ConditionCase& c : cases) {
    IUIControl control;
    for (int bit : c.keys) control.setKeyByTouchEvent(bit, kite::ui::Widget::TouchEventType::BEGAN);
    HeroAIInput input;
    input.actionState = c.state;
    input.facingX = c.facingX;
    // The "no control word" row makes PlayerControl false only through this null pointer; its
    // state and keys match the row before it.
    input.control = c.noControl ? nullptr : &control;
    for (const Touched& touched : c.touching) {
      TestEntity* entity = TestEntity::create(touched.type);
      entity->setHeroContactNormal(touched.normal);
      input.touching.push_back(entity);
    }
    // The case name is streamed into the message so a failing row can be told apart from the
    // others.
    EXPECT_EQ(conditions[c.condition]->evaluate(input), c.expected) << c.name;
  }
}

class HeroBehaviourTreeTest : public HeroWorldTest {
 protected:
  // The hero's centre is placed half his height above the line, so his feet rest on it. The ten
  // frames let the contact with the land register before a test reads state.
  void standOnLand(float from = 0, float to = 4000) {
    placeLand(from, to, 64);
    placeHero(200, 64 + hero_test_support::kHeroHalfHeight);
    frames(10);
  }
  // Child 1 of the root is the control branch; child 0 is the passive branch holding the hit leaf,
  // as the tree-shape test checks.
  ZQBevTreeNode* controlNode() const { return hero->getBehaviourTree()->getRoot()->getChild(1); }
  template <class Leaf>
  Leaf* leaf(int index) const {
    return static_cast<Leaf*>(controlNode()->getChild(index));
  }
  const HeroAIInput& input() const { return hero->inputRecord(); }
  // Frames until the condition holds, at most `limit`; answers how many ran.
  int framesUntil(const std::function<bool()>& done, int limit) {
    // Answers `limit` when the condition never holds, so callers test the result with `< limit`.
    // It answers 0 when the condition already holds before any frame runs.
    int n = 0;
    for (; n < limit && !done(); ++n) frames(1);
    return n;
  }
  const HeroActionData& output() const { return hero->outputRecord(); }
};

// Pins the shape that `controlNode` and `leaf` rely on. The control branch has five leaves, and
// the last has no precondition, so it is the fallback when no other leaf applies.
TEST_F(HeroBehaviourTreeTest, TreeHasTheNodesInCreationOrder) {
  placeHero(100, 100);
  ZQBevTreeNode* root = hero->getBehaviourTree()->getRoot();
  EXPECT_EQ(root->getName(), "根节点");
  ASSERT_EQ(root->getChildCount(), 2);
  EXPECT_EQ(root->getChild(0)->getName(), "被动行为(优先选择)");
  EXPECT_EQ(root->getChild(0)->getChild(0)->getName(), "被打");
  EXPECT_NE(root->getChild(0)->getPrecondition(), nullptr);
  const char* leaves[] = {"攀爬", "推箱子", "控制跳跃", "控制移动", "待机"};
  ASSERT_EQ(controlNode()->getChildCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(controlNode()->getChild(i)->getName(), leaves[i]);
  EXPECT_EQ(controlNode()->getChild(4)->getPrecondition(), nullptr);
}

// 400 frames at 1/60 s is about 6.7 s, more than five. The idle time must therefore drop back at
// least once, and before that drop it must climb to within one frame of five seconds.
TEST_F(HeroBehaviourTreeTest, IdleAsksForStandAndRestartsEveryFiveSeconds) {
  standOnLand();
  auto* idle = leaf<BevTreeNodeIdle>(4);
  float longest = 0;
  bool restarted = false;
  for (int i = 0; i < 400; ++i) {
    frames(1);
    ASSERT_EQ(state(), HeroActionState::Stand) << i;
    if (idle->getIdleTime() < longest) restarted = true;
    longest = std::max(longest, idle->getIdleTime());
  }
  EXPECT_TRUE(restarted);
  EXPECT_GT(longest, 4.9f);
  EXPECT_LE(longest, 5.0f + hero_test_support::kFrame);
}

// The land ends at x 300 and the hero starts at 200, so walking right carries him off its edge
// within the 120-frame limit.
TEST_F(HeroBehaviourTreeTest, WalkingOffALedgeFallsAfterMoreThanThreeHundredthsOfASecond) {
  standOnLand(0, 300);
  hold({IUIControl::kRightBit});
  int firstAirFrame = -1;
  for (int i = 0; i < 120 && firstAirFrame < 0; ++i) {
    frames(1);
    if (input().touching.empty()) firstAirFrame = i;
  }
  ASSERT_GE(firstAirFrame, 0);
  // One frame (1/60 s) off the ground is not yet a fall; the second is.
  EXPECT_EQ(state(), HeroActionState::Move);
  frames(1);
  EXPECT_EQ(state(), HeroActionState::JumpFall);
  EXPECT_EQ(hero->getCurrentAnimation(), "test_jumpfall");
  EXPECT_FLOAT_EQ(hero->getBody()->GetGravityScale(), hero_test_support::kDownSpeed);
  // The jump branch steers in the air.
  frames(5);
  EXPECT_EQ(state(), HeroActionState::JumpFall);
  EXPECT_EQ(output().direction, 1);
  EXPECT_NEAR(heroVelocity().x, hero_test_support::kMoveSpeed, 1e-3);
}

// On the jump frame the horizontal speed is zeroed and the direction is 0, even with right still
// held. Two frames later he is airborne and the held key steers him again at full move speed.
TEST_F(HeroBehaviourTreeTest, JumpWhileRunningStopsInTheJumpFrameThenSteers) {
  standOnLand();
  hold({IUIControl::kRightBit});
  frames(30);
  ASSERT_NEAR(heroVelocity().x, hero_test_support::kMoveSpeed, 1e-3);
  hold({IUIControl::kJumpBit});
  frames(1);
  EXPECT_EQ(state(), HeroActionState::Jump);
  EXPECT_EQ(output().direction, 0);
  EXPECT_EQ(heroVelocity().x, 0.0f);
  EXPECT_NEAR(heroVelocity().y, hero_test_support::kJumpHeight, 1e-3);
  frames(2);
  EXPECT_TRUE(input().touching.empty());
  EXPECT_EQ(output().direction, 1);
  EXPECT_NEAR(heroVelocity().x, hero_test_support::kMoveSpeed, 1e-3);
  // Up, over, and down onto the land again.
  release({IUIControl::kJumpBit});
  bool fell = false;
  for (int i = 0; i < 120 && state() != HeroActionState::Move; ++i) {
    frames(1);
    fell = fell || state() == HeroActionState::JumpFall;
  }
  EXPECT_TRUE(fell);
  EXPECT_EQ(state(), HeroActionState::Move);
  // Landing back into Move restores the gravity scale that the fall had set to the down speed.
  EXPECT_FLOAT_EQ(hero->getBody()->GetGravityScale(), 1.0f);
}

TEST_F(HeroBehaviourTreeTest, LeftWinsOverRight) {
  standOnLand();
  hold({IUIControl::kLeftBit, IUIControl::kRightBit});
  frames(10);
  EXPECT_EQ(state(), HeroActionState::Move);
  EXPECT_EQ(output().direction, -1);
  EXPECT_EQ(hero->getFacing(), kite::Vec2(-1, 0));
  EXPECT_LT(heroVelocity().x, 0.0f);
}

// From the start, walking right into a box pushes it at the push speed.
TEST_F(HeroBehaviourTreeTest, WalkingIntoABoxPushesIt) {
  standOnLand();
  // The crate starts 100 px to the hero's right on the same land, so walking right reaches it.
  b2Body* body = addTestBody(3, kite::Vec2(300, 64 + 32), 1.0f, b2_dynamicBody, false, 0.1f);
  EntityBase* crate = box2d_compat::userEntity(body);

  hold({IUIControl::kRightBit});
  // Walks for at most 60 frames until the tree picks Push; the assertion that follows fails if it
  // never does.
  for (int i = 0; i < 60 && state() != HeroActionState::Push; ++i) frames(1);
  ASSERT_EQ(state(), HeroActionState::Push);
  EXPECT_EQ(crate->getHeroContactNormal(), kite::Vec2(1, 0));
  EXPECT_EQ(hero->getCurrentAnimation(), "test_push");
  frames(10);
  EXPECT_EQ(state(), HeroActionState::Push);
  EXPECT_NEAR(heroVelocity().x, HeroBase::kPushSpeed, 1e-3);
  // Body positions are in metres; times 32 gives pixels, so the crate has been pushed past its
  // starting x of 300.
  EXPECT_GT(body->GetPosition().x * 32, 300.0f);
  // Letting go ends the push.
  release({IUIControl::kRightBit});
  frames(1);
  EXPECT_EQ(state(), HeroActionState::Stand);
}

// A ceiling just over the hero's head stops his jump before his feet leave
// the ground: the jump ends there instead of waiting for a fall that never
// comes, and the joypad walks him again. Further up, he rises, bumps and
// falls back as from any jump.
TEST_F(HeroBehaviourTreeTest, JumpBlockedByALowCeilingEndsAndWalkingMovesHimAgain) {
  placeLand(0, 4000, 64);
  // `top` is the height of the hero's head above the line: his feet at 64 plus his full height.
  const float top = 64 + 2 * hero_test_support::kHeroHalfHeight;
  const struct {
    float x;
    float gap;
  } cases[] = {{200, 0.0f}, {600, 0.2f}, {1000, 1.0f}, {1400, 20.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    placeHero(c.x, 64 + hero_test_support::kHeroHalfHeight);
    // The centre is set 16 px (0.5 m at 32 px a metre) above `top + gap`.
    addTestBody(10, kite::Vec2(c.x, top + c.gap + 16), 0.5f, b2_staticBody);
    frames(10);
    ASSERT_EQ(state(), HeroActionState::Stand);
    hold({IUIControl::kJumpBit});
    frames(1);
    release({IUIControl::kJumpBit});
    ASSERT_EQ(state(), HeroActionState::Jump);
    frames(30);
    // Thirty frames after the jump, whether he was stopped at once or rose and bumped, he must be
    // out of both jump states.
    EXPECT_NE(state(), HeroActionState::Jump);
    EXPECT_NE(state(), HeroActionState::JumpFall);
    hold({IUIControl::kRightBit});
    const float from = hero->getBody()->GetPosition().x;
    frames(20);
    EXPECT_EQ(state(), HeroActionState::Move);
    // More than 30 px in 20 frames proves that the joypad moves him again after the blocked jump.
    EXPECT_GT((hero->getBody()->GetPosition().x - from) * 32, 30.0f);
    release({IUIControl::kRightBit});
    frames(1);
    EXPECT_EQ(state(), HeroActionState::Stand);
  }
}

// A jump into the side of a block leaves the hero resting against it. From
// there a jump steers as from open ground: away from the block, whether the
// direction is held before the jump or pressed once he is up (one finger: a
// tap on jump, then the joypad). Steered into the block he neither moves nor
// clings to it, and comes down as soon as from open ground.
TEST_F(HeroBehaviourTreeTest, AJumpFromAgainstABlocksSideSteersAsInTheOpen) {
  placeLand(0, 4000, 64);
  constexpr float kFeet = 64 + hero_test_support::kHeroHalfHeight;
  // Frames that jump is held: one finger tapping jump before, or instead of, touching the joypad.
  constexpr int kTap = 8;
  const struct {
    const char* how;
    bool block;
    int steer;
    bool heldBefore;
  } cases[] = {
      {"open, held before", false, -1, true},
      {"open, pressed after", false, -1, false},
      {"block, held before", true, -1, true},
      {"block, pressed after", true, -1, false},
      {"block, into it, held before", true, 1, true},
      {"block, into it, pressed after", true, 1, false},
  };
  // Each case adds 600 px before placing, so the first hero stands at 900 and no two cases share
  // ground.
  float x = 300;
  // In the open, by when the direction came: how far, how long in the air.
  float openMoved[2] = {0, 0};
  int openAir[2] = {0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    x += 600;
    // Removes the previous case's hero, body and node before placing a new one, so only one hero
    // acts in the world.
    if (hero != nullptr) {
      forget(hero);
      hero->getBody()->GetWorld()->DestroyBody(hero->getBody());
      hero->removeFromParent();
    }
    placeHero(x, kFeet);
    EntityBlock* block = nullptr;
    if (c.block) {
      // Its left side 48 px right of the hero, and higher than he jumps.
      block = EntityBlock::create();
      block->setTileSize(kite::Size(64, 400));
      // The block is 64 px wide, so its centre sits 32 px beyond its left face, 48 px past the
      // hero's right side. Its centre y of 264 with a height of 400 spans from the land at 64 up
      // to 464.
      place(block, x + hero_test_support::kHeroHalfWidth + 48 + 32, 64 + 200);
    }
    frames(10);
    // The bump: a jump to the right, into the block where there is one.
    hold({IUIControl::kRightBit, IUIControl::kJumpBit});
    frames(kTap);
    release({IUIControl::kJumpBit});
    ASSERT_LT(framesUntil([this] { return state() == HeroActionState::Move; }, 120), 120);
    release({IUIControl::kRightBit});
    frames(10);
    ASSERT_EQ(state(), HeroActionState::Stand);
    if (block != nullptr) {
      // The bump jump must end with the hero resting against the block's side, in its touching
      // set.
      ASSERT_TRUE(input().isTouching(block));
    }

    const float from = hero->getBody()->GetPosition().x;
    const int key = c.steer < 0 ? IUIControl::kLeftBit : IUIControl::kRightBit;
    if (c.heldBefore) hold({key});
    hold({IUIControl::kJumpBit});
    frames(kTap);
    release({IUIControl::kJumpBit});
    if (!c.heldBefore) hold({key});
    // Air time counts the tap frames plus the frames until he walks again on landing.
    const int air = kTap + framesUntil([this] { return state() == HeroActionState::Move; }, 120);
    // Multiplying by `steer` makes the result positive along the steered direction. For example,
    // steering left (-1) and moving 60 px left gives +60.
    const float moved = (hero->getBody()->GetPosition().x - from) * 32 * static_cast<float>(c.steer);
    release({key});
    if (!c.block) {
      openMoved[c.heldBefore] = moved;
      openAir[c.heldBefore] = air;
      EXPECT_GT(moved, 50.0f);
    } else if (c.steer < 0) {
      EXPECT_NEAR(moved, openMoved[c.heldBefore], 2.0f);
    } else {
      // Steered into the block he gains no distance, and he must land no more than two frames
      // later than from open ground, so he does not cling to it.
      EXPECT_LT(std::abs(moved), 1.0f);
      EXPECT_LE(air, openAir[c.heldBefore] + 2);
    }
  }
}

TEST_F(HeroBehaviourTreeTest, CrouchLowersTheBoxAndStandRestoresIt) {
  standOnLand();
  auto box = [this]() { return static_cast<b2PolygonShape*>(hero->getBody()->GetFixtureList()->GetShape()); };
  // Box2D's `SetAsBox` stores the box's vertex 2 at (+half width, +half height), so this is the
  // body's top.
  const float fullTop = box()->m_vertices[2].y;
  hold({IUIControl::kDownBit});
  frames(1);
  EXPECT_EQ(state(), HeroActionState::Crouch);
  EXPECT_EQ(hero->getCurrentAnimation(), "test_down");
  EXPECT_NEAR(box()->m_centroid.y, -0.5f, 1e-5);
  // The crouched box is centred 0.5 m (16 px) lower with three quarters of the 45 px half height.
  // Its top is -16 + 33.75 = 17.75 px, against 45 px when standing.
  EXPECT_NEAR(box()->m_vertices[2].y, -0.5f + 45 * 0.75f / 32, 1e-5);
  release({IUIControl::kDownBit});
  frames(1);
  EXPECT_EQ(state(), HeroActionState::Stand);
  EXPECT_NEAR(box()->m_centroid.y, 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(box()->m_vertices[2].y, fullTop);
}

TEST_F(HeroBehaviourTreeTest, HitDuringAClimbExitsTheClimbLeaf) {
  standOnLand();
  // A ladder placed over the hero so that holding up starts a climb.
  place(EntityLadder::create(), 200, 64 + 64);
  hold({IUIControl::kUpBit});
  // Off the land, so the climb leaf keeps running.
  frames(20);
  ASSERT_EQ(state(), HeroActionState::Climb);
  // Twenty frames of climbing lift him off the land: no type-2 entity is touched, so the climb
  // leaf is still running when the hit comes.
  ASSERT_TRUE(input().findTouchingOfType(2) == nullptr);
  auto* climb = leaf<BevTreeNodeClimb>(0);
  EXPECT_EQ(climb->getStatus(), ZQBevTreeNodeTerminal::Running);
  hero->beAttacked(12);
  frames(1);
  EXPECT_EQ(state(), HeroActionState::BeAttacked);
  // The hit moves the tree to the passive branch, and the interrupted climb leaf is reset to Ready
  // instead of being left Running.
  EXPECT_EQ(climb->getStatus(), ZQBevTreeNodeTerminal::Ready);
  // Index 0 of the root is the passive branch, so the hit branch was the one chosen in this step.
  EXPECT_EQ(static_cast<ZQBevTreeNodePrioritySelector*>(hero->getBehaviourTree()->getRoot())->getLastSelectedIndex(),
            0);
}

}  // namespace hero_behaviour_tree_test
