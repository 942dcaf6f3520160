/*
 * A catch registers one buff worth kSpeedShare × MoveSpeed and kJumpShare × JumpHeight; a
 * MoveSpeed of 4 gives -2. The values are set before addBuff because the sums are taken then.
 */
#include "hero/HeroSlowingBuff.h"

#include "hero/HeroBase.h"
#include "hero/HeroBuffManager.h"

void HeroSlowingBuff::hold(HeroBase* caught) {
  if (hero != nullptr || caught == nullptr) return;
  hero = caught;
  const HeroModel& model = caught->getHeroModel();
  buff.value2 = kSpeedShare * model.MoveSpeed;
  buff.value1 = kJumpShare * model.JumpHeight;
  HeroBuffManager::getInstance()->addBuff(&buff);
}

void HeroSlowingBuff::release() {
  if (hero == nullptr) return;
  HeroBuffManager::getInstance()->removeBuff(&buff);
  hero = nullptr;
}
