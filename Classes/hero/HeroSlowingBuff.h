#pragma once
// The slowing modifier a spider net or a rain drop puts on the hero while
// the hero is inside it: half the hero's running speed and a quarter of its
// jump, read from the hero's record on every catch. The holder owns the
// buff and withdraws it from HeroBuffManager when it lets go and when it is
// destroyed, so the manager never lists a freed buff and the hero is never
// left slowed by an object that is gone.
#include "hero/HeroBuff.h"

class HeroBase;

class HeroSlowingBuff {
 public:
  static constexpr float kSpeedShare = -0.5f;
  static constexpr float kJumpShare = -0.25f;

  HeroSlowingBuff() = default;
  ~HeroSlowingBuff() { release(); }
  HeroSlowingBuff(const HeroSlowingBuff&) = delete;
  HeroSlowingBuff& operator=(const HeroSlowingBuff&) = delete;

  // Registers the buff for the hero; nothing while one is already caught.
  void hold(HeroBase* hero);
  // Withdraws the buff; nothing while no hero is caught.
  void release();

  HeroBase* getHero() const { return hero; }
  const HeroBuff& getBuff() const { return buff; }

 private:
  HeroBuff buff;
  // The hero being slowed; null while the buff is not registered.
  HeroBase* hero = nullptr;
};
