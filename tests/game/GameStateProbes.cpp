// The game's parts that outlive a test, added to the clean-state guard:
// its controllers, made on first use, and the hero's buffs. A controller
// left alive keeps its data, and its update stays on whichever director
// was running when it was made.
#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/PlayerBLL.h"
#include "data/SoundBLL.h"
#include "hero/HeroBuffManager.h"
#include "stage/GameBLL.h"
#include "support/CleanStateGuard.h"

namespace game_state_probes {

using Entries = std::vector<std::string>;

Entries controllers() {
  Entries entries;
  if (GameBLL::getInstanceIfExists() != nullptr) entries.push_back("GameBLL");
  if (PlayerBLL::getInstanceIfExists() != nullptr) entries.push_back("PlayerBLL");
  if (LevelBLL::getInstanceIfExists() != nullptr) entries.push_back("LevelBLL");
  if (DialogBLL::getInstanceIfExists() != nullptr) entries.push_back("DialogBLL");
  if (SoundBLL::getInstanceIfExists() != nullptr) entries.push_back("SoundBLL");
  return entries;
}

// The buff list is a plain list made on first use: reading it makes nothing
// that matters.
Entries heroBuffs() {
  Entries entries;
  for (const HeroBuff* buff : HeroBuffManager::getInstance()->getBuffs())
    entries.push_back(kite_test::describeObject(*buff));
  return entries;
}

const bool added = kite_test::addStateProbe({"the game controllers", controllers, true}) &&
                   kite_test::addStateProbe({"the hero's buffs", heroBuffs, true});

}  // namespace game_state_probes
