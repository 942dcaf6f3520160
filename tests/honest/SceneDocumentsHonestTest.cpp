// Scenes as games ship them, past what the values and document budgets
// held when every value and byte weighed as the costliest reader's: a layout
// of armature characters, each its own export, whose values pass 1,048,576;
// and a layout of characters, particle lists embedding their picture and
// nested layouts, whose documents pass 16 MiB, most of it the pictures'
// text. Each loads at the default budgets with no line logged, its heap's
// peak within about twice what it was measured at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HonestScenes.h"
#include "LoadPeak.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/DocumentCensus.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"

namespace scene_documents_honest_test {

using kite::LoadAllowance;

class SceneDocumentsHonestTest : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    GLDrawTest::SetUp();
    _searchPaths = kite::FileUtils::getInstance()->getSearchPaths();
  }
  void TearDown() override {
    unload();
    GLDrawTest::TearDown();
  }

  // Writes the scene's files into a folder of their own, searched as the
  // game's resources are.
  std::string folder() {
    _dirs.emplace_back(new kite::testing_support::TempDir());
    kite::FileUtils::getInstance()->addSearchPath(_dirs.back()->path());
    return _dirs.back()->path();
  }

  // Loads `scene`, which holds `children` nodes under its root; answers
  // whether it came whole, the lines logged in `log` and the heap's growth
  // at its peak in `peak`.
  bool loads(const std::string& scene, size_t children, std::string* log, uint64_t* peak) {
    testing::internal::CaptureStdout();
    const honest::LoadPeak measured;
    kite::Node* root = kite::SceneLoader::getInstance()->createNode(scene);
    *peak = measured.bytes();
    *log = testing::internal::GetCapturedStdout();
    return root != nullptr && root->getChildrenCount() == ssize_t(children);
  }

  // The values the census counts in the characters' exports.
  uint64_t valuesOf(const std::string& dir, int characters) {
    uint64_t values = 0;
    for (int i = 0; i < characters; ++i) {
      const std::string file = dir + "character" + std::to_string(i) + ".ExportJson";
      const std::string text = kite::FileUtils::getInstance()->getStringFromFile(file);
      values += kite::DocumentCensus::countJson(text.data(), text.size(), UINT64_MAX);
    }
    return values;
  }

  // What a load left behind goes, so that the next scene reads its files
  // anew: the nodes, the exports' data, the pictures, the search path.
  void unload() {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
    for (const auto& dir : _dirs) {
      for (int i = 0; i < kMostCharacters; ++i)
        manager->removeArmatureFileInfo(*dir / ("character" + std::to_string(i) + ".ExportJson"));
    }
    // An armature node's armature starts nameless, which registers empty
    // data under no file.
    manager->removeArmatureFileInfo("");
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    _dirs.clear();
  }

  static constexpr int kMostCharacters = 30;
  std::vector<std::unique_ptr<kite::testing_support::TempDir>> _dirs;
  std::vector<std::string> _searchPaths;
};

// 30 characters of 40 bones and 8 movements (300 to 540 KB each, 12.6 MB):
// their values pass the budget at the costliest reader's weight. Peak: 59 MiB.
TEST_F(SceneDocumentsHonestTest, ALayoutOfArmatureCharactersLoads) {
  const std::string dir = folder();
  size_t bytes = 0;
  const std::string scene = honest_scenes::writeLayout(
      dir + "scene.ksb", honest_scenes::characterNodes(dir, kMostCharacters, &bytes));
  ASSERT_GT(valuesOf(dir, kMostCharacters), LoadAllowance::defaultBudget(LoadAllowance::Kind::VALUES));
  std::string log;
  uint64_t peak = 0;
  EXPECT_TRUE(loads(scene, kMostCharacters, &log, &peak));
  EXPECT_EQ(log, "");
  honest::expectPeakWithin(peak, 120, "30 characters");
}

// Characters, 100 particle lists of 160 x 160 pictures and 40 nested
// layouts: 17.6 MB of documents with 12 characters, 21 MB with 20, past the
// document budget read whole.
TEST_F(SceneDocumentsHonestTest, ALayoutOfCharactersParticleListsAndNestedLayoutsLoads) {
  constexpr int kLists = 100;
  constexpr int kLayouts = 40;
  // Peaks: the first scene a process loads also makes what every later one
  // shares (programs, caches), about 25 MiB: 62 / 75 MiB first, 38 / 44 MiB
  // after the other.
  const struct {
    int characters;
    uint64_t maxPeakMiB;
  } scenes[] = {{12, 128}, {20, 150}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(std::to_string(s.characters) + " characters");
    const std::string dir = folder();
    size_t bytes = 0;
    const std::string scene = honest_scenes::mixedScene(dir, s.characters, kLists, 160, kLayouts, 60, &bytes);
    ASSERT_GT(bytes, LoadAllowance::defaultBudget(LoadAllowance::Kind::DOCUMENT_BYTES));
    std::string log;
    uint64_t peak = 0;
    EXPECT_TRUE(loads(scene, s.characters + kLists + kLayouts, &log, &peak));
    EXPECT_EQ(log, "");
    honest::expectPeakWithin(peak, s.maxPeakMiB, "the scene");
    unload();
  }
}

}  // namespace scene_documents_honest_test
