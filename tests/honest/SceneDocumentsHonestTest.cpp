// Scenes as games ship them, past what the values and document budgets
// held when every value and byte weighed as the costliest reader's: a layout
// of armature characters, each its own export, whose values pass 1,048,576;
// and a layout of characters, particle lists embedding their picture and
// nested layouts, whose documents pass 16 MiB, most of it the pictures'
// text. Each loads at the default budgets with no line logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HonestScenes.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/DocumentCensus.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"

namespace scene_documents_honest_test {

using kite::LoadAllowance;

class SceneDocumentsHonestTest : public kite_test::GLDrawTest {
 protected:
  // The game's folder is searched, as its resources are.
  void SetUp() override {
    GLDrawTest::SetUp();
    _searchPaths = kite::FileUtils::getInstance()->getSearchPaths();
    kite::FileUtils::getInstance()->addSearchPath(_dir.path());
  }
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
    for (const std::string& file : _files) manager->removeArmatureFileInfo(file);
    // An armature node's armature starts nameless, which registers empty
    // data under no file.
    manager->removeArmatureFileInfo("");
    kite::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    GLDrawTest::TearDown();
  }

  // Loads `scene`, which holds `children` nodes under its root; answers
  // whether it came whole, the lines logged in `log`.
  bool loads(const std::string& scene, size_t children, std::string* log) {
    testing::internal::CaptureStdout();
    kite::Node* root = kite::SceneLoader::getInstance()->createNode(scene);
    *log = testing::internal::GetCapturedStdout();
    return root != nullptr && root->getChildrenCount() == ssize_t(children);
  }

  // The values the census counts in the characters' exports.
  uint64_t valuesOf(int characters) {
    uint64_t values = 0;
    for (int i = 0; i < characters; ++i) {
      const std::string file = _dir / ("character" + std::to_string(i) + ".ExportJson");
      _files.push_back(file);
      const std::string text = kite::FileUtils::getInstance()->getStringFromFile(file);
      values += kite::DocumentCensus::countJson(text.data(), text.size(), UINT64_MAX);
    }
    return values;
  }

  kite::testing_support::TempDir _dir;
  std::vector<std::string> _files;
  std::vector<std::string> _searchPaths;
};

// 27 characters of 40 bones and 8 movements (300 to 540 KB each, 11 MB):
// their values pass the budget at the costliest reader's weight.
TEST_F(SceneDocumentsHonestTest, ALayoutOfArmatureCharactersLoads) {
  constexpr int kCharacters = 27;
  size_t bytes = 0;
  const std::string scene = honest_scenes::writeLayout(
      _dir / "scene.ksb", honest_scenes::characterNodes(_dir.path(), kCharacters, &bytes));
  ASSERT_GT(valuesOf(kCharacters), LoadAllowance::defaultBudget(LoadAllowance::Kind::VALUES));
  std::string log;
  EXPECT_TRUE(loads(scene, kCharacters, &log));
  EXPECT_EQ(log, "");
}

// 12 characters, 100 particle lists of 160 x 160 pictures and 40 nested
// layouts: 17 MB of documents, past the document budget read whole.
TEST_F(SceneDocumentsHonestTest, ALayoutOfCharactersParticleListsAndNestedLayoutsLoads) {
  constexpr int kCharacters = 12;
  constexpr int kLists = 100;
  constexpr int kLayouts = 40;
  size_t bytes = 0;
  const std::string scene = honest_scenes::mixedScene(_dir.path(), kCharacters, kLists, 160, kLayouts, 60, &bytes);
  valuesOf(kCharacters);
  ASSERT_GT(bytes, LoadAllowance::defaultBudget(LoadAllowance::Kind::DOCUMENT_BYTES));
  std::string log;
  EXPECT_TRUE(loads(scene, kCharacters + kLists + kLayouts, &log));
  EXPECT_EQ(log, "");
}

}  // namespace scene_documents_honest_test
