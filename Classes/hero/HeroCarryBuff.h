#pragma once
// The speed buff of a stage object that carries the hero (a platform, a
// belt). The manager keeps running sums, so a new speed is registered by
// taking the buff out, changing it and adding it again.
#include "hero/HeroBuff.h"
#include "hero/HeroBuffManager.h"

class HeroCarryBuff {
 public:
  HeroCarryBuff() = default;
  HeroCarryBuff(const HeroCarryBuff&) = delete;
  HeroCarryBuff& operator=(const HeroCarryBuff&) = delete;
  // The manager must not keep pointing at a buff that is gone.
  ~HeroCarryBuff() { withdraw(); }

  void setSpeed(float speed) {
    HeroBuffManager* manager = HeroBuffManager::getInstance();
    manager->removeBuff(&buff);
    buff.value2 = speed;
    manager->addBuff(&buff);
  }
  void withdraw() { HeroBuffManager::getInstance()->removeBuff(&buff); }

  HeroBuff& get() { return buff; }
  float speed() const { return buff.value2; }

 private:
  HeroBuff buff;
};
