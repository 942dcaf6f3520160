#pragma once
// A running scene in a 1280 x 720 window for the load tools: the window
// (offscreen under SDL_VIDEODRIVER=offscreen), the director and one frame.
#include <cstdio>
#include <cstdlib>

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"

namespace bench_scene {

// Exits with 2 when no window can be made.
inline kite::Scene* start(const char* title) {
  kite::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
  kite::GLView::setGLContextAttrs(attrs);
  kite::GLViewImpl* view = kite::GLViewImpl::createWithRect(title, kite::Rect(0, 0, 1280, 720));
  if (view == nullptr) {
    std::fprintf(stderr, "%s: no GL window\n", title);
    std::exit(2);
  }
  view->setSwapInterval(0);
  kite::Director* director = kite::Director::getInstance();
  director->setOpenGLView(view);
  view->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  kite::Scene* scene = kite::Scene::create();
  director->runWithScene(scene);
  director->mainLoop();
  return scene;
}

}  // namespace bench_scene
