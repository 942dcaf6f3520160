/*
 * Sets up the window and director for a 1280 × 720 design, then runs a scene of drawn shapes. The
 * static delegate is built before main. The background and foreground hooks stop and restart the
 * director's animation.
 */
#include "AppDelegate.h"

#include "2d/DrawNode.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/linux/GLViewImpl.h"

// The one application object, built before main runs.
static AppDelegate appDelegate;

namespace app_delegate_detail {

// A few shapes on the 1280 × 720 design area, until the game has scenes.
kite::Scene* createShapesScene() {
  using kite::Color4F;
  using kite::Vec2;
  kite::Scene* scene = kite::Scene::create();
  kite::DrawNode* shapes = kite::DrawNode::create();
  // If the draw node fails, the empty scene is still returned; if the scene fails, null comes back
  // and runWithScene is skipped.
  if (!scene || !shapes) return scene;
  const Vec2 square[] = {Vec2(200, 200), Vec2(500, 200), Vec2(500, 500), Vec2(200, 500)};
  shapes->drawPolygon(square, 4, Color4F(0.9f, 0.2f, 0.2f, 1), 6, Color4F(1, 1, 1, 1));
  const Vec2 triangle[] = {Vec2(640, 200), Vec2(900, 200), Vec2(770, 480)};
  shapes->drawPolygon(triangle, 3, Color4F(0.2f, 0.6f, 0.9f, 1), 4, Color4F(1, 0.8f, 0.2f, 1));
  const Vec2 hexagon[] = {Vec2(1000, 300), Vec2(1080, 250), Vec2(1160, 300),
                          Vec2(1160, 400), Vec2(1080, 450), Vec2(1000, 400)};
  // A transparent fill leaves only the 3-wide green outline.
  shapes->drawPolygon(hexagon, 6, Color4F(0, 0, 0, 0), 3, Color4F(0.3f, 0.9f, 0.3f, 1));
  shapes->drawLine(Vec2(100, 600), Vec2(1180, 600), Color4F(1, 1, 1, 1));
  // Radius 60, angle 0, 48 segments and no line to the centre give a closed circle outline.
  shapes->drawCircle(Vec2(640, 620), 60, 0, 48, false, Color4F(1, 0.5f, 0, 1));
  scene->addChild(shapes);
  return scene;
}

}  // namespace app_delegate_detail

void AppDelegate::initGLContextAttrs() {
  // RGBA8 colour, 24-bit depth, 8-bit stencil.
  kite::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
  kite::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  kite::Director* director = kite::Director::getInstance();
  // A view that already exists is kept. Otherwise a 1280 × 720 window is made, and launch fails if
  // that fails.
  if (!director->getOpenGLView()) {
    kite::GLView* view = kite::GLViewImpl::createWithRect("Vimo3_7", kite::Rect(0, 0, 1280, 720), 1.0f);
    if (!view) return false;
    director->setOpenGLView(view);
  }
  // SHOW_ALL keeps the whole 16:9 design visible, scaled to fit the window.
  director->getOpenGLView()->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0f / 60);
  if (kite::Scene* scene = app_delegate_detail::createShapesScene()) director->runWithScene(scene);
  return true;
}

void AppDelegate::applicationDidEnterBackground() { kite::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { kite::Director::getInstance()->startAnimation(); }
