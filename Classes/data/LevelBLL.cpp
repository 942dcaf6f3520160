/*
 * Answers the stage map's questions by scanning the level loader's records in table order, and
 * records results in place. finishLevel and unlockNextLevel share unlockSuccessor to pick what
 * opens next, then save the table once. A LevelState of 0 or more keeps an area open.
 */
#include "data/LevelBLL.h"

#include <algorithm>

#include "data/DataFile.h"
#include "data/LevelModelBLL.h"

LevelBLL::LevelBLL() {
  levelModelBLL = LevelModelBLL::create(dataFilePath(kDataFileVersion));
  if (levelModelBLL != nullptr) levelModelBLL->retain();
}

LevelBLL::~LevelBLL() {
  if (levelModelBLL != nullptr) levelModelBLL->release();
}

// Main levels are the records whose ParentIndex is -1, the same marker unlockSuccessor looks for.
void LevelBLL::getMainLevels(std::vector<LevelModel*>& levels) { getChildLevels(-1, levels); }

int LevelBLL::getMaxArea() {
  int maxArea = 0;
  // Starts from 0, so an empty table, or one whose areas are all negative, gives 0.
  for (int i = 0; i < levelModelBLL->getModelCount(); ++i)
    maxArea = std::max(maxArea, levelModelBLL->getModel(i)->AreaIndex);
  return maxArea;
}

void LevelBLL::getLevelsOfArea(int area, std::vector<LevelModel*>& levels) {
  for (int i = 0; i < levelModelBLL->getModelCount(); ++i)
    if (levelModelBLL->getModel(i)->AreaIndex == area) levels.push_back(levelModelBLL->getModel(i));
}

void LevelBLL::getChildLevels(int level, std::vector<LevelModel*>& levels) {
  for (int i = 0; i < levelModelBLL->getModelCount(); ++i)
    if (levelModelBLL->getModel(i)->ParentIndex == level) levels.push_back(levelModelBLL->getModel(i));
}

LevelModel* LevelBLL::getLevel(int i) { return levelModelBLL->getModel(i); }

LevelModel* LevelBLL::firstLevelOfArea(int area) {
  std::vector<LevelModel*> levels;
  getLevelsOfArea(area, levels);
  return levels.empty() ? nullptr : levels.front();
}

void LevelBLL::finishLevel(const LevelModel& result, bool unlockNext) {
  // The result's LevelIndex is used as a table index, so the record's number and its position must
  // agree.
  LevelModel* finished = getLevel(result.LevelIndex);
  if (finished == nullptr) return;
  // Only the fields copied below change; the stored area, parent and index stay as they are.
  finished->LevelState = 1;
  finished->BaseScore = result.BaseScore;
  finished->GoldScore = result.GoldScore;
  finished->StarScore = result.StarScore;
  finished->NoHurtScore = result.NoHurtScore;
  finished->Grade = result.Grade;
  finished->StarCount = result.StarCount;
  if (unlockNext) unlockSuccessor(*finished);
  // Saved after unlocking so one write carries both changes.
  levelModelBLL->saveData();
}

void LevelBLL::unlockNextLevel(int level) {
  const LevelModel* won = getLevel(level);
  if (won == nullptr) return;
  unlockSuccessor(*won);
  levelModelBLL->saveData();
}

void LevelBLL::unlockSuccessor(const LevelModel& level) {
  LevelModel* next = nullptr;
  // Stops at the first match in table order: a parentless record of the same area numbered above
  // this level. For example, after level 5 of area 2 it is the first such record of area 2 above
  // 5.
  for (int i = 0; i < levelModelBLL->getModelCount() && next == nullptr; ++i) {
    LevelModel* candidate = levelModelBLL->getModel(i);
    if (candidate->ParentIndex == -1 && candidate->LevelIndex > level.LevelIndex &&
        candidate->AreaIndex == level.AreaIndex)
      next = candidate;
  }
  // When the area has none left, the first record of the next area opens; after the last area
  // nothing opens.
  if (next == nullptr) next = firstLevelOfArea(level.AreaIndex + 1);
  // A level already playable keeps its state.
  if (next != nullptr && next->LevelState <= 0) next->LevelState = 1;
}

void LevelBLL::unlockArea(int area) {
  LevelModel* first = firstLevelOfArea(area);
  if (first == nullptr) return;
  first->LevelState = 1;
  levelModelBLL->saveData();
}

int LevelBLL::getGrade(int total) {
  // Thresholds are strict: 2000 gives 1, 1999 gives 2, 1500 gives 3, 1499 gives 4.
  if (total > 1999) return 1;
  if (total > 1749) return 2;
  if (total > 1499) return 3;
  return 4;
}

bool LevelBLL::isAreaLocked(int area) {
  for (int i = 0; i < levelModelBLL->getModelCount(); ++i) {
    const LevelModel* level = levelModelBLL->getModel(i);
    // Any record of the area at state 0 or above opens it; an area with no records counts as
    // locked.
    if (level->AreaIndex == area && level->LevelState >= 0) return false;
  }
  return true;
}
