#include "data/PlayerBLL.h"

#include <algorithm>

#include "ZQUtils.h"
#include "data/DataFile.h"
#include "data/PlayerModelBLL.h"

PlayerBLL::PlayerBLL() {
  playerModelBLL = PlayerModelBLL::create(dataFilePath(kDataFileVersion));
  if (playerModelBLL != nullptr) playerModelBLL->retain();
}

PlayerBLL::~PlayerBLL() {
  if (playerModelBLL != nullptr) playerModelBLL->release();
}

PlayerModel* PlayerBLL::getPlayerModel() { return playerModelBLL->getModel(); }

void PlayerBLL::save() { playerModelBLL->saveData(); }

void PlayerBLL::addGold(int n) {
  getPlayerModel()->Gold += n;
  save();
}

// The stamp is stored unsigned; differences are taken in 32-bit signed
// arithmetic, so they stay right across the wrap of the clock.
static int32_t secondsSinceStamp(int32_t now, uint32_t stamp) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - stamp);
}

bool PlayerBLL::useActionPoints(int n) {
  PlayerModel* player = getPlayerModel();
  const int32_t now = getTime();
  // Time banked beyond a full bar is forgotten.
  const uint32_t base = secondsSinceStamp(now, player->ActionPointTime) > kSecondsToFull
                            ? static_cast<uint32_t>(now) - kSecondsToFull
                            : player->ActionPointTime;
  const uint32_t stamp = base + static_cast<uint32_t>(n) * kSecondsPerActionPoint;
  // Exactly n points banked are enough.
  if (secondsSinceStamp(now, stamp) < 0) return false;
  player->ActionPointTime = stamp;
  save();
  return true;
}

int PlayerBLL::getActionPoints() {
  const int32_t seconds = secondsSinceStamp(getTime(), getPlayerModel()->ActionPointTime);
  return std::min(seconds / kSecondsPerActionPoint, kMaxActionPoints);
}

int PlayerBLL::getSecondsToFullActionPoints() {
  return kSecondsToFull - secondsSinceStamp(getTime(), getPlayerModel()->ActionPointTime);
}

void PlayerBLL::setSelectedSprite(int i) {
  getPlayerModel()->SpriteIndex = i;
  save();
}
