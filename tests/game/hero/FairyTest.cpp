// The fairy companion and its four skills, with the hero on a real world:
// the follow movement, the fairies createPetByIndex builds, the energy
// drain of SkillQuick, and each fairy's refill and skill as the HUD sees
// them.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "data/DataRecordCodec.h"
#include "entities/EntityFactory.h"
#include "game/hero/FairyTestSupport.h"
#include "hero/EntityDogSprite.h"
#include "hero/EntityMagicSprite.h"
#include "hero/EntitySprite.h"
#include "hero/EntityTimeSprite.h"
#include "hero/SkillQuick.h"
#include "hero/YellowCard.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/AnimationState.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"

namespace fairy_test {

using fairy_test_support::FairyWorldTest;
using hero_test_support::kFrame;

// Counts only the direct children of parent whose class is T or derives from it, not deeper
// descendants.
template <class T>
int childrenOfClass(kite::Node* parent) {
  int count = 0;
  for (kite::Node* child : parent->getChildren()) count += dynamic_cast<T*>(child) != nullptr ? 1 : 0;
  return count;
}

TEST_F(FairyWorldTest, CreatePetByIndexBuildsTheChosenFairyFull) {
  scratch.writeDataFile(fairy_test_support::fairyDataFile(0, 50.0f));
  // Index n picks the class (0 EntitySprite, 1 EntityDogSprite, 2 EntityMagicSprite, 3
  // EntityTimeSprite), and the skill mode equals the index.
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    PetBase* fairy = createPetByIndex(n);
    ASSERT_NE(fairy, nullptr);
    const bool rightClass = n == 0   ? dynamic_cast<EntitySprite*>(fairy) != nullptr
                            : n == 1 ? dynamic_cast<EntityDogSprite*>(fairy) != nullptr
                            : n == 2 ? dynamic_cast<EntityMagicSprite*>(fairy) != nullptr
                                     : dynamic_cast<EntityTimeSprite*>(fairy) != nullptr;
    EXPECT_TRUE(rightClass);
    EXPECT_EQ(fairy->getSkillMode(), n);
    EXPECT_FALSE(fairy->isSkillActive());
    // A freshly built fairy has no owner until a hero takes it.
    EXPECT_EQ(fairy->getOwner(), nullptr);
    // The record's stored energy (1) gives way to full.
    EXPECT_EQ(fairy->getSpriteModel().Energy, 50.0f);
    EXPECT_EQ(fairy->getSpriteModel().SpriteIndex, n);
    // The skill record of the fairy's level.
    EXPECT_EQ(recordText(fairy->getSkillModel().IconPath),
              fairy_test_support::skillIcon(n, fairy_test_support::kFairyLevel, false));
    EXPECT_EQ(recordText(fairy->getSkillModel().AltIconPath),
              fairy_test_support::skillIcon(n, fairy_test_support::kFairyLevel, true));
    rig::SkeletonAnimation* skeleton = fairy->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getParent(), fairy);
    EXPECT_EQ(skeleton->getScale(), 0.5f);
    rig::TrackEntry* track = rig::AnimationState::getCurrent(skeleton->getState(), 0);
    ASSERT_NE(track, nullptr);
    // Track 0 loops the stand animation, named with n+1, so index 0 plays fairy01_stand.
    EXPECT_EQ(std::string(track->animation->name), "fairy0" + std::to_string(n + 1) + "_stand");
    EXPECT_TRUE(track->loop);
  }
  // Indexes outside 0 to 3 build nothing.
  EXPECT_EQ(createPetByIndex(-1), nullptr);
  EXPECT_EQ(createPetByIndex(4), nullptr);
}

TEST_F(FairyWorldTest, AttachedFairyShowsItsEnergyAndSkillPictures) {
  placeHeroWithFairy(2, 90.0f);
  EXPECT_EQ(pet->getParent(), layer);
  EXPECT_EQ(pet->getLocalZOrder(), 10000000);
  EXPECT_EQ(pet->getOwner(), hero);
  ASSERT_FALSE(fairyHud->skill.empty());
  // The HUD shows energy as a percent of full, so 90 of 90 appears as 100.
  EXPECT_EQ(fairyHud->skill.back(), 100.0f);
  EXPECT_EQ(fairyHud->textures, (std::vector<std::string>{fairy_test_support::skillIcon(2, 2, false),
                                                         fairy_test_support::skillIcon(2, 2, true)}));
}

