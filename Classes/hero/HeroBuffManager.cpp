/*
 * Keeps one shared list of buff pointers and five running sums. Adding or removing a buff shifts
 * each sum by that buff's values: adding value2 of 2 and then -1 gives a sum of 1. A listed buff's
 * values must therefore stay fixed, or removing it would leave a remainder in the sums.
 */
#include "hero/HeroBuffManager.h"

#include <algorithm>

HeroBuffManager* HeroBuffManager::getInstance() {
  static HeroBuffManager* instance = new HeroBuffManager();
  return instance;
}

void HeroBuffManager::addToSums(const HeroBuff& buff, float sign) {
  _sum0 += sign * buff.value0;
  _sum1 += sign * buff.value1;
  _sum2 += sign * buff.value2;
  _sum3 += sign * buff.value3;
  _sum4 += sign * buff.value4;
}

void HeroBuffManager::addBuff(HeroBuff* buff) {
  _buffs.push_back(buff);
  addToSums(*buff, 1.0f);
}

void HeroBuffManager::removeBuff(HeroBuff* buff) {
  auto found = std::find(_buffs.begin(), _buffs.end(), buff);
  // An unlisted buff returns here, so its values are never subtracted.
  if (found == _buffs.end()) return;
  _buffs.erase(found);
  addToSums(*buff, -1.0f);
}

void HeroBuffManager::clear() {
  _buffs.clear();
  _sum0 = _sum1 = _sum2 = _sum3 = _sum4 = 0.0f;
}
