// The director with a GL view and an application attached, and the effects
// of the engine configuration keys on its start-up.
#include <gtest/gtest.h>

#include <string>

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "platform/GLView.h"
#include "platform/linux/Application.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

namespace director_view_test {

using kite::Configuration;
using kite::Director;
using kite::Value;

// A view without a window: counts what the director asks of it.
class CountingView : public kite::GLView {
 public:
  // Counts the call and drops one reference to itself, so ending the director can let the view go
  // without a real window.
  void end() override {
    ++ends;
    release();  // the director gives its view up by ending it
  }
  // Reports a ready context so the director treats this windowless view as usable.
  bool isOpenGLReady() override { return true; }
  void swapBuffers() override { ++swaps; }
  void setIMEKeyboardState(bool) override {}
  void pollInputEvents() override { ++polls; }

  int ends = 0;
  int swaps = 0;
  int polls = 0;
};

// Every hook returns at once or reports success, so the test sees only what the director sets on
// it, such as the frame interval.
class TestApplication : public kite::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  void initGLContextAttrs() override {}
};

// Ends the director left by a test, if any.
void purgeDirector() {
  // End followed by one mainLoop is the pair that purges the director; getInstanceIfExists keeps
  // this from creating one when none is left.
  if (Director* director = Director::getInstanceIfExists()) {
    director->end();
    director->mainLoop();
  }
}

TEST(DirectorViewTest, AttachingAViewSizesTheWindowAndTicksUseIt) {
  Director* director = Director::getInstance();
  auto* view = new CountingView();
  // Frame and design resolution agree, so the scale is 1 and the window size in points and in
  // pixels are both 1280 × 720.
  view->setFrameSize(1280, 720);
  view->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);

  director->setOpenGLView(view);
  view->release();  // the director holds the view now
  EXPECT_EQ(director->getWinSize().width, 1280);
  EXPECT_EQ(director->getWinSize().height, 720);
  EXPECT_EQ(director->getWinSizeInPixels().width, 1280);
  EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
  EXPECT_FALSE(Configuration::getInstance()->getValue("gl.supports_NPOT").isNull())
      << "GPU facts are gathered on attach";

  int projectionChanges = 0;
  director->getEventDispatcher()->addCustomEventListener(
      Director::EVENT_PROJECTION_CHANGED, [&](kite::EventCustom*) { ++projectionChanges; });
  // The 2D projection must map the design's top-right corner (1280, 720) to clip x = 1, y = 1 at
  // depth 0, and announce the change once.
  director->setProjection(Director::Projection::_2D);
  EXPECT_EQ(projectionChanges, 1);
  kite::Vec4 corner(1280, 720, 0, 1);
  kite::Vec4 clip;
  director->getMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).transformVector(corner, &clip);
  EXPECT_NEAR(clip.x, 1.0f, 1e-5f);
  EXPECT_NEAR(clip.y, 1.0f, 1e-5f);
  EXPECT_NEAR(clip.z, 0.0f, 1e-5f);

  director->startAnimation();
  // Each frame polls the view's input once and swaps its buffers once, so two loops give 2 and 2.
  director->mainLoop();
  director->mainLoop();
  EXPECT_EQ(view->polls, 2);
  EXPECT_EQ(view->swaps, 2);

  // With a view attached, the same end and loop pair still removes the director.
  director->end();
  director->mainLoop();
  EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
}

TEST(DirectorViewTest, FpsKeySetsTheIntervalAndThePlatformFrameInterval) {
  TestApplication application;
  // The key is set before the first getInstance, so the new director picks it up at start-up.
  Configuration::getInstance()->setValue("kite.fps", Value(30));
  auto* director = static_cast<kite::DisplayLinkDirector*>(Director::getInstance());
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);

  director->startAnimation();
  // Both intervals equal 60 divided by the frame rate: 60 / 30 = 2 while running, and 60 / 4 = 15
  // while paused.
  EXPECT_EQ(application.getFrameInterval(), 2);
  director->pause();
  EXPECT_EQ(application.getFrameInterval(), 15) << "four frames per second while paused";
  director->resume();
  EXPECT_EQ(application.getFrameInterval(), 2);
  purgeDirector();
}