// The hero stands at (200, 109): facing right its fairy's target is
// (150, 209), facing left (250, 209).
TEST_F(FairyWorldTest, FollowCoversTheFractionDtAndFacesJustAheadOfTheTarget) {
  placeHeroWithFairy(0, 100.0f);
  struct Case {
    int direction;
    float startX;
    float expectedX;
    bool flipped;
  };
  // The target is 100 px above the hero and 50 px behind it; each update moves the fairy by
  // (target - x) × dt. In the first case the fairy is 150-90=60 px short, and 60 × 1/60 = 1, so it
  // ends at 91.
  const Case cases[] = {
      {1, 90.0f, 91.0f, false},                  // 60 px short: 1 px in 1/60 s
      {1, 210.0f, 209.0f, true},                 // past the target
      {-1, 91.0f, 91.0f + 159.0f / 60, false},   // the hero turned: the target jumped across
      {-1, 300.0f, 300.0f - 50.0f / 60, true},
      {-1, 247.0f, 247.0f + 3.0f / 60, true},    // short of the target, but past 5 px ahead of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startX);
    hero->move(c.direction);
    ASSERT_EQ(hero->getLastDirection(), c.direction);
    const float heroY = hero->getPositionY();
    pet->setPosition(c.startX, heroY + 100.0f);
    pet->update(kFrame);
    EXPECT_NEAR(pet->getPositionX(), c.expectedX, 1e-3f);
    EXPECT_NEAR(pet->getPositionY(), heroY + 100.0f, 1e-3f);
    // The node's flip and the skeleton's flipX must agree.
    EXPECT_EQ(pet->isFlipX(), c.flipped);
    EXPECT_EQ(pet->getSkeleton()->getSkeleton()->flipX != 0, c.flipped);
  }
}

TEST_F(FairyWorldTest, FairyWithoutOwnerStaysWhereItWasPlaced) {
  scratch.writeDataFile(fairy_test_support::fairyDataFile(0, 100.0f));
  PetBase* fairy = createPetByIndex(0);
  ASSERT_NE(fairy, nullptr);
  fairy->setPosition(30.0f, 40.0f);
  // With no owner there is no target, so an update leaves the position untouched.
  fairy->update(kFrame);
  EXPECT_EQ(fairy->getPosition(), kite::Vec2(30.0f, 40.0f));
}

TEST_F(FairyWorldTest, SkillQuickDrainsTheEnergyAndShowsIt) {
  placeHeroWithFairy(0, 100.0f);
  SkillQuick* drain = SkillQuick::create(2.5f);
  ASSERT_NE(drain, nullptr);
  drain->startWithTarget(pet);
  // The test expects update to take the action's progress: 0.4 leaves 100 × (1-0.4) = 60, and 1.0
  // empties the fairy.
  drain->update(0.4f);
  EXPECT_FLOAT_EQ(energy(), 60.0f);
  EXPECT_FLOAT_EQ(fairyHud->skill.back(), 60.0f);
  drain->update(1.0f);
  EXPECT_EQ(energy(), 0.0f);
  EXPECT_EQ(fairyHud->skill.back(), 0.0f);

  // Any other target is left alone.
  const size_t shown = fairyHud->skill.size();
  kite::Node* other = kite::Node::create();
  SkillQuick* stray = SkillQuick::create(1.0f);
  // Only a pet target drains and reports to the HUD, so the HUD list keeps its size.
  stray->startWithTarget(other);
  stray->update(0.5f);
  EXPECT_EQ(fairyHud->skill.size(), shown);
}

TEST_F(FairyWorldTest, SpeedBoostLastsAsLongAsTheEnergyAndReturnsTheButton) {
  placeHeroWithFairy(0, 100.0f);
  hero->releasePetSkill();
  EXPECT_TRUE(pet->isSkillActive());
  // Releasing the skill sends false to the HUD's button (disabled) and adds a +3 speed buff.
  EXPECT_EQ(fairyHud->button, std::vector<bool>{false});
  EXPECT_EQ(HeroBuffManager::getInstance()->getTotalSpeed(), 3.0f);

  tick(1.0f);
  // The boost drains 40 per second (100 to 60 in 1 s), so it lasts 2.5 s: still active at 2.4 s,
  // over at 2.6 s, when the button comes back and the buff is removed.
  EXPECT_NEAR(fairyHud->skill.back(), 60.0f, 1.0f);
  tick(1.4f);
  EXPECT_TRUE(pet->isSkillActive());
  EXPECT_GT(energy(), 0.0f);
  tick(0.2f);
  EXPECT_FALSE(pet->isSkillActive());
  EXPECT_EQ(energy(), 0.0f);
  EXPECT_EQ(fairyHud->skill.back(), 0.0f);
  EXPECT_EQ(fairyHud->button, (std::vector<bool>{false, true}));
  EXPECT_EQ(HeroBuffManager::getInstance()->getTotalSpeed(), 0.0f);
  EXPECT_TRUE(HeroBuffManager::getInstance()->getBuffs().empty());
}

