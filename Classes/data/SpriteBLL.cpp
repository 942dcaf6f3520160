/*
 * Answers the fairy screens' questions from two tables that the constructor loads from the data
 * file: fairy records in SpriteModelBLL and skill records in SkillModelBLL, both retained for the
 * instance's life and released in the destructor. create fails when either table did not load, so
 * the other methods use both without a null check. getSprite matches a fairy by SpriteIndex, while
 * getNextLevelCost, levelUp and clearNewFlag take the record's position in the table. Skill
 * lookups scan for a matching SpriteIndex and SkillLevel, and the two writers change a fairy
 * record in place and then save the whole table.
 */
#include "data/SpriteBLL.h"

#include <new>

#include "data/DataFile.h"
#include "data/SkillModelBLL.h"
#include "data/SpriteModelBLL.h"

SpriteBLL* SpriteBLL::create() {
  SpriteBLL* sprites = new (std::nothrow) SpriteBLL();
  if (sprites == nullptr) return nullptr;
  // init fails unless both tables loaded; delete then runs the destructor, which releases
  // whichever one did load.
  if (!sprites->init()) {
    delete sprites;
    return nullptr;
  }
  sprites->autorelease();
  return sprites;
}

SpriteBLL::SpriteBLL() {
  const std::string path = dataFilePath(kDataFileVersion);
  spriteModelBLL = SpriteModelBLL::create(path);
  // Retained here and released in the destructor; a failed load leaves the pointer null, which
  // init reports.
  if (spriteModelBLL != nullptr) spriteModelBLL->retain();
  skillModelBLL = SkillModelBLL::create(path);
  if (skillModelBLL != nullptr) skillModelBLL->retain();
}

SpriteBLL::~SpriteBLL() {
  if (spriteModelBLL != nullptr) spriteModelBLL->release();
  if (skillModelBLL != nullptr) skillModelBLL->release();
}

bool SpriteBLL::init() { return spriteModelBLL != nullptr && skillModelBLL != nullptr; }

void SpriteBLL::getSprite(int sprite, SpriteModel* out) {
  for (int i = 0; i < spriteModelBLL->getModelCount(); ++i) {
    if (spriteModelBLL->getModel(i)->SpriteIndex == sprite) {
      *out = *spriteModelBLL->getModel(i);
      return;
    }
  }
}

void SpriteBLL::getSkillsOfSprite(int sprite, std::vector<SkillModel*>& skills) {
  for (int i = 0; i < skillModelBLL->getModelCount(); ++i)
    if (skillModelBLL->getModel(i)->SpriteIndex == sprite) skills.push_back(skillModelBLL->getModel(i));
}

SkillModel* SpriteBLL::findSkill(int sprite, int level) {
  for (int i = 0; i < skillModelBLL->getModelCount(); ++i) {
    SkillModel* skill = skillModelBLL->getModel(i);
    if (skill->SpriteIndex == sprite && skill->SkillLevel == level) return skill;
  }
  return nullptr;
}

void SpriteBLL::getSpriteSkill(int sprite, int level, SkillModel* out) {
  if (const SkillModel* skill = findSkill(sprite, level)) *out = *skill;
}

int SpriteBLL::getNextLevelCost(int sprite) {
  const SpriteModel* fairy = spriteModelBLL->getModel(sprite);
  if (fairy == nullptr) return 0;
  // The next level's skill record carries the price: a fairy at level 3 pays the UpgradeCost of
  // its level-4 skill, and no such record gives 0.
  const SkillModel* next = findSkill(sprite, fairy->SpriteLevel + 1);
  return next != nullptr ? next->UpgradeCost : 0;
}

void SpriteBLL::levelUp(int sprite) {
  SpriteModel* fairy = spriteModelBLL->getModel(sprite);
  if (fairy == nullptr) return;
  // The level is raised in the loaded table and the table is then saved.
  fairy->SpriteLevel += 1;
  spriteModelBLL->saveData();
}

void SpriteBLL::clearNewFlag(int sprite) {
  SpriteModel* fairy = spriteModelBLL->getModel(sprite);
  if (fairy == nullptr) return;
  fairy->Locked = 0;
  spriteModelBLL->saveData();
}
