#pragma once
// The hero's fairy on a real physics world: a data file whose four fairy
// records and skill records are filled in, the player's choice of fairy,
// and a HUD that records the skill bar and the skill button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hero/HeroTestSupport.h"
#include "hero/PetBase.h"

namespace fairy_test_support {

namespace layout = data_file_layout;

// Every fairy is at level 2; its skill records are levels 1 to 3.
constexpr int kFairyLevel = 2;

inline std::string skillIcon(int fairy, int level, bool pressed) {
  return "icons/skill" + std::to_string(fairy) + "_" + std::to_string(level) + (pressed ? "_b.png" : ".png");
}

class FairyRecordingHud : public hero_test_support::HeroRecordingHud {
 public:
  static FairyRecordingHud* create() {
    return kite::finishCreate(new (std::nothrow) FairyRecordingHud(), [](FairyRecordingHud* hud) { return hud->init(); });
  }
  void setSkillPercent(float percent) override { skill.push_back(percent); }
  void setSkillButtonEnabled(bool enabled) override { button.push_back(enabled); }
  void setSkillButtonTextures(const std::string& normal, const std::string& pressed) override {
    textures = {normal, pressed};
  }

  std::vector<float> skill;
  std::vector<bool> button;
  std::vector<std::string> textures;
};

// The data file with the player's fairy, the four fairy records (full
// energy `maxEnergy`, stored energy 1) and three skill records each.
inline std::string withFairies(const std::string& base, int chosen, float maxEnergy) {
  game_test_support::DataFileBytes file;
  file.bytes.assign(base.begin(), base.end());
  file.putI32(layout::kPlayerRegion.offset + layout::player::kSpriteIndex, chosen);
  for (int fairy = 0; fairy < 4; ++fairy) {
    const size_t at = game_test_support::DataFileBytes::record(layout::kSpriteRegion, fairy);
    file.putI32(at + layout::sprite::kSpriteIndex, fairy);
    file.putI32(at + layout::sprite::kSpriteLevel, kFairyLevel);
    file.putF32(at + layout::sprite::kEnergy, 1.0f);
    file.putF32(at + layout::sprite::kMaxEnergy, maxEnergy);
    for (int level = 1; level <= 3; ++level) {
      const size_t skill = game_test_support::DataFileBytes::record(layout::kSkillRegion, fairy * 3 + level - 1);
      file.putI32(skill + layout::skill::kSpriteIndex, fairy);
      file.putI32(skill + layout::skill::kSkillLevel, level);
      file.putText(skill + layout::skill::kIconPath, skillIcon(fairy, level, false));
      file.putText(skill + layout::skill::kAltIconPath, skillIcon(fairy, level, true));
    }
  }
  return file.str();
}

// The hero's data file with the fairies.
inline std::string fairyDataFile(int chosen, float maxEnergy) {
  return withFairies(hero_test_support::heroDataFile(), chosen, maxEnergy);
}

// A hero standing on a ground line with its fairy on the layer.
class FairyWorldTest : public hero_test_support::HeroWorldTest {
 protected:
  void SetUp() override {
    HeroWorldTest::SetUp();
    if (HasFatalFailure()) return;
    fairyHud = FairyRecordingHud::create();
    controller->setGameUILayer(fairyHud);
  }

  // The hero with fairy `chosen` at (200, 109), standing on the line y 64.
  PetBase* placeHeroWithFairy(int chosen, float maxEnergy) {
    scratch.writeDataFile(fairyDataFile(chosen, maxEnergy));
    placeLand(0, 2000, 64);
    placeHero(200, 64 + hero_test_support::kHeroHalfHeight);
    hero->attachPet(layer);
    pet = hero->getPet();
    return pet;
  }

  float energy() const { return pet->getSpriteModel().Energy; }
  void setEnergy(float value) { pet->getSpriteModel().Energy = value; }
  // The scheduler alone: the fairy's actions, without the world or updates.
  void tick(float seconds) {
    const int n = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < n; ++i) director->getScheduler()->update(hero_test_support::kFrame);
  }

  FairyRecordingHud* fairyHud = nullptr;
  PetBase* pet = nullptr;
};

}  // namespace fairy_test_support