TEST_F(FairyWorldTest, SpeedBoostTurnsAWalkIntoARun) {
  placeHeroWithFairy(0, 100.0f);
  hero->changeActionState(HeroActionState::Move);
  ASSERT_NE(hero->getCurrentAnimation(), "test_run");
  hero->releasePetSkill();
  EXPECT_EQ(hero->getCurrentAnimation(), "test_run");
}

TEST_F(FairyWorldTest, SpeedFairyRefillsFasterWhileTheHeroStands) {
  placeHeroWithFairy(0, 100.0f);
  struct Case {
    int state;
    float start;
    float seconds;
    float expected;
  };
  const Case cases[] = {
      {HeroActionState::Stand, 10.0f, 1.0f, 25.0f},
      {HeroActionState::Move, 10.0f, 1.0f, 15.0f},
      {HeroActionState::Jump, 10.0f, 1.0f, 15.0f},
      {HeroActionState::Stand, 0.0f, 6.6f, 99.0f},
      {HeroActionState::Stand, 95.0f, 1.0f, 100.0f},  // capped at full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    hero->changeActionState(c.state);
    setEnergy(c.start);
    pet->update(c.seconds);
    EXPECT_FLOAT_EQ(energy(), c.expected);
    EXPECT_FLOAT_EQ(fairyHud->skill.back(), c.expected);
  }
  // No refill while the boost runs.
  setEnergy(50.0f);
  hero->releasePetSkill();
  hero->changeActionState(HeroActionState::Stand);
  pet->update(1.0f);
  EXPECT_EQ(energy(), 50.0f);
}

TEST_F(FairyWorldTest, StrikeCostsItsEnergyAndOnlyItsOwnCheckReturnsTheButton) {
  struct Case {
    float start;
    float after;
    std::vector<bool> buttonAfterDelay;
  };
  // The strike costs 25 (30 to 5, 60 to 35). After about 3 s the button returns only in the 35
  // case, where enough energy is left.
  const Case cases[] = {{30.0f, 5.0f, {false}}, {60.0f, 35.0f, {false, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    placeHeroWithFairy(1, 100.0f);
    auto* dog = dynamic_cast<EntityDogSprite*>(pet);
    ASSERT_NE(dog, nullptr);
    setEnergy(c.start);
    hero->releasePetSkill();
    EXPECT_EQ(energy(), c.after);
    EXPECT_FLOAT_EQ(fairyHud->skill.back(), c.after);
    EXPECT_EQ(fairyHud->button, std::vector<bool>{false});
    // The strike effect plays on the hero, facing its way.
    kite::Node* effect = dog->getSkillEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), hero);
    // Scale 1 means the effect faces right, the hero's facing here.
    EXPECT_EQ(effect->getScaleX(), 1.0f);
    EXPECT_EQ(effect->getPositionY(), -70.0f);

    tick(2.9f);
    EXPECT_EQ(dog->getSkillEffect(), nullptr);
    EXPECT_EQ(fairyHud->button, std::vector<bool>{false});
    tick(0.2f);
    EXPECT_EQ(fairyHud->button, c.buttonAfterDelay);
    // The flag stays set for this fairy.
    EXPECT_TRUE(pet->isSkillActive());
    fairyHud->button.clear();
  }
  // Two hits on the hero bring 20 energy but not the button.
  setEnergy(5.0f);
  hero->hurt(10);
  hero->hurt(10);
  // Each hurt adds 10 energy (5+10+10=25), yet even after 5 s no button event follows.
  EXPECT_EQ(energy(), 25.0f);
  EXPECT_FLOAT_EQ(fairyHud->skill.back(), 25.0f);
  tick(5.0f);
  EXPECT_TRUE(fairyHud->button.empty());
}

