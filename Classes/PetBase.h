#pragma once
// The fairy companion the hero travels with: a node that follows the hero,
// keeps copies of its fairy and skill records and offers one skill. For now
// the face the hero calls; the four fairies and the follow movement build
// on it.
#include "DataModels.h"
#include "base/Node.h"

class HeroBase;

class PetBase : public kite::Node {
 public:
  virtual bool isSkillActive() { return skillActive; }
  virtual int getSkillMode() { return skillMode; }
  virtual void releaseSkill() {
    skillActive = true;
    skillA();
  }
  virtual void onSkillTouch(int /*touchType*/) {}
  virtual void skillA() {}

  void setOwner(HeroBase* hero) { owner = hero; }
  HeroBase* getOwner() const { return owner; }
  SpriteModel& getSpriteModel() { return spriteModel; }
  SkillModel& getSkillModel() { return skillModel; }

 protected:
  bool skillActive = false;
  int skillMode = 0;
  HeroBase* owner = nullptr;
  SpriteModel spriteModel{};
  SkillModel skillModel{};
};
