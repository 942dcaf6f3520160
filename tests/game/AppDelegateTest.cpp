// Start-up: the launch seeds the data file, shows the logo scene and logs the
// catalogue check after the dump; minimising the window stops drawing and
// restoring it starts it again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "game/GameTestSupport.h"
#include "screens/LogoScene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/GLTestSupport.h"

namespace app_delegate_test {

using game_test_support::DataFileBytes;
using game_test_support::ScratchWritable;

class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    director = static_cast<kite::DisplayLinkDirector*>(kite::Director::getInstance());
    auto* view = new glview_test_support::HeadlessView();
    view->setFrameSize(320, 180);
    director->setOpenGLView(view);
    view->release();
    // The template is found through a search path of its own.
    const std::string resources = scratch.dir / "resources/";
    scratch.dir.write("resources/data/data.db", catalogueFile.withCatalogue().str());
    kite::FileUtils::getInstance()->addSearchPath(resources, true);
  }

  // The launch makes the game's controllers, whose update is on this
  // director: they go before it ends, or the next test would find them
  // alive and unscheduled.
  void TearDown() override {
    // The catalogue check builds every stage object, and some make the game
    // controller, which would outlive this director with its frame
    // scheduled on it.
    game_test_support::destroyGameControllers();
    game_test_support::resetFileSearch();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    game_test_support::destroyGameControllers();
    director->end();
    director->mainLoop();
  }

  // One window event through the platform view.
  static void windowEvent(Uint8 which) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    kite_test::glContext()->pollEvents();
  }

  ScratchWritable scratch;
  DataFileBytes catalogueFile;
  kite::DisplayLinkDirector* director = nullptr;
};

TEST_F(AppDelegateTest, LaunchSeedsTheDataFileShowsTheLogoAndChecksTheCatalogue) {
  AppDelegate app;
  ::testing::internal::CaptureStdout();
  const bool launched = app.applicationDidFinishLaunching();
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(launched);

  EXPECT_TRUE(kite::testing_support::TempDir::read(scratch.dataFile()) == catalogueFile.str());
  EXPECT_EQ(director->getAnimationInterval(), static_cast<double>(1.0f / 60));
  EXPECT_FALSE(director->isDisplayStats());
  EXPECT_EQ(director->getWinSize(), kite::Size(1280, 720));

  // The check's lines follow the whole dump, in catalogue order.
  const size_t dumpEnd = out.find("EntitySizeHeigth", out.find("model[28]"));
  ASSERT_NE(dumpEnd, std::string::npos) << out;
  size_t at = dumpEnd;
  for (const char* name : game_test_support::kCatalogueClassNames) {
    const std::string line = std::string("className:") + name + "\n";
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
    at += line.size();
  }
  size_t lines = 0;
  for (size_t found = out.find("className:"); found != std::string::npos; found = out.find("className:", found + 1))
    ++lines;
  EXPECT_EQ(lines, 29u);

  director->mainLoop();
  kite::Scene* logo = director->getRunningScene();
  ASSERT_NE(logo, nullptr);
  bool holdsLogo = false;
  for (kite::Node* child : logo->getChildren()) holdsLogo = holdsLogo || dynamic_cast<LogoScene*>(child) != nullptr;
  EXPECT_TRUE(holdsLogo);
}

TEST_F(AppDelegateTest, MinimisingStopsDrawingAndRestoringStartsIt) {
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  director->mainLoop();
  const unsigned int frames = director->getTotalFrames();

  // A restore of a window that was never minimised changes nothing.
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(director->isAnimationStopped());

  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(director->isAnimationStopped());
  director->mainLoop();
  EXPECT_EQ(director->getTotalFrames(), frames);

  windowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(director->isAnimationStopped());
  director->mainLoop();
  EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

}  // namespace app_delegate_test
