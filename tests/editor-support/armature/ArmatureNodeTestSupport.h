#pragma once
// Armatures built from writer exports decoded straight into the data
// manager, with sprite frames made in memory (one solid texture, a frame per
// name), on the test process's GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/SpriteFrameCache.h"
#include "ArmatureDecodeTestSupport.h"
#include "ArmatureWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/DisplayManager.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace armature_node_test_support {

namespace aw = armaturewriter;

// A texture of one colour; premultiplied tells how its pixels are meant.
inline kite::Texture2D* solidTexture(int width, int height, const kite::Color4B& colour, bool premultiplied) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = colour.r;
    pixels[i + 1] = colour.g;
    pixels[i + 2] = colour.b;
    pixels[i + 3] = colour.a;
  }
  auto* image = new kite::Image();
  const auto size = static_cast<ssize_t>(pixels.size());
  EXPECT_TRUE(image->initWithRawData(pixels.data(), size, width, height, 8, premultiplied));
  auto* texture = new kite::Texture2D();
  EXPECT_TRUE(texture->initWithImage(image));
  image->release();
  texture->autorelease();
  return texture;
}

// Each name becomes a frame covering the whole texture.
inline void addWholeFrames(kite::Texture2D* texture, const std::vector<std::string>& names) {
  const int w = texture->getPixelsWide();
  const int h = texture->getPixelsHigh();
  const sheet_fixtures::FrameSpec whole = {0, 0, static_cast<float>(w), static_cast<float>(h), false, 0, 0, w, h, {}};
  kite::ValueMap frames;
  for (const std::string& name : names) frames[name] = sheet_fixtures::frameDict(0, whole);
  kite::ValueMap sheet = sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0));
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
}

inline aw::Bone bone(const std::string& name, const std::string& parent, float x, float y,
                     const std::vector<aw::Display>& displays = {}) {
  aw::Bone b;
  b.name = name;
  b.parent = parent;
  b.x = x;
  b.y = y;
  b.displays = displays;
  return b;
}

inline aw::Armature armature(const std::string& name, const std::vector<aw::Bone>& bones, float version = 1.1f) {
  aw::Armature a;
  a.name = name;
  a.version = version;
  a.bones = bones;
  return a;
}

// One movement "show" whose only frame shows display 0 on each bone.
inline aw::Animation showing(const std::string& armatureName, const std::vector<std::string>& boneNames) {
  aw::Movement movement;
  movement.name = "show";
  movement.duration = 1;
  for (const std::string& boneName : boneNames) {
    aw::MovementBone movementBone;
    movementBone.name = boneName;
    movementBone.frames.push_back(aw::Frame());
    movement.bones.push_back(movementBone);
  }
  aw::Animation animation;
  animation.name = armatureName;
  animation.movements.push_back(movement);
  return animation;
}

class ArmatureNodeTest : public armature_decode_test_support::ArmatureDecodeTest {
 protected:
  void SetUp() override {
    ArmatureDecodeTest::SetUp();
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
  }
  void TearDown() override {
    // Armatures go before the data they were built from.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    ArmatureDecodeTest::TearDown();
    kite::SpriteFrameCache::destroyInstance();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
  }

  // Decodes the export as a file of its own.
  void load(const aw::Export& data) {
    decode(armature_decode_test_support::Form::Json, armature_decode_test_support::jsonOf(data),
           "arm/export" + std::to_string(paths.size()));
  }

  // Decodes an armature of these bones whose first movement shows display 0
  // on the listed ones, and builds it.
  editor::Armature* buildArmature(const std::string& name, const std::vector<aw::Bone>& bones,
                                  const std::vector<std::string>& shown, float version = 1.1f) {
    aw::Export data;
    data.armatures = {armature_node_test_support::armature(name, bones, version)};
    data.animations = {showing(name, shown)};
    load(data);
    return editor::Armature::create(name);
  }

  // White 8 x 8 frames under the names.
  void whiteFrames(const std::vector<std::string>& names) {
    addWholeFrames(solidTexture(8, 8, kite::Color4B(255, 255, 255, 255), true), names);
  }
};

}  // namespace armature_node_test_support
