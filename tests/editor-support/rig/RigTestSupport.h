#pragma once
// Shared helpers of the rig tests: page textures without GL, the fixture
// paths and skeletons loaded from JSON text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkeletonJson.h"

namespace rig_test_support {

inline std::string dataPath(const std::string& relative) {
  return std::string(KITE_TEST_DATA_DIR) + "/rig/" + relative;
}

// While alive, every atlas page gets a stand-in texture of the given size
// (or none when width is 0, as for an image that cannot load). Records the
// image paths asked for and the textures released.
class FakePageTextures {
 public:
  FakePageTextures(int width, int height) {
    state() = State{width, height, {}, 0};
    _create = rig::AtlasPage::createTextureHook;
    _dispose = rig::AtlasPage::disposeTextureHook;
    rig::AtlasPage::createTextureHook = &create;
    rig::AtlasPage::disposeTextureHook = &dispose;
  }
  ~FakePageTextures() {
    rig::AtlasPage::createTextureHook = _create;
    rig::AtlasPage::disposeTextureHook = _dispose;
  }
  FakePageTextures(const FakePageTextures&) = delete;
  FakePageTextures& operator=(const FakePageTextures&) = delete;

  const std::vector<std::string>& paths() const { return state().paths; }
  int disposed() const { return state().disposed; }

 private:
  struct State {
    int width, height;
    std::vector<std::string> paths;
    int disposed;
  };
  static State& state() {
    static State instance;
    return instance;
  }
  static void create(rig::AtlasPage* page, const char* path) {
    static int texture;
    state().paths.push_back(path);
    if (state().width == 0) return;
    page->rendererObject = &texture;
    page->width = state().width;
    page->height = state().height;
  }
  static void dispose(rig::AtlasPage*) { ++state().disposed; }

  rig::AtlasPage::CreateTextureHook _create;
  rig::AtlasPage::DisposeTextureHook _dispose;
};

// The fixture atlas (every region of the test skeletons) with a skeleton
// reader over it; owns what it loads.
struct LoadedSkeleton {
  FakePageTextures textures{64, 64};
  rig::Atlas* atlas = nullptr;
  rig::SkeletonJson* reader = nullptr;
  rig::SkeletonData* data = nullptr;
  rig::Skeleton* skeleton = nullptr;

  explicit LoadedSkeleton(float scale = 1) {
    atlas = rig::Atlas::createFromFile(dataPath("chain/skeleton.atlas").c_str(), nullptr);
    reader = rig::SkeletonJson::createWithAtlas(atlas);
    reader->scale = scale;
  }
  ~LoadedSkeleton() {
    rig::Skeleton::dispose(skeleton);
    rig::SkeletonData::dispose(data);
    rig::SkeletonJson::dispose(reader);
    rig::Atlas::dispose(atlas);
  }
  LoadedSkeleton(const LoadedSkeleton&) = delete;
  LoadedSkeleton& operator=(const LoadedSkeleton&) = delete;

  // Reads the text (or the fixture file when text is none) and makes a
  // skeleton of it; false when the read failed.
  bool load(const char* text) {
    data = text ? rig::SkeletonJson::readSkeletonData(reader, text)
                : rig::SkeletonJson::readSkeletonDataFile(reader, dataPath("chain/skeleton.json").c_str());
    if (!data) return false;
    skeleton = rig::Skeleton::create(data);
    return true;
  }

  std::string error() const { return reader->error ? reader->error : ""; }
};

}  // namespace rig_test_support
