// Touches reaching the scene-graph listeners of a running scene: in drawing
// order, and from a real mouse press in the offscreen SDL window with GL
// coordinates through the director's projection.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Scene.h"
#include "base/Touch.h"
#include "renderer/GLTestSupport.h"

namespace scene_touch_test {

using kite::Director;
using kite::Node;
using kite::Vec2;

struct Heard {
  std::string name;
  Vec2 location;        // GL: origin at the bottom left
  Vec2 locationInView;  // design units from the top left
};

class SceneTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = kite_test::glContext();
    ASSERT_NE(view, nullptr) << "no offscreen GLES context (SDL_VIDEODRIVER=offscreen?)";
    view->makeContextCurrent();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // A 960 x 640 frame over a 480 x 320 design: two pixels a point.
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(480, 320, kite::ResolutionPolicy::SHOW_ALL);
    director = Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
  }

  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // The shared context outlives the director: take the view back first,
    // since ending the director would end its view.
    director->setOpenGLView(nullptr);
    director->end();
    director->mainLoop();
  }

  // A node whose listener notes every touch that begins; claims none.
  Node* listeningNode(const std::string& name) {
    Node* node = Node::create();
    auto* listener = kite::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this, name](kite::Touch* touch, kite::Event*) {
      heard.push_back({name, touch->getLocation(), touch->getLocationInView()});
      return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return node;
  }

  void pushMouse(Uint32 type, int x, int y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const Heard& h : heard) result.push_back(h.name);
    return result;
  }

  kite::GLViewImpl* view = nullptr;
  Director* director = nullptr;
  std::vector<Heard> heard;
};

TEST_F(SceneTouchTest, MousePressReachesSceneListenersTopmostFirstInGLCoordinates) {
  kite::Scene* scene = kite::Scene::create();
  Node* raised = listeningNode("raised");
  Node* first = listeningNode("first");
  Node* second = listeningNode("second");
  Node* child = listeningNode("child below its parent");
  scene->addChild(raised, 1);
  scene->addChild(first);
  scene->addChild(second);
  second->addChild(child, -1);
  director->runWithScene(scene);
  director->mainLoop();

  pushMouse(SDL_MOUSEBUTTONDOWN, 200, 100);
  director->mainLoop();  // the frame polls the window
  pushMouse(SDL_MOUSEBUTTONUP, 200, 100);
  director->mainLoop();

  // Drawn: first, child, second (same z, in arrival), raised; heard backwards.
  EXPECT_EQ(names(), (std::vector<std::string>{"raised", "second", "child below its parent", "first"}));
  for (const Heard& h : heard) {
    EXPECT_EQ(h.locationInView, Vec2(100, 50)) << h.name;
    EXPECT_NEAR(h.location.x, 100, 1e-3f) << h.name;
    EXPECT_NEAR(h.location.y, 270, 1e-3f) << h.name;
  }

  // Raised to z 1, it arrives there after the node already raised.
  first->setLocalZOrder(1);
  director->mainLoop();
  heard.clear();
  pushMouse(SDL_MOUSEBUTTONDOWN, 2, 2);
  director->mainLoop();
  pushMouse(SDL_MOUSEBUTTONUP, 2, 2);
  director->mainLoop();
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "raised", "second", "child below its parent"}));
}

}  // namespace scene_touch_test
