#pragma once
// The puzzle objects on a real world: levels loaded from generated level
// files as the game loads them (into the controller's colour lists too), and
// a stand-in hero (a type 0 body without gravity) that is moved into and
// out of objects to begin and end contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hero/HeroTestSupport.h"
#include "stage/LevelConfigInfo.h"

namespace puzzle_test_support {

class PuzzleWorldTest : public hero_test_support::HeroWorldTest {
 protected:
  // Far from anything the tests place.
  static constexpr float kAwayX = -2000.0f;
  // Any entity but the hero (not a box: boxes take their groups from a
  // process-wide counter that other tests read).
  static constexpr int kOtherType = 25;

  // The level's entities on the layer with their bodies, in file order,
  // updated by frames().
  std::vector<EntityBase*> loadLevel(const std::vector<kite::Value>& entities) {
    const std::string name = "levels/puzzle" + std::to_string(levelFiles++) + ".plist";
    makeFolder("levels");
    EXPECT_TRUE(stage_test_support::writeLevelFile(resource(name), entities));
    LevelConfigInfo* level = LevelConfigInfo::create(name);
    std::vector<EntityBase*> loaded;
    if (level == nullptr) return loaded;
    for (EntityBase* entity : level->getEntities()) {
      layer->addChild(entity);
      entity->createBody();
      updated.push_back(entity);
      loaded.push_back(entity);
    }
    return loaded;
  }

  // The stand-in hero, 32 px square, away from everything.
  b2Body* addStandIn() {
    b2Body* body = addTestBody(GameEnum::kTypeHero, kite::Vec2(kAwayX, 0), 0.5f);
    body->SetGravityScale(0.0f);
    return body;
  }

  // Moves the body to the point (pixels) and runs one frame, so contacts
  // begin or end.
  void moveTo(b2Body* body, const kite::Vec2& at) {
    body->SetTransform(ZQBox2d::pixelsToMetres(at), 0.0f);
    body->SetLinearVelocity(b2Vec2(0, 0));
    body->SetAwake(true);
    frames(1);
  }

  // Into the object and out again: one new contact.
  void touch(b2Body* body, EntityBase* entity) {
    moveTo(body, entity->getPosition());
    moveTo(body, kite::Vec2(kAwayX, 0));
  }

  int levelFiles = 0;
};

}  // namespace puzzle_test_support
