/*
 * The fairy node follows its hero and feeds the HUD's skill bar and button. initFairy loads the
 * fairy's records and skeleton by number. update eases the fairy each frame toward a point behind
 * and above the hero, and the skill calls go through virtual hooks that are empty here.
 */
#include "hero/PetBase.h"

#include <cstdio>

#include "data/DataFile.h"
#include "data/SpriteBLL.h"
#include "data/SpriteModelBLL.h"
#include "hero/HeroBase.h"
#include "hud/GameUILayer.h"
#include "stage/GameBLL.h"
#include "base/Log.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"

namespace {

constexpr float kSkeletonScale = 0.5f;

GameUILayer* petHud() {
  // Without a running game there is no HUD, and the HUD calls do nothing.
  GameBLL* game = GameBLL::getInstanceIfExists();
  return game != nullptr ? game->getGameUILayer() : nullptr;
}

std::string fairyName(const char* format, int pictureSet) {
  char text[64];
  // snprintf cuts the name at 63 characters and always terminates it.
  std::snprintf(text, sizeof text, format, pictureSet);
  return text;
}

}  // namespace

void PetBase::update(float dt) {
  if (owner == nullptr) return;
  const kite::Vec2 hero = owner->getPosition();
  const float direction = static_cast<float>(owner->getLastDirection());
  // With the hero at (100, 0) facing right (1), the target is (50, 100); facing left it is (150,
  // 100), so the target stays behind him.
  const kite::Vec2 target(hero.x - kFollowBehind * direction, hero.y + kFollowAbove);
  // Each frame covers the fraction dt of the gap: a dt of 0.016 covers 1.6 %, so the fairy trails
  // a moving hero. A dt above 1 would overshoot the target.
  const kite::Vec2 position = getPosition() + (target - getPosition()) * dt;
  setPosition(position);
  // The fairy flips when the look point lies to its left. With the target x at 50 facing right,
  // the look point is 55, so a fairy at 60 flips.
  setFlipX(target.x + kFacingLead * direction - position.x < 0.0f);
}

void PetBase::setFlipX(bool flip) {
  if (skeleton != nullptr && skeleton->getSkeleton() != nullptr) skeleton->getSkeleton()->flipX = flip ? 1 : 0;
}

bool PetBase::isFlipX() {
  return skeleton != nullptr && skeleton->getSkeleton() != nullptr && skeleton->getSkeleton()->flipX != 0;
}

void PetBase::releaseSkill() {
  skillActive = true;
  skillA();
}

void PetBase::showEnergy() {
  if (GameUILayer* hud = petHud()) hud->setSkillPercent(spriteModel.Energy / spriteModel.MaxEnergy * 100.0f);
}

void PetBase::setSkillButtonEnabled(bool enabled) {
  if (GameUILayer* hud = petHud()) hud->setSkillButtonEnabled(enabled);
}

bool PetBase::initFairy(int number) {
  if (!kite::Node::init()) return false;
  skillMode = number;
  if (SpriteModelBLL* fairies = SpriteModelBLL::create(dataFilePath(kDataFileVersion))) {
    if (const SpriteModel* record = fairies->getModel(number)) spriteModel = *record;
  }
  // Energy starts full whether or not a record was found; without a record the model keeps its
  // default values.
  spriteModel.Energy = spriteModel.MaxEnergy;

  // Picture sets are numbered from 1, so fairy 0 uses set 1.
  const int pictureSet = number + 1;
  skeleton = rig::SkeletonAnimation::createWithFile(fairyName("rig/fairy0%d_animate/skeleton.json", pictureSet),
                                                   fairyName("rig/fairy0%d_animate/skeleton.atlas", pictureSet), 1.0f);
  if (skeleton != nullptr) {
    skeleton->setScale(kSkeletonScale);
    addChild(skeleton);
    skeleton->setAnimation(0, fairyName("fairy0%d_stand", pictureSet), true);
  } else {
    kite::log("PetBase: fairy %d has no skeleton", number);
  }

  // The skill is looked up by the fairy's level, so spriteModel must be loaded before this call.
  if (SpriteBLL* sprites = SpriteBLL::create()) sprites->getSpriteSkill(number, spriteModel.SpriteLevel, &skillModel);
  return true;
}
