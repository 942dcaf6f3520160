#include "AppDelegate.h"

#include "base/Director.h"
#include "platform/linux/GLViewImpl.h"

// The one application object, built before main runs.
static AppDelegate appDelegate;

void AppDelegate::initGLContextAttrs() {
  // RGBA8 colour, 24-bit depth, 8-bit stencil.
  kite::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
  kite::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  kite::Director* director = kite::Director::getInstance();
  if (!director->getOpenGLView()) {
    kite::GLView* view = kite::GLViewImpl::createWithRect("Vimo3_7", kite::Rect(0, 0, 1280, 720), 1.0f);
    if (!view) return false;
    director->setOpenGLView(view);
  }
  director->getOpenGLView()->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0f / 60);
  return true;
}

void AppDelegate::applicationDidEnterBackground() { kite::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { kite::Director::getInstance()->startAnimation(); }
