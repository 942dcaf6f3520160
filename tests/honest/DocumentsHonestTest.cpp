// Documents and pictures as real games ship them, written here as their
// tools write them: armatures of deep bone chains in each export form, a
// particle list carrying a large picture, a sprite sheet's property list of
// thousands of frames, and two arithmetic-coded photographs of 4096 x 4096
// in one layout. Each loads alone and in a layout at the default budgets,
// with no line logged, the heap at its peak within about twice what the
// load takes today.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/ParticleSystemQuad.h"
#include "2d/SpriteFrameCache.h"
#include "ArmatureWriter.h"
#include "KsbWriter.h"
#include "LoadPeak.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "base/base64.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/ImageFixtures.h"

namespace documents_honest_test {

namespace aw = armaturewriter;
using image_fixtures::Bytes;

constexpr int kChainBones = 200;

// A chain of bones, each hanging from the one before, each with a sprite,
// and a walk in which every bone has key frames.
aw::Export boneChain(const std::string& name) {
  aw::Export data;
  aw::Armature armature;
  armature.name = name;
  aw::Animation animation;
  animation.name = name;
  aw::Movement walk;
  walk.name = "walk";
  walk.duration = 60;
  walk.durationTween = 60;
  for (int i = 0; i < kChainBones; ++i) {
    aw::Bone bone;
    bone.name = "bone" + std::to_string(i);
    if (i > 0) bone.parent = "bone" + std::to_string(i - 1);
    bone.x = 4.0f;
    bone.skewX = bone.skewY = 0.01f;
    armature.bones.push_back(bone);
    aw::MovementBone track;
    track.name = bone.name;
    for (int f = 0; f <= 60; f += 15) {
      aw::Frame frame;
      frame.frameIndex = f;
      frame.skewX = frame.skewY = 0.05f * float(f % 30);
      track.frames.push_back(frame);
    }
    walk.bones.push_back(track);
  }
  animation.movements.push_back(walk);
  data.armatures.push_back(armature);
  data.animations.push_back(animation);
  return data;
}

// The XML export of a chain: bones and a movement of key frames.
std::string boneChainXml(const std::string& name) {
  std::string bones;
  std::string tracks;
  for (int i = 0; i < kChainBones; ++i) {
    const std::string bone = "bone" + std::to_string(i);
    const std::string parent = i > 0 ? " parent=\"bone" + std::to_string(i - 1) + "\"" : "";
    bones += "<b name=\"" + bone + "\"" + parent + " x=\"4\" kX=\"0.5\" kY=\"0.5\"/>";
    tracks += "<b name=\"" + bone + "\"><f dr=\"30\" kX=\"0\"/><f dr=\"30\" kX=\"45\"/></b>";
  }
  return "<skeleton frameRate=\"60\" version=\"2.0\"><armatures><armature name=\"" + name + "\">" + bones +
         "</armature></armatures><animations><animation name=\"" + name + "\"><mov name=\"walk\" dr=\"60\">" +
         tracks + "</mov></animation></animations></skeleton>";
}

// Smooth shading with fine grain, as a photograph compresses: `grain` sets
// how much detail each block carries.
Bytes photograph(int side, int grain, uint32_t seed) {
  std::vector<int> wave(size_t(side) * 2);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = int(50.0 * std::sin(double(i) * 0.004));
  Bytes pixels(size_t(side) * size_t(side) * 3);
  uint32_t state = seed;
  size_t at = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      for (int c = 0; c < 3; ++c) {
        state = state * 1664525u + 1013904223u;
        const int value = 128 + wave[size_t(x + c * 97)] + wave[size_t(y + c * 151)] +
                          (int(state >> 24) - 128) * grain / 128;
        pixels[at++] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
  }
  return pixels;
}

ksbwriter::TreeNode node(const std::string& className) {
  ksbwriter::TreeNode made;
  made.className = className;
  return made;
}

class DocumentsHonestTest : public kite_test::GLDrawTest {
 protected:
  // The game's folder is searched, as its resources are; an armature node
  // adds its export's folder too.
  void SetUp() override {
    GLDrawTest::SetUp();
    _searchPaths = kite::FileUtils::getInstance()->getSearchPaths();
    kite::FileUtils::getInstance()->addSearchPath(_dir.path());
  }
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // An armature node's armature starts nameless, which registers empty
    // data under no file.
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("");
    kite::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    GLDrawTest::TearDown();
  }

