// Every reader of a document read whole from a file (a particle list, a tile
// map, a layout, the armature exports in each form) draws the file's bytes
// from the load's document bytes before reading it: at the budget the
// document loads, one byte past it the reader builds nothing, reads
// nothing, and the load is refused with one line naming the budget.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "2d/ParticleSystemQuad.h"
#include "2d/TMXMapInfo.h"
#include "ArmatureWriter.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "support/TextCount.h"

namespace document_bytes_budget_test {

using kite::LoadAllowance;
namespace aw = armaturewriter;

// Writes one armature with eight bones chained b0 to b7, as JSON or as a binary container; each
// form has its own armature name, so the check can tell which file was built.
std::string armatureExport(bool binary) {
  aw::Export data;
  aw::Armature armature;
  armature.name = binary ? "BudgetBinary" : "BudgetJson";
  for (int i = 0; i < 8; ++i) {
    aw::Bone bone;
    bone.name = "b" + std::to_string(i);
    if (i > 0) bone.parent = "b" + std::to_string(i - 1);
    armature.bones.push_back(bone);
  }
  data.armatures.push_back(armature);
  std::string out;
  std::string error;
  const bool written = binary ? aw::ArmatureWriter::writeBinary(data, false, &out, &error)
                              : aw::ArmatureWriter::writeJson(data, &out, &error);
  EXPECT_TRUE(written) << error;
  return out;
}

class DocumentBytesBudgetTest : public kite_test::GLDrawTest {
 protected:
  // The test changes the document-bytes budget, so limits are reset here; otherwise the last
  // budget set, one byte short, would outlive the test.
  void TearDown() override {
    LoadAllowance::resetLimits();
    GLDrawTest::TearDown();
  }

  kite::testing_support::TempDir _dir;
};

TEST_F(DocumentBytesBudgetTest, EachReaderIsRefusedOneBytePastTheBudgetBeforeReading) {
  struct Reader {
    const char* name;
    std::string file;
    // Whether the reader built its result.
    std::function<bool(const std::string&)> read;
  };
  const std::string list =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      " <key>maxParticles</key><integer>10</integer>\n <key>particleLifespan</key><real>1</real>\n"
      "</dict>\n</plist>\n";
  const std::string map =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" "
      "height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n <layer name=\"l\" width=\"2\" height=\"1\">\n"
      "  <data encoding=\"csv\">0,0</data>\n </layer>\n</map>\n";
  const std::string layout =
      R"({"kiteVersion": "", "nodeTree": {"classname": "Node", "options": {}, "children": []}})";
  // For each armature name this builds a reader that adds the file, checks whether that armature
  // was built, and removes the file again, so the next pass starts without it.
  auto armatureRead = [](const char* name) {
    return [name](const std::string& path) {
      editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
      manager->addArmatureFileInfo(path);
      const bool built = manager->getArmatureDatas().find(name) != manager->getArmatureDatas().end();
      manager->removeArmatureFileInfo(path);
      return built;
    };
  };
  const Reader readers[] = {
      {"particle list", _dir.write("fx.plist", list),
       [](const std::string& path) { return kite::ParticleSystemQuad::create(path) != nullptr; }},
      {"tile map", _dir.write("map.tmx", map),
       [](const std::string& path) { return kite::TMXMapInfo::create(path) != nullptr; }},
      {"JSON layout", _dir.write("layout.json", layout),
       [](const std::string& path) { return kite::SceneLoader::getInstance()->createNode(path) != nullptr; }},
      {"armature JSON export", _dir.write("hero.ExportJson", armatureExport(false)), armatureRead("BudgetJson")},
      {"armature binary container", _dir.write("hero.ksb", armatureExport(true)), armatureRead("BudgetBinary")},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    // The budget is taken from the size on disk, so it matches the file byte for byte.
    const uint64_t size = uint64_t(kite::FileUtils::getInstance()->getFileSize(reader.file));
    ASSERT_GT(size, 0u);
    // A budget equal to the size must read the file and log nothing.
    LoadAllowance::setBudget(LoadAllowance::Kind::DOCUMENT_BYTES, size);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(reader.read(reader.file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // One byte short of the size: the reader must build nothing.
    LoadAllowance::setBudget(LoadAllowance::Kind::DOCUMENT_BYTES, size - 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(reader.file));
    const std::string log = testing::internal::GetCapturedStdout();
    // Exactly one newline means the refusal is a single log line.
    EXPECT_EQ(kite_test::occurrences(log, "\n"), 1u) << log;
    EXPECT_NE(log.find(reader.file + " passes the load's budget of " + std::to_string(size - 1) + " document bytes"),
              std::string::npos)
        << log;
    // Releases the objects autoreleased during this reader's passes before the next reader runs.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

}  // namespace document_bytes_budget_test
