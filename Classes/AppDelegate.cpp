/*
 * Sets the engine up at launch. initGLContextAttrs fixes the context format before any window
 * exists. applicationDidFinishLaunching then makes or reuses the window, fixes a 1280×720 design
 * size at 60 frames a second, starts the frame probe and save-failure notice, adds resource search
 * paths, seeds the data file, registers the screens and opens the logo scene. Going to the
 * background stops the director's animation, and coming back restarts it.
 */
#include "AppDelegate.h"

#include "FrameProbe.h"
#include "GameScenes.h"
#include "ZQSystem.h"
#include "data/DataFile.h"
#include "data/EntityModelBLL.h"
#include "entities/EntityBase.h"
#include "entities/EntityFactory.h"
#include "screens/SaveFailureNotice.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/GLViewFactory.h"

void AppDelegate::initGLContextAttrs() {
  // RGBA8 colour, 24-bit depth, 8-bit stencil.
  kite::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
  kite::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  kite::Director* director = kite::Director::getInstance();
  if (!director->getOpenGLView()) {
    kite::GLView* view = kite::createGLViewWithRect("Vimo3_7", kite::Rect(0, 0, 1280, 720), 1.0f);
    // Without a window the launch reports failure and nothing further is set up.
    if (!view) return false;
    director->setOpenGLView(view);
  }
  director->getOpenGLView()->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0f / 60);
  frame_probe::startFromEnvironment();
  save_failure_notice::start();

  kite::FileUtils* files = kite::FileUtils::getInstance();
  files->addSearchPath("res");
  files->addSearchPath("res/KiteRes");
  // Seeding comes before the catalogue reads below, which load from this same path.
  startDataFile(dataFilePath(kDataFileVersion), kDataFileTemplate);

  registerGameScenes();
  ZQSystem::getInstance()->changeScene(ZQSystem::kLogo);
  // The catalogue is loaded here only to print its records; checkEntityCatalogue loads it again
  // for itself.
  if (EntityModelBLL* catalogue = EntityModelBLL::create(dataFilePath(kDataFileVersion))) catalogue->printData();
  checkEntityCatalogue();
  return true;
}

void AppDelegate::checkEntityCatalogue() {
  EntityModelBLL* catalogue = EntityModelBLL::create(dataFilePath(kDataFileVersion));
  // A data file that cannot be loaded skips the whole check without a log line.
  if (catalogue == nullptr) return;
  for (int i = 0; i < catalogue->getModelCount(); ++i) {
    const std::string className = recordText(catalogue->getModel(i)->EntityClassName);
    kite::log("className:%s", className.c_str());
    // Left to the autorelease pool: only building it matters.
    if (EntityBase* entity = createEntityByClassName(className)) entity->getType();
  }
}

void AppDelegate::applicationDidEnterBackground() { kite::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { kite::Director::getInstance()->startAnimation(); }