  // Loads the layout that `children` make under one root; answers whether
  // it gave a root of as many children, the lines logged in `log`, its
  // peak in lastPeak.
  bool loadsInALayout(const std::string& name, const std::vector<ksbwriter::TreeNode>& children, std::string* log) {
    ksbwriter::Document layout;
    layout.root = node("Node");
    layout.root->children = children;
    const std::string path = _dir / (name + ".ksb");
    EXPECT_TRUE(ksbwriter::writeFile(layout, path));
    testing::internal::CaptureStdout();
    const honest::LoadPeak peak;
    kite::Node* root = kite::SceneLoader::getInstance()->createNode(path);
    lastPeak = peak.bytes();
    const bool loaded = root != nullptr && root->getChildrenCount() == ssize_t(children.size());
    *log = testing::internal::GetCapturedStdout();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return loaded;
  }

  std::string writeBytes(const std::string& name, const Bytes& bytes) {
    return _dir.write(name, std::string(bytes.begin(), bytes.end()));
  }

  kite::testing_support::TempDir _dir;
  std::vector<std::string> _searchPaths;
  uint64_t lastPeak = 0;
};

// 200-bone chains in the JSON export, the binary container and the XML
// export: each file alone, its armature built with every bone, and in a
// layout as an armature node.
TEST_F(DocumentsHonestTest, ArmaturesOfDeepBoneChainsLoadInEveryExportForm) {
  // The peaks allowed, in MiB, alone and in a layout, in the order below.
  const uint64_t maxPeakMiB[][2] = {{65, 3}, {2, 2}, {2, 2}};
  std::vector<std::string> files;
  for (const std::string form : {"json", "binary", "xml"}) {
    const std::string name = "chain_" + form;
    std::string text;
    std::string error;
    if (form == "xml") {
      text = boneChainXml(name);
    } else if (form == "json") {
      ASSERT_TRUE(aw::ArmatureWriter::writeJson(boneChain(name), &text, &error)) << error;
    } else {
      ASSERT_TRUE(aw::ArmatureWriter::writeBinary(boneChain(name), true, &text, &error)) << error;
    }
    files.push_back(_dir.write(name + (form == "xml" ? ".xml" : form == "json" ? ".ExportJson" : ".ksb"), text));
  }
  editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
  for (size_t form = 0; form < files.size(); ++form) {
    const std::string& file = files[form];
    SCOPED_TRACE(file);
    // The armature is named as its file, without the folder and suffix.
    const size_t slash = file.rfind('/');
    const std::string name = file.substr(slash + 1, file.rfind('.') - slash - 1);
    testing::internal::CaptureStdout();
    const honest::LoadPeak peak;
    manager->addArmatureFileInfo(file);
    editor::Armature* armature = editor::Armature::create(name);
    honest::expectPeakWithin(peak.bytes(), maxPeakMiB[form][0], "alone");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic().size(), size_t(kChainBones));
    manager->removeArmatureFileInfo(file);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();

    ksbwriter::TreeNode armatureNode = node("ArmatureNode");
    ksbwriter::ArmatureNodeTable table;
    table.path = name + file.substr(file.rfind('.'));
    table.currentAnimationName = std::string("walk");
    armatureNode.classTable = ksbwriter::armatureNodeTable(table);
    std::string log;
    EXPECT_TRUE(loadsInALayout("armature", {armatureNode}, &log));
    EXPECT_EQ(log, "");
    honest::expectPeakWithin(lastPeak, maxPeakMiB[form][1], "in a layout");
    manager->removeArmatureFileInfo(file);
  }
}

// A particle list carrying a 768 x 768 picture of grain (a 2 MB list), as a
// particle designer embeds it: alone and named by a layout.
TEST_F(DocumentsHonestTest, ALargeParticleListLoadsAloneAndInALayout) {
  constexpr int kSide = 768;
  const Bytes png = image_fixtures::encodePng(kSide, kSide, PNG_COLOR_TYPE_RGB, 8, photograph(kSide, 64, 7));
  const Bytes packed = image_fixtures::gzipWrap(png);
  char* text = nullptr;
  kite::base64Encode(packed.data(), unsigned(packed.size()), &text);
  ASSERT_NE(text, nullptr);
  kite::ValueMap list;
  list["maxParticles"] = 500;
  list["duration"] = -1.0f;
  list["particleLifespan"] = 1.5f;
  list["emitterType"] = 0;
  list["speed"] = 80.0f;
  list["textureFileName"] = "spark.png";
  list["textureImageData"] = std::string(text);
  free(text);
  const std::string path = _dir / "sparks.plist";
  ASSERT_TRUE(kite::FileUtils::getInstance()->writeToFile(list, path));
  ASSERT_GT(kite::FileUtils::getInstance()->getFileSize(path), 1000000);

  testing::internal::CaptureStdout();
  const honest::LoadPeak peak;
  EXPECT_NE(kite::ParticleSystemQuad::create(path), nullptr);
  honest::expectPeakWithin(peak.bytes(), 71, "alone");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  ksbwriter::TreeNode particle = node("Particle");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{path, "", 0};
  particle.classTable = ksbwriter::particleTable(table);
  std::string log;
  EXPECT_TRUE(loadsInALayout("particles", {particle, particle}, &log));
  EXPECT_EQ(log, "");
  honest::expectPeakWithin(lastPeak, 19, "in a layout");
}

