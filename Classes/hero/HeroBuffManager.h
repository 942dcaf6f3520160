#pragma once
// The hero's active buffs and their running sums, which the hero adds to its
// movement every frame. The sums are kept incrementally, never recomputed.
#include <vector>

#include "hero/HeroBuff.h"

class HeroBuffManager {
 public:
  // Created on first use, never destroyed.
  static HeroBuffManager* getInstance();

  virtual ~HeroBuffManager() = default;

  virtual float getTotalValue0() { return _sum0; }
  virtual float getTotalJump() { return _sum1; }
  virtual float getTotalSpeed() { return _sum2; }
  virtual float getTotalValue3() { return _sum3; }
  virtual float getTotalValue4() { return _sum4; }

  // Adding the same buff twice counts it twice.
  void addBuff(HeroBuff* buff);
  // Takes out the first occurrence; a buff not in the list changes nothing.
  void removeBuff(HeroBuff* buff);
  // Forgets every buff and zeroes the sums; the buffs are not touched.
  void clear();

  const std::vector<HeroBuff*>& getBuffs() const { return _buffs; }

 private:
  HeroBuffManager() = default;
  void addToSums(const HeroBuff& buff, float sign);

  float _sum0 = 0.0f;
  float _sum1 = 0.0f;
  float _sum2 = 0.0f;
  float _sum3 = 0.0f;
  float _sum4 = 0.0f;
  std::vector<HeroBuff*> _buffs;
};