TEST(DirectorViewTest, ConfigurationKeysSetTheStartUpDefaults) {
  using Format = kite::Texture2D::PixelFormat;
  struct Case {
    const char* projection;
    const char* pixelFormat;
    Director::Projection expectedProjection;
    Format expectedFormat;
  };
  const Case cases[] = {
      {"2d", "rgba4444", Director::Projection::_2D, Format::RGBA4444},
      {"custom", "rgba5551", Director::Projection::CUSTOM, Format::RGB5A1},
      {"3d", "rgba8888", Director::Projection::_3D, Format::RGBA8888},
      // Comparisons are exact: unknown texts leave the previous values.
      {"2D", "RGBA4444", Director::Projection::_3D, Format::RGBA8888},
  };
  // Each case builds a fresh director from the keys and purges it afterwards; the last case uses
  // capitalised texts that match no known value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projection);
    Configuration* conf = Configuration::getInstance();
    conf->setValue("kite.gl.projection", Value(c.projection));
    conf->setValue("kite.texture.pixel_format_for_png", Value(c.pixelFormat));
    // These two keys are set again in each case because each purge drops the configuration.
    conf->setValue("kite.display_fps", Value(true));
    conf->setValue("kite.texture.pvrv2_has_alpha_premultiplied", Value(true));
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getProjection(), c.expectedProjection);
    EXPECT_EQ(kite::Texture2D::getDefaultAlphaPixelFormat(), c.expectedFormat);
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_TRUE(kite::Image::getPVRImagesHavePremultipliedAlpha());
    purgeDirector();  // also drops the configuration
  }

  // After the last purge no key is set, so these are the built-in start-up defaults.
  Director* director = Director::getInstance();
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
  EXPECT_FALSE(director->isDisplayStats());
  EXPECT_FALSE(kite::Image::getPVRImagesHavePremultipliedAlpha());
  EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
  purgeDirector();
}

TEST(ConfigurationTest, StoresOnlyItsOwnEntriesUntilGpuInfoIsGathered) {
  Configuration* conf = Configuration::getInstance();
  // A missing key returns the caller's default; kite.build_type is an entry the configuration
  // stores itself, so the default given for it is ignored.
  EXPECT_EQ(conf->getValue("kite.fps", Value(60)).asInt(), 60) << "the caller's default";
  EXPECT_EQ(conf->getValue("kite.build_type", Value(1)).asString(), "RELEASE");
  EXPECT_TRUE(conf->getValue("gl.vendor").isNull());
  // No GPU facts yet: no gl. keys, a max texture size of 0 and no extensions.
  EXPECT_EQ(conf->getMaxTextureSize(), 0);
  EXPECT_FALSE(conf->supportsShareableVAO());
  EXPECT_FALSE(conf->checkForGLExtension("vertex_array_object"));

  std::string info = conf->getInfo();
  for (const char* key : {"kite.version", "kite.compiled_with_profiler",
                          "kite.compiled_with_gl_state_cache", "kite.build_type"}) {
    EXPECT_NE(info.find(key), std::string::npos) << key;
  }
  EXPECT_EQ(info.find("gl."), std::string::npos);

  conf->setValue("kite.build_type", Value("DEBUG"));
  // Destroying the instance discards the DEBUG override, so the next getInstance starts from its
  // own entries again; the last destroy leaves no instance for later tests.
  Configuration::destroyInstance();
  EXPECT_EQ(Configuration::getInstance()->getValue("kite.build_type").asString(), "RELEASE")
      << "a fresh instance after destroyInstance";
  Configuration::destroyInstance();
}

}  // namespace director_view_test
