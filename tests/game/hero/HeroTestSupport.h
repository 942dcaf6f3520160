#pragma once
// A hero on a real physics world: a data file whose hero is 50 × 90 px with
// 100 hit points, the pack's armature on the search path, a game controller
// with a recording HUD and a world, and entities placed on a plain layer.
// frames() runs the game's frame: the world step, then every entity's update.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/PlayerBLL.h"
#include "data/SoundBLL.h"
#include "entities/GameEnum.h"
#include "game/GameTestSupport.h"
#include "game/data/PackTestSupport.h"
#include "game/entities/TestEntity.h"
#include "game/hud/RecordingGameUILayer.h"
#include "game/stage/StageTestSupport.h"
#include "hero/HeroBase.h"
#include "hero/HeroBuffManager.h"
#include "stage/EntityLand.h"
#include "stage/GameBLL.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "editor-support/armature/ArmatureDataManager.h"

namespace hero_test_support {

namespace layout = data_file_layout;

constexpr float kFrame = 1.0f / 60;
constexpr float kHeroHalfWidth = 25.0f;
constexpr float kHeroHalfHeight = 45.0f;
constexpr float kJumpHeight = 12.0f;
constexpr float kMoveSpeed = 4.0f;
constexpr float kDownSpeed = 1.5f;

// Keeps a node alive past its removal, so a test can look at it after.
template <class T>
class Held {
 public:
  explicit Held(T* node) : node(node) {
    if (node != nullptr) node->retain();
  }
  ~Held() {
    if (node != nullptr) node->release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() const { return node; }
  T* get() const { return node; }

 private:
  T* node;
};

class HeroRecordingHud : public stage_test_support::RecordingGameUILayer {
 public:
  static HeroRecordingHud* create() {
    return kite::finishCreate(new (std::nothrow) HeroRecordingHud(), [](HeroRecordingHud* hud) { return hud->init(); });
  }
  void setHpPercent(float percent) override { hp.push_back(percent); }
  void playHurtEffect() override { ++hurtEffects; }

  std::vector<float> hp;
  int hurtEffects = 0;
};

// The stage data file with the hero's size and movement values set.
inline std::string heroDataFile(const std::vector<stage_test_support::LevelRecord>& levels = {}) {
  const std::string base = stage_test_support::dataFileWith(levels);
  game_test_support::DataFileBytes file;
  file.bytes.assign(base.begin(), base.end());
  const size_t hero = layout::kHeroRegion.offset;
  file.putF32(hero + layout::hero::kJumpHeight, kJumpHeight);
  file.putF32(hero + layout::hero::kMoveSpeed, kMoveSpeed);
  file.putF32(hero + layout::hero::kDownSpeed, kDownSpeed);
  file.putF32(hero + layout::hero::kJumpDist, 7.0f);
  file.putF32(hero + layout::hero::kUpSpeed, 2.0f);
  const size_t record = game_test_support::DataFileBytes::record(layout::kEntityRegion, 0);
  file.putF32(record + layout::entity::kEntitySizeWidth, kHeroHalfWidth);
  file.putF32(record + layout::entity::kEntitySizeHeigth, kHeroHalfHeight);
  return file.str();
}

// The pack's folders searched after the test's own resources.
inline void addPackSearchPaths() {
  kite::FileUtils::getInstance()->addSearchPath(pack_test_support::packPath(""));
  kite::FileUtils::getInstance()->addSearchPath(pack_test_support::packPath("KiteRes"));
}

// Drops what a stage started through the game controller left behind: the
// controller, the business-logic singletons, the buffs and the hero's
// armature data.
inline void tearDownStage() { game_test_support::destroyGameControllers(); }

class HeroWorldTest : public stage_test_support::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    addPackSearchPaths();
    scratch.writeDataFile(heroDataFile());
    controller = GameBLL::getInstance();
    hud = HeroRecordingHud::create();
    controller->setGameUILayer(hud);
    controller->createBox2d();
    // The anchor of the climbing joint.
    b2BodyDef anchor;
    controller->getBox2d()->setGroundBody(controller->getWorld()->CreateBody(&anchor));
    // A running scene, so the entities' actions and the armature play.
    layer = kite::Node::create();
    layer->retain();
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(layer);
    director->runWithScene(scene);
    director->mainLoop();
  }

  void TearDown() override {
    layer->release();
    GameBLL::destroyInstance();
    PlayerBLL::destroyInstance();
    HeroBuffManager::getInstance()->clear();
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(HeroBase::kArmatureFile);
    StageTest::TearDown();
  }

  // Placed on the layer with its body, and updated by frames().
  template <class T>
  T* place(T* entity, float x, float y) {
    entity->setPosition(kite::Vec2(x, y));
    layer->addChild(entity);
    entity->createBody();
    updated.push_back(entity);
    return entity;
  }

  // Configured from the keys, with "x" and "y" set to the point, then placed.
  template <class T>
  T* placeConfigured(T* entity, float x, float y, kite::ValueMap config) {
    config["x"] = x;
    config["y"] = y;
    entity->loadConfig(config);
    return place(entity, x, y);
  }

  HeroBase* placeHero(float x, float y) {
    hero = place(HeroBase::create(), x, y);
    controller->setHero(hero);
    return hero;
  }

  // A ground line from x0 to x1 at height y.
  EntityLand* placeLand(float x0, float x1, float y) {
    EntityLand* land = EntityLand::create();
    kite::ValueMap config{{"x", kite::Value(x0)}, {"y", kite::Value(y)}, {"x1", kite::Value(x1)}, {"y1", kite::Value(y)}};
    land->loadConfig(config);
    layer->addChild(land);
    land->createBody();
    return land;
  }

  // A square body of `half` metres' half-width at the point, for a test
  // entity of the type, with that type's filter.
  b2Body* addTestBody(int type, const kite::Vec2& at, float half, b2BodyType kind = b2_dynamicBody,
                      bool sensor = false, float density = 1.0f) {
    auto* entity = game_test_support::TestEntity::create(type);
    layer->addChild(entity);
    b2BodyDef def;
    def.type = kind;
    def.position = ZQBox2d::pixelsToMetres(at);
    box2d_compat::setUserEntity(def, entity);
    b2Body* body = controller->getWorld()->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half, half);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = sensor;
    fixture.density = density;
    GameEnum::applyEntityFilter(fixture, entity);
    body->CreateFixture(&fixture);
    return body;
  }

  void hold(std::initializer_list<int> bits) {
    for (int bit : bits) controller->setKeyByTouchEvent(bit, kite::ui::Widget::TouchEventType::BEGAN);
  }
  void release(std::initializer_list<int> bits) {
    for (int bit : bits) controller->setKeyByTouchEvent(bit, kite::ui::Widget::TouchEventType::ENDED);
  }

  // The game's frame, n times: step, entity updates, then the scheduler
  // (node actions, the armature).
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      controller->getBox2d()->step(kFrame);
      for (EntityBase* entity : updated) entity->update(kFrame);
      director->getScheduler()->update(kFrame);
    }
  }

  // Out of frames(), before the entity leaves its parent.
  void forget(EntityBase* entity) { updated.erase(std::remove(updated.begin(), updated.end(), entity), updated.end()); }

  b2Vec2 heroVelocity() const { return hero->getBody()->GetLinearVelocity(); }
  int state() const { return hero->getActionState(); }

  GameBLL* controller = nullptr;
  HeroRecordingHud* hud = nullptr;
  kite::Node* layer = nullptr;
  HeroBase* hero = nullptr;
  std::vector<EntityBase*> updated;
};

}  // namespace hero_test_support
