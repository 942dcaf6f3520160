/*
 * Creates the hero entity and fills its model with a copy of the hero record from the data file,
 * then sets Hp to MaxHp; revive restores the same. When the table or record cannot be loaded, the
 * zero-initialised model stays, so MaxHp is 0 and getHpPercent gives 0.
 */
#include "HeroBase.h"

#include <new>

#include "DataFile.h"
#include "EntityFactory.h"
#include "HeroModelBLL.h"
#include "base/Create.h"

HeroBase* HeroBase::create() {
  return kite::finishCreate(new (std::nothrow) HeroBase(), [](HeroBase* hero) { return hero->init(); });
}

bool HeroBase::init() {
  if (!EntityBase::init()) return false;
  if (HeroModelBLL* heroes = HeroModelBLL::create(dataFilePath(kDataFileVersion))) {
    if (const HeroModel* record = heroes->getModel()) heroModel = *record;
  }
  heroModel.Hp = heroModel.MaxHp;
  return true;
}

void HeroBase::revive() { heroModel.Hp = heroModel.MaxHp; }

float HeroBase::getHpPercent() const {
  if (heroModel.MaxHp <= 0) return 0.0f;
  // Hp 30 of MaxHp 120 gives 25.
  return static_cast<float>(heroModel.Hp) / static_cast<float>(heroModel.MaxHp) * 100.0f;
}

KITE_REGISTER_ENTITY(HeroBase)
