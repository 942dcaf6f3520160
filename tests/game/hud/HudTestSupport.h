#pragma once
// Touches injected through the GL view's entry points at design points, and
// a running scene on the 1280 × 720 stage director with the resource pack
// on the search path, for the HUD's and the popups' tests.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/hero/HeroTestSupport.h"
#include "game/stage/StageTestSupport.h"
#include "data/LevelBLL.h"
#include "data/PlayerBLL.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "platform/GLView.h"
#include "renderer/TextureCache.h"
#include "ui/ImageView.h"
#include "ui/Scale9Sprite.h"
#include "ui/Widget.h"

namespace hud_test_support {

using Phase = kite::GLView::TouchPhase;

// One finger `id` at a design point (origin bottom left), through the view
// as a platform would send it.
inline void touch(Phase phase, intptr_t id, const kite::Vec2& at) {
  kite::GLView* view = kite::Director::getInstance()->getOpenGLView();
  const kite::Rect& port = view->getViewPortRect();
  intptr_t ids[] = {id};
  float xs[] = {at.x * view->getScaleX() + port.origin.x};
  float ys[] = {(view->getDesignResolutionSize().height - at.y) * view->getScaleY() + port.origin.y};
  switch (phase) {
    case Phase::BEGAN: view->handleTouchesBegin(1, ids, xs, ys); break;
    case Phase::MOVED: view->handleTouchesMove(1, ids, xs, ys); break;
    case Phase::ENDED: view->handleTouchesEnd(1, ids, xs, ys); break;
    case Phase::CANCELLED: view->handleTouchesCancel(1, ids, xs, ys); break;
  }
}

inline void tap(const kite::Vec2& at, intptr_t id = 1) {
  touch(Phase::BEGAN, id, at);
  touch(Phase::ENDED, id, at);
}

// Whether the image widget shows the picture file.
inline bool showsPicture(kite::ui::ImageView* image, const std::string& file) {
  if (image == nullptr) return false;
  auto* renderer = static_cast<kite::ui::Scale9Sprite*>(image->getVirtualRenderer());
  kite::Texture2D* expected = kite::Director::getInstance()->getTextureCache()->addImage(file);
  return expected != nullptr && renderer->getSprite() != nullptr && renderer->getSprite()->getTexture() == expected;
}

// A bare touch-enabled widget that counts the phases it receives.
class CountingWidget : public kite::ui::Widget {
 public:
  static CountingWidget* create(const kite::Size& size) {
    auto* widget = new CountingWidget();
    if (!widget->init()) {
      delete widget;
      return nullptr;
    }
    widget->autorelease();
    widget->setContentSize(size);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([widget](kite::Ref*, TouchEventType type) {
      widget->phases[static_cast<int>(type)] += 1;
    });
    return widget;
  }
  int began() const { return phases[0]; }
  int ended() const { return phases[2]; }

  int phases[4] = {0, 0, 0, 0};
};

// A running scene on the stage director, the pack searched after the
// test's own resources.
class HudTest : public stage_test_support::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    hero_test_support::addPackSearchPaths();
    // Touches land on their design points to the last bit.
    director->setProjection(kite::Director::Projection::_2D);
    scene = kite::Scene::create();
    director->runWithScene(scene);
    director->mainLoop();
  }
  void TearDown() override {
    // A way back to the town menu loads the tables of this test's data file.
    GameBLL::destroyInstance();
    LevelBLL::destroyInstance();
    PlayerBLL::destroyInstance();
    StageTest::TearDown();
  }

  // n frames of the scheduler (actions, timelines, the controller).
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) director->getScheduler()->update(dt);
  }

  kite::Scene* scene = nullptr;
};

}  // namespace hud_test_support