// A sprite sheet of 4,096 frames: its property list (1 MB) read into the
// frame cache alone, and named by a layout's sprites.
TEST_F(DocumentsHonestTest, ALargePropertyListLoadsAloneAndInALayout) {
  constexpr int kFrames = 4096;
  writeBytes("sheet.png", image_fixtures::encodePng(1024, 1024, PNG_COLOR_TYPE_GRAY, 8, Bytes(1024 * 1024, 90)));
  kite::ValueMap frames;
  for (int i = 0; i < kFrames; ++i) {
    kite::ValueMap frame;
    const int x = i % 64 * 16;
    const int y = i / 64 * 16;
    frame["frame"] = "{{" + std::to_string(x) + "," + std::to_string(y) + "},{16,16}}";
    frame["offset"] = "{0,0}";
    frame["rotated"] = false;
    frame["sourceColorRect"] = "{{0,0},{16,16}}";
    frame["sourceSize"] = "{16,16}";
    frames["tile_" + std::to_string(i) + ".png"] = frame;
  }
  kite::ValueMap metadata;
  metadata["format"] = 2;
  metadata["textureFileName"] = "sheet.png";
  metadata["size"] = "{1024,1024}";
  kite::ValueMap sheet;
  sheet["frames"] = frames;
  sheet["metadata"] = metadata;
  const std::string path = _dir / "sheet.plist";
  ASSERT_TRUE(kite::FileUtils::getInstance()->writeToFile(sheet, path));
  ASSERT_GT(kite::FileUtils::getInstance()->getFileSize(path), 1000000);

  testing::internal::CaptureStdout();
  const honest::LoadPeak peak;
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
  honest::expectPeakWithin(peak.bytes(), 66, "alone");
  EXPECT_NE(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("tile_4095.png"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  kite::SpriteFrameCache::destroyInstance();

  std::vector<ksbwriter::TreeNode> sprites;
  for (int i = 0; i < 64; ++i) {
    ksbwriter::TreeNode sprite = node("Sprite");
    ksbwriter::SpriteTable table;
    table.fileNameData = ksbwriter::Resource{"tile_" + std::to_string(i * 64) + ".png", path, 1};
    sprite.classTable = ksbwriter::spriteTable(table);
    sprites.push_back(sprite);
  }
  std::string log;
  EXPECT_TRUE(loadsInALayout("sheet", sprites, &log));
  EXPECT_EQ(log, "");
  honest::expectPeakWithin(lastPeak, 1, "in a layout");
}

// Two arithmetic-coded photographs of 4096 x 4096 (about 8 and 7 MB), each
// weighing more than half the bytes one picture may read: alone and
// together in one layout.
TEST_F(DocumentsHonestTest, TwoArithmeticCodedPhotographsLoadInOneLayout) {
  constexpr int kSide = 4096;
  std::vector<std::string> files;
  for (const int grain : {22, 18}) {
    const Bytes jpeg = image_fixtures::encodeJpeg(kSide, kSide, 3, photograph(kSide, grain, uint32_t(grain)), {},
                                                  false, true, {95, false, 0});
    EXPECT_GT(jpeg.size(), size_t{6} << 20);
    files.push_back(writeBytes("photo" + std::to_string(grain) + ".jpg", jpeg));
  }
  std::vector<ksbwriter::TreeNode> sprites;
  // The peaks allowed alone, in MiB: each decode is the bulk of it.
  const uint64_t maxPeakMiB[] = {402, 353};
  for (const std::string& file : files) {
    ksbwriter::TreeNode sprite = node("Sprite");
    ksbwriter::SpriteTable table;
    table.fileNameData = ksbwriter::Resource{file, "", 0};
    sprite.classTable = ksbwriter::spriteTable(table);
    sprites.push_back(sprite);
    std::string log;
    EXPECT_TRUE(loadsInALayout("alone", {sprite}, &log));
    EXPECT_EQ(log, "");
    honest::expectPeakWithin(lastPeak, maxPeakMiB[sprites.size() - 1], "alone");
  }
  std::string log;
  EXPECT_TRUE(loadsInALayout("both", sprites, &log));
  EXPECT_EQ(log, "");
  // Both pictures are in the cache by now.
  honest::expectPeakWithin(lastPeak, 1, "both");
}

}  // namespace documents_honest_test
