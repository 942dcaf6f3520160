#pragma once
// The level table for the whole run: the stage map's queries, grading, and
// recording a finished level with the unlocking of the next one. Lists hold
// pointers into the table, valid while the singleton lives.
// The singleton loads its table from the data file when it is made.
#include <vector>

#include "data/DataModels.h"
#include "data/GameSingleton.h"
#include "base/Ref.h"

class LevelModelBLL;

class LevelBLL : public kite::Ref, public GameSingleton<LevelBLL> {
 public:
  // The stage map's entries: records without a parent.
  void getMainLevels(std::vector<LevelModel*>& levels);
  // The largest area number, 0 when every record's is negative.
  int getMaxArea();
  void getLevelsOfArea(int area, std::vector<LevelModel*>& levels);
  void getChildLevels(int level, std::vector<LevelModel*>& levels);
  // Null outside the table.
  LevelModel* getLevel(int i);
  // Stores the result in record result.LevelIndex and makes it playable;
  // with unlockNext also the next main level of its area, or else the
  // first record of the next area. Always saves; a result for a record
  // outside the table is ignored.
  void finishLevel(const LevelModel& result, bool unlockNext);
  // What a win of the level unlocks, without touching its stored result (a
  // win that does not beat it still opens the way on); saves. Nothing for a
  // level outside the table.
  void unlockNextLevel(int level);
  // Makes the area's first record playable and saves; nothing when the
  // area has no record.
  void unlockArea(int area);
  // 1 (best) to 4 for a run's total.
  int getGrade(int total);
  // True when none of the area's records is playable or next to be.
  bool isAreaLocked(int area);

 private:
  friend class GameSingleton<LevelBLL>;
  LevelBLL();
  ~LevelBLL() override;
  // The area's first record in table order, or null.
  LevelModel* firstLevelOfArea(int area);
  // The next main level of the level's area, or else the first record of
  // the next area, made playable; not saved.
  void unlockSuccessor(const LevelModel& level);

  LevelModelBLL* levelModelBLL = nullptr;
};
