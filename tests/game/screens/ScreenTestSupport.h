#pragma once
// The game's screens on the pack: the pack's folders searched, a writable
// copy of its data file, the game clock and the director's wall clock in
// the test's hands, a 320 × 180 headless view of the 1280 × 720 design
// space, touches sent through the view as a finger would, and the frame
// read back in design points.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/DataFileLayout.h"
#include "data/LevelBLL.h"
#include "data/PlayerBLL.h"
#include "data/SoundBLL.h"
#include "game/GameTestSupport.h"
#include "game/InjectedClockAndRandom.h"
#include "game/WorldBoxes.h"
#include "game/data/PackTestSupport.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/UserDefault.h"
#include "platform/AudioPlayerTestSupport.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "renderer/FrameBuffer.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/ImageView.h"
#include "ui/Scale9Sprite.h"

namespace screen_test_support {

// A picture's signature colour from the manifest; transparent black when
// the picture is not listed.
inline kite::Color4B manifestColour(const std::string& picture) {
  for (const auto& entry : pack_test_support::manifestOfKind("picture")) {
    if (entry.path == picture) return kite::Color4B(entry.rgb >> 16, (entry.rgb >> 8) & 0xff, entry.rgb & 0xff, 255);
  }
  return kite::Color4B(0, 0, 0, 0);
}

// Whether a probe for the picture's colour can fail: the picture is in the
// manifest (its colour opaque) and its colour is not the one the frame is
// cleared to, which an empty frame shows everywhere.
inline ::testing::AssertionResult probeable(const std::string& picture) {
  const kite::Color4B colour = manifestColour(picture);
  if (colour.a != 255) return ::testing::AssertionFailure() << picture << " is not in the manifest";
  kite::GLView* view = kite::Director::getInstance()->getOpenGLView();
  const kite::Color4B clear(kite::experimental::FrameBuffer::getOrCreateDefaultFBO(view)->getClearColor());
  if (colour.r == clear.r && colour.g == clear.g && colour.b == clear.b)
    return ::testing::AssertionFailure() << picture << " shows the clear colour";
  return ::testing::AssertionSuccess();
}

// The first child of the node of that class, or null.
template <typename T>
T* childOf(kite::Node* node) {
  if (node == nullptr) return nullptr;
  for (kite::Node* child : node->getChildren())
    if (auto* found = dynamic_cast<T*>(child)) return found;
  return nullptr;
}

using world_boxes::overlap;
using world_boxes::worldBox;

// The image view shows the picture file.
inline bool showsPicture(kite::ui::ImageView* image, const std::string& picture) {
  auto* renderer = image != nullptr ? dynamic_cast<kite::ui::Scale9Sprite*>(image->getVirtualRenderer()) : nullptr;
  if (renderer == nullptr || renderer->getSprite() == nullptr) return false;
  kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(picture);
  return texture != nullptr && renderer->getSprite()->getTexture() == texture;
}

// Searches the pack's folders and reads the director's wall clock from the
// microseconds; returns the search paths it replaced.
inline std::vector<std::string> searchPackWithWallClock(const long long* wallMicros) {
  std::vector<std::string> saved = kite::FileUtils::getInstance()->getSearchPaths();
  kite::FileUtils::getInstance()->setSearchPaths(
      {pack_test_support::packPath(""), pack_test_support::packPath("KiteRes")});
  kite::Director::setWallClock([wallMicros](long* seconds, long* microseconds) {
    *seconds = static_cast<long>(*wallMicros / 1000000);
    *microseconds = static_cast<long>(*wallMicros % 1000000);
    return true;
  });
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  return saved;
}

using game_test_support::destroyGameControllers;

// After the director ended: settings, the real wall clock, the search paths.
inline void restoreAfterGame(const std::vector<std::string>& savedSearchPaths) {
  kite::UserDefault::destroyInstance();
  kite::Director::setWallClock(nullptr);
  kite::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
}

class ScreenTest : public kite_test::PictureTest {
 protected:
  static constexpr float kScale = 0.25f;
  static constexpr int32_t kNow = 1700000000;

  ScreenTest() : PictureTest(320, 180) {}

  void SetUp() override {
    kite::UserDefault::destroyInstance();
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    savedSearchPaths = searchPackWithWallClock(&wallMicros);
    std::ifstream pack(pack_test_support::packPath("data/data.db"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(pack)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    scratch.writeDataFile(bytes);
    attachView(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  }

  void TearDown() override {
    destroyGameControllers();
    PictureTest::TearDown();
    restoreAfterGame(savedSearchPaths);
  }

  // Runs (or replaces the running one with) a scene holding the layer, and
  // draws its first frame.
  void show(kite::Node* layer) {
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(layer);
    kite::Director* director = kite::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
      runScene(scene);
    } else {
      director->replaceScene(scene);
    }
    frame(0);
  }

  // One main loop after the wall clock moved on by the seconds.
  void frame(double seconds) {
    wallMicros += static_cast<long long>(seconds * 1e6 + 0.5);
    kite::Director::getInstance()->mainLoop();
  }
  // Frames of 1/60 s for the seconds.
  void run(double seconds) {
    for (int i = static_cast<int>(seconds * 60 + 0.5); i > 0; --i) frame(1.0 / 60);
  }

  // Touches in design points.
  void touch(void (kite::GLView::*phase)(int, intptr_t[], float[], float[]), kite::Vec2 at) {
    intptr_t ids[1] = {7};
    float xs[1] = {at.x * kScale};
    float ys[1] = {static_cast<float>(frameHeight) - at.y * kScale};
    (kite::Director::getInstance()->getOpenGLView()->*phase)(1, ids, xs, ys);
  }
  void tap(kite::Vec2 at) {
    touch(&kite::GLView::handleTouchesBegin, at);
    touch(&kite::GLView::handleTouchesEnd, at);
  }
  // The world centre of a node.
  static kite::Vec2 centreOf(kite::Node* node) {
    const kite::Size size = node->getContentSize();
    return node->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
  }
  void tap(kite::Node* node) { tap(centreOf(node)); }

  // The drawn colour at a design point of the frame last read.
  kite::Color4B colourAt(kite::Vec2 at) const {
    return pixel(static_cast<int>(at.x * kScale), static_cast<int>(at.y * kScale));
  }
  // Draws a frame and tells whether the point shows the colour.
  bool shows(kite::Vec2 at, const kite::Color4B& colour, const std::string& name) {
    renderFrame();
    const kite::Color4B seen = colourAt(at);
    const bool same = seen.r == colour.r && seen.g == colour.g && seen.b == colour.b;
    if (!same) saveFrame(name);
    return same;
  }

  // Rewrites one 4-byte field of fairy record i in the scratch data file.
  template <typename T>
  void patchFairy(int i, size_t field, T value) {
    static_assert(sizeof(T) == 4, "fairy fields are 4 bytes");
    std::ifstream in(scratch.dataFile(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = game_test_support::DataFileBytes::record(data_file_layout::kSpriteRegion, i) + field;
    ASSERT_LE(at + 4, bytes.size());
    std::memcpy(&bytes[at], &value, 4);
    scratch.writeDataFile(bytes);
  }

  kite_test::RecordingAudioPlayer audio;
  long long wallMicros = 1000000;
  int32_t now = kNow;
  game_test_support::ScratchWritable scratch;
  game_test_support::InjectedClockAndRandom clock{{[this] { return now; }, [] { return 0; }}};
  std::vector<std::string> savedSearchPaths;
};

}  // namespace screen_test_support
