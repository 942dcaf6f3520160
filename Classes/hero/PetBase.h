#pragma once
// The fairy companion the hero travels with: not an entity, but a node with
// a skeleton that floats behind and above the hero, keeps copies of its
// fairy and skill records, and offers one skill that the HUD's skill button
// fires through the hero. The four fairies build on it.
#include "data/DataModels.h"
#include "base/Node.h"

namespace rig {
class SkeletonAnimation;
}
class HeroBase;

class PetBase : public kite::Node {
 public:
  // The follow target, from the hero's position and facing.
  static constexpr float kFollowBehind = 50.0f;
  static constexpr float kFollowAbove = 100.0f;
  // The flip looks at this far ahead of the target.
  static constexpr float kFacingLead = 5.0f;

  // Follows the owner: each frame covers the fraction dt of the way to the
  // target, then the skeleton faces the point just ahead of the target.
  // Nothing without an owner.
  void update(float dt) override;

  virtual bool isSkillActive() { return skillActive; }
  virtual int getSkillMode() { return skillMode; }
  // The skeleton's horizontal flip.
  virtual void setFlipX(bool flip);
  virtual bool isFlipX();
  // Marks the skill running and fires skillA.
  virtual void releaseSkill();
  // Every touch phase of the skill button (began 0 .. cancelled 3).
  virtual void onSkillTouch(int /*touchType*/) {}
  virtual void skillA() {}
  virtual void skillB() {}
  virtual void skillC() {}

  // The HUD's skill bar shows Energy / MaxEnergy × 100.
  void showEnergy();
  // The HUD's skill button on or off.
  void setSkillButtonEnabled(bool enabled);

  void setOwner(HeroBase* hero) { owner = hero; }
  HeroBase* getOwner() const { return owner; }
  SpriteModel& getSpriteModel() { return spriteModel; }
  SkillModel& getSkillModel() { return skillModel; }
  rig::SkeletonAnimation* getSkeleton() const { return skeleton; }

 protected:
  // The fairy of that number (0 to 3): its record from the data file with
  // full energy, its skeleton standing, and its skill record for its level.
  // False only when the node cannot be initialised; a missing skeleton file
  // leaves the fairy invisible.
  bool initFairy(int number);

  bool skillActive = false;
  int skillMode = 0;
  // Not retained: the hero holds the fairy.
  HeroBase* owner = nullptr;
  SpriteModel spriteModel{};
  SkillModel skillModel{};
  rig::SkeletonAnimation* skeleton = nullptr;
};
