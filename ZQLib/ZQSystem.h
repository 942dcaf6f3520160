#pragma once
// The scene router: every change of screen goes through changeScene by
// number.
//   0 menu, 1 and 2 a stage, 3 title, 4 set-up, 5 stage selection, 6 fairy
//   selection, 7 editor level chooser, 8 editor, 9 logo.
// The game gives one builder per number at start-up (setSceneBuilder); the
// builder reads the argument, does what leaving the running screen needs and
// builds the new scene. 4 to 7 slide the new scene in from the right over
// 0.2 s, the others replace the running scene at once. Other numbers, numbers
// without a builder and builders that build nothing leave the running scene.
#include <array>
#include <functional>

#include "base/Ref.h"

namespace kite {
class Scene;
}

class ZQSystem : public kite::Ref {
 public:
  // The scene for one number, or null when it cannot be built (a missing
  // argument, say). The argument stays the caller's.
  using SceneBuilder = std::function<kite::Scene*(kite::Ref* argument)>;

  // Created on first use and kept to the end of the process.
  static ZQSystem* getInstance();

  virtual bool init() { return true; }
  // The caller keeps ownership of `argument`. True when the new scene was
  // built and replaces the running one; false when the running one stays.
  virtual bool changeScene(int id, kite::Ref* argument = nullptr);

  // Replaces the builder of `id` (0 to 9; others are ignored); an empty one
  // forgets it.
  void setSceneBuilder(int id, SceneBuilder builder);

  static constexpr int kMenu = 0;
  static constexpr int kStage = 1;
  static constexpr int kStageAgain = 2;
  static constexpr int kTitle = 3;
  static constexpr int kSetup = 4;
  static constexpr int kStageSelect = 5;
  static constexpr int kSpriteSelect = 6;
  static constexpr int kEditorSelect = 7;
  static constexpr int kEditor = 8;
  static constexpr int kLogo = 9;

 private:
  ZQSystem() = default;

  std::array<SceneBuilder, kLogo + 1> _builders;
};
