#pragma once
// The fairies and their skill records: lookups for the fairy screens and
// the upgrade. Made per use: each instance loads its own copy of both
// tables, so a change saved through one is seen only by instances made
// after it.
#include <vector>

#include "data/DataModels.h"
#include "base/Ref.h"

class SpriteModelBLL;
class SkillModelBLL;

class SpriteBLL : public kite::Ref {
 public:
  // Autoreleased; null when memory runs out or init fails.
  static SpriteBLL* create();

  SpriteBLL();
  ~SpriteBLL() override;
  virtual bool init();

  // Copies the first fairy record of that SpriteIndex; none leaves `out` as it was.
  void getSprite(int sprite, SpriteModel* out);
  // The fairy's skill records in table order, appended.
  void getSkillsOfSprite(int sprite, std::vector<SkillModel*>& skills);
  // Copies the fairy's skill record of that level; none leaves `out` as it was.
  void getSpriteSkill(int sprite, int level, SkillModel* out);
  // The price of fairy record `sprite`'s next level; 0 at its top level.
  int getNextLevelCost(int sprite);
  // Raises fairy record `sprite` one level and saves; callers check the price.
  void levelUp(int sprite);
  // Marks fairy record `sprite` bought and saves.
  void clearNewFlag(int sprite);

 private:
  SkillModel* findSkill(int sprite, int level);

  SpriteModelBLL* spriteModelBLL = nullptr;
  SkillModelBLL* skillModelBLL = nullptr;
};
