/*
 * Checks that a scene file which lists a sprite sheet in its textures has that sheet's frames
 * cached before any node reader builds a node. A probe reader, registered for the class
 * "TestFrameProbe", names each node it makes by whether the frame "ok.png" is in the frame cache
 * at that moment. The test writes a 16x16 image and a plist with one 8x8 frame. It then loads the
 * same document twice, first without the plist in its textures and then with it, and expects
 * "missing" and then "found".
 */
#include <gtest/gtest.h>

#include <string>

#include "2d/SheetFixtures.h"
#include "2d/SpriteFrameCache.h"
#include "KsbTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/ObjectFactory.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ReaderSingleton.h"
#include "reader-probe/EmptyNodeReader.h"
#include "renderer/GLTestSupport.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"

namespace scene_loader_sheet_test {

// Names its node after whether the frame "ok.png" was in the cache when
// the node was made.
class FrameProbeReader : public reader_probe::EmptyNodeReader {
 public:
  static FrameProbeReader* getInstance() { return editor::readerInstance<FrameProbeReader>(); }
  static kite::Ref* createInstance() { return getInstance(); }

  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table*) override {
    kite::Node* node = kite::Node::create();
    const bool found = kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("ok.png") != nullptr;
    node->setName(found ? "found" : "missing");
    return node;
  }
};

// The reader is registered under the class name with "Reader" appended, and its options verify
// function under the class name alone.
const kite::ObjectFactory::TInfo frameProbeReaderInfo("TestFrameProbeReader", &FrameProbeReader::createInstance);
const editor::KsbVerifier::Registration frameProbeVerify(
    "TestFrameProbe", &editor::KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);

TEST(SceneLoaderSheetTest, ListedSheetsAreInTheFrameCacheBeforeReadersRun) {
  kite_test::DirectorEnder directorEnder;
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite_test::gatherGPUInfo();
  kite::testing_support::TempDir dir;
  dir.write("ui.png", sheet_fixtures::Canvas(16, 16).png());
  kite::ValueMap frames;
  frames["ok.png"] = sheet_fixtures::frameDict(0, {0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  const std::string plist =
      sheet_fixtures::writePlist(dir, "ui.plist", sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0)));

  // The unlisted load has to come first: the frame cache keeps whatever the listed load puts in it
  // until the end of the test, so reversing the order would make both nodes "found".
  ksbwriter::Document withSheet = ksb_test::document(ksb_test::node("TestFrameProbe", ""));
  kite::Node* unlisted = ksb_test::load(withSheet);
  ASSERT_NE(unlisted, nullptr);
  EXPECT_EQ(unlisted->getName(), "missing");
  withSheet.textures = {plist};
  kite::Node* listed = ksb_test::load(withSheet);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->getName(), "found");

  // Drops the frames, the textures loaded from the temporary directory and the pooled objects, so
  // later tests start without them.
  kite::SpriteFrameCache::destroyInstance();
  kite::Director::getInstance()->getTextureCache()->removeAllTextures();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace scene_loader_sheet_test
