#pragma once
// What the game's data file holds: the player, the hero, the four fairies
// and their twenty skills, the entity catalogue, the level table with its
// child levels, and the dialogue lines. Values are chosen so that the game
// is playable from a fresh start and its tests have something to find.
#include <string>
#include <vector>

namespace respack {

struct PlayerValues {
  int diamond;
  unsigned actionPointTime;  // 0: long ago, so the points read as full
  int gold;
  int spriteIndex;
};

struct HeroValues {
  const char* name;
  int level;
  int hp;
  int maxHp;
  float sp, strength, speed, intelligence, jump;
  float jumpDist, jumpHeight, moveSpeed, downSpeed, upSpeed;
};

struct FairyValues {
  int hpBonus;
  float energy, maxEnergy, speed;
  int locked;
  const char* desc;
  float power, spiritual, jump;
  int heart, luck;  // half units
  float spBonus;
};

struct SkillValues {
  int fairy;
  int level;
  int upgradeCost;
  std::string iconPath;
  std::string altIconPath;
  std::string desc;
};

struct EntityValues {
  const char* className;
  const char* name;
  const char* desc;
  std::string iconPath;
  // Half extents in pixels.
  float halfWidth;
  float halfHeight;
};

// The contents of a child level's file.
enum class LevelDesign { ForestStart, ForestKeyAndDoor, ForestExit, SpikeGaps, Showcase, IcePath, CloudPath };

struct ChildLevel {
  int record;
  float mapWidth;
  float mapHeight;
  LevelDesign design;
};

struct MainLevel {
  int record;
  int area;
  int state;
  int cost;
  int timeLimit;
  const char* name;
  std::vector<ChildLevel> children;
};

struct DialogLine {
  int level;
  int speaker;
  const char* content;
};

PlayerValues playerValues();
HeroValues heroValues();
std::vector<FairyValues> fairyValues();
std::vector<SkillValues> skillValues();
std::vector<EntityValues> entityValues();
// Main levels first (records 0 to 4), then their child levels in order.
std::vector<MainLevel> mainLevels();
std::vector<DialogLine> dialogLines();

// Every child level of every main level, in record order.
std::vector<ChildLevel> childLevels();

}  // namespace respack
