#pragma once
// The player's purse, chosen fairy and action points. Action points are one
// time stamp: each 900 seconds since it is one point, up to 100, so nothing
// runs or is saved while the game is closed. Every change is saved at once.
// The singleton loads its table from the data file when it is made.
#include "data/DataModels.h"
#include "data/GameSingleton.h"
#include "base/Ref.h"

class PlayerModelBLL;

class PlayerBLL : public kite::Ref, public GameSingleton<PlayerBLL> {
 public:
  static constexpr int kSecondsPerActionPoint = 900;
  static constexpr int kMaxActionPoints = 100;
  static constexpr int kSecondsToFull = kSecondsPerActionPoint * kMaxActionPoints;

  PlayerModel* getPlayerModel();
  // n < 0 spends; callers check the purse first.
  void addGold(int n);
  // False, changing nothing, when fewer than n points are banked.
  bool useActionPoints(int n);
  // Negative while the clock is set back before the stamp.
  int getActionPoints();
  // Zero or negative when full.
  int getSecondsToFullActionPoints();
  void setSelectedSprite(int i);

 private:
  friend class GameSingleton<PlayerBLL>;
  PlayerBLL();
  ~PlayerBLL() override;
  void save();

  PlayerModelBLL* playerModelBLL = nullptr;
};