TEST_F(FairyWorldTest, CardsCostAThirdAndTheSlowRefillLeavesTheButtonOff) {
  placeHeroWithFairy(2, 90.0f);
  // Each card costs a third of full, 90/3 = 29.97 as the values show: 90-29.97 = 60.03, then
  // 30.06, then 0.09. The last is too little for another card, so the button stays off.
  const std::vector<float> energies = {60.03f, 30.06f, 0.09f};
  const std::vector<bool> buttons = {true, true, false};
  for (size_t i = 0; i < energies.size(); ++i) {
    SCOPED_TRACE(i);
    fairyHud->button.clear();
    hero->releasePetSkill();
    EXPECT_NEAR(energy(), energies[i], 1e-4f);
    EXPECT_NEAR(fairyHud->skill.back(), energies[i] / 90.0f * 100.0f, 1e-3f);
    EXPECT_EQ(childrenOfClass<YellowCard>(layer), static_cast<int>(i + 1));
    tick(0.9f);
    EXPECT_EQ(fairyHud->button, std::vector<bool>{false});
    tick(0.2f);
    EXPECT_EQ(fairyHud->button.back(), buttons[i]);
  }
  // Each card flies from the hero along its facing at 30 m/s.
  for (kite::Node* child : layer->getChildren()) {
    if (auto* card = dynamic_cast<YellowCard*>(child)) {
      ASSERT_NE(card->getBody(), nullptr);
      EXPECT_EQ(card->getBody()->GetLinearVelocity(), b2Vec2(30.0f, 0.0f));
      // Cards start at the hero's position, converted to metres.
      EXPECT_EQ(card->getBody()->GetPosition(), ZQBox2d::pixelsToMetres(hero->getPosition()));
    }
  }

  // A third of full every 40 s, capped; the button stays off.
  fairyHud->button.clear();
  // The slow refill adds a third of full (29.97) only on the 41st second: 0.09 becomes 30.06. From
  // 80, 41 s is capped at the full 90.
  for (int second = 0; second < 40; ++second) pet->update(1.0f);
  EXPECT_NEAR(energy(), 0.09f, 1e-4f);
  pet->update(1.0f);
  EXPECT_NEAR(energy(), 30.06f, 1e-4f);
  EXPECT_NEAR(fairyHud->skill.back(), 30.06f / 90.0f * 100.0f, 1e-3f);
  setEnergy(80.0f);
  for (int second = 0; second < 41; ++second) pet->update(1.0f);
  EXPECT_EQ(energy(), 90.0f);
  EXPECT_TRUE(fairyHud->button.empty());
}

TEST_F(FairyWorldTest, HoldingTheTimeButtonRewindsOneRecordedFramePerFrame) {
  placeHeroWithFairy(3, 100.0f);
  auto* timeFairy = dynamic_cast<EntityTimeSprite*>(pet);
  ASSERT_NE(timeFairy, nullptr);
  hold({IUIControl::kRightBit});
  frames(90);
  release({IUIControl::kRightBit});
  const std::deque<kite::Vec2> walked = timeFairy->getPositionHistory();
  // The time fairy records one position per frame, so 90 frames fill 90 entries while the energy
  // stays full.
  ASSERT_EQ(walked.size(), 90u);
  ASSERT_GT(walked.back().x - walked.front().x, 50.0f);
  EXPECT_EQ(energy(), 100.0f);

  hero->onPetSkillTouch(0);
  EXPECT_TRUE(pet->isSkillActive());
  frames(60);
  // Holding drains 25 per second (60 frames, 100 to 75) and pops one entry per frame: 90-60 leaves
  // 30.
  EXPECT_NEAR(energy(), 75.0f, 1e-3f);
  EXPECT_EQ(timeFairy->getPositionHistory().size(), 30u);
  ASSERT_NE(hero->getMouseJoint(), nullptr);
  // The joint pulls towards the last popped entry: with walked[0..29] left, that is walked[30].
  const b2Vec2 pulledTo = ZQBox2d::pixelsToMetres(walked[30]);
  EXPECT_NEAR(hero->getMouseJoint()->GetTarget().x, pulledTo.x, 1e-5f);
  EXPECT_NEAR(hero->getMouseJoint()->GetTarget().y, pulledTo.y, 1e-5f);
  // The pull has brought the hero back part of the way.
  EXPECT_LT(hero->getPositionX(), walked.back().x);

  // Lifting the finger: the joint goes at once and the release ends the
  // rewind; recording carries on.
  hero->onPetSkillTouch(2);
  EXPECT_EQ(hero->getMouseJoint(), nullptr);
  hero->releasePetSkill();
  EXPECT_FALSE(pet->isSkillActive());
  frames(1);
  // After the release, recording resumes at one entry per frame and the energy refills at 5 per
  // second, so one frame adds 5/60.
  EXPECT_EQ(timeFairy->getPositionHistory().size(), 31u);
  EXPECT_NEAR(energy(), 75.0f + 5.0f / 60, 1e-3f);
}

TEST_F(FairyWorldTest, HoldingTheTimeButtonWithoutHistoryOnlyDrains) {
  placeHeroWithFairy(3, 100.0f);
  hero->onPetSkillTouch(0);
  frames(30);
  hero->onPetSkillTouch(3);
  EXPECT_FALSE(pet->isSkillActive());
  // 30 frames of holding at 25 per second cost 12.5, even with no history to rewind and so no
  // joint.
  EXPECT_NEAR(energy(), 87.5f, 1e-3f);
  EXPECT_EQ(hero->getMouseJoint(), nullptr);
  EXPECT_TRUE(dynamic_cast<EntityTimeSprite*>(pet)->getPositionHistory().empty());
}

}  // namespace fairy_test
