#include "editor-support/armature/ArmatureDataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmatureReaderTestSupport.h"

namespace armature_data_manager_test {

using armature_reader_test_support::ArmatureReaderTest;
using editor::AnimationData;
using editor::ArmatureData;
using editor::DataReaderHelper;
using editor::TextureData;
using Names = std::vector<std::string>;

class ArmatureDataManagerTest : public ArmatureReaderTest {
 protected:
  // Makes the decoder register an armature of each given name, with one
  // reference the way a decoder hands it over; the last is kept in `made`.
  void decodeArmatures(const Names& names) {
    onDecode = [this, names](const DataReaderHelper::DecodeContext& context) {
      for (const std::string& name : names) {
        auto* data = new ArmatureData();
        data->name = name;
        made.push_back(data);
        DataReaderHelper::registerArmatureData(data, context);
      }
    };
  }
  std::vector<ArmatureData*> made;
};

TEST_F(ArmatureDataManagerTest, AFileRegistersItsDataAndWithdrawsThemTogether) {
  const std::string path = dir.write("hero.ksb", "data");
  onDecode = [](const DataReaderHelper::DecodeContext& context) {
    auto* armature = new ArmatureData();
    armature->name = "Hero";
    DataReaderHelper::registerArmatureData(armature, context);
    auto* animation = new AnimationData();
    animation->name = "Hero";
    DataReaderHelper::registerAnimationData(animation, context);
    auto* texture = new TextureData();
    texture->name = "hero-arm.png";
    DataReaderHelper::registerTextureData(texture, context);
  };
  addFile(path);
  ASSERT_NE(manager->getArmatureData("Hero"), nullptr);
  EXPECT_EQ(manager->getArmatureData("Hero")->getReferenceCount(), 1u);
  ASSERT_NE(manager->getAnimationData("Hero"), nullptr);
  ASSERT_NE(manager->getTextureData("hero-arm.png"), nullptr);
  const editor::RelativeData* record = manager->getRelativeData(path);
  EXPECT_EQ(record->armatures, Names{"Hero"});
  EXPECT_EQ(record->animations, Names{"Hero"});
  EXPECT_EQ(record->textures, Names{"hero-arm.png"});

  // Loaded already: the record stays, nothing is decoded again.
  addFile(path);
  EXPECT_EQ(decoded.size(), 1u);
  EXPECT_EQ(manager->getRelativeData(path)->armatures, Names{"Hero"});

  manager->removeArmatureFileInfo(path);
  EXPECT_EQ(manager->getArmatureData("Hero"), nullptr);
  EXPECT_EQ(manager->getAnimationData("Hero"), nullptr);
  EXPECT_EQ(manager->getTextureData("hero-arm.png"), nullptr);
  EXPECT_FALSE(manager->hasRelativeData(path));
  EXPECT_FALSE(listed(path));

  // Withdrawn: the next registration decodes the file anew.
  addFile(path);
  EXPECT_EQ(decoded.size(), 2u);
  EXPECT_NE(manager->getArmatureData("Hero"), nullptr);
}

TEST_F(ArmatureDataManagerTest, NamesAreGlobalAcrossFiles) {
  const std::string fileA = dir.write("a.json", "{}");
  const std::string fileB = dir.write("b.json", "{}");
  decodeArmatures({"Shared"});
  addFile(fileA);
  ArmatureData* fromA = made.back();
  fromA->retain();  // watched
  addFile(fileB);
  ArmatureData* fromB = made.back();

  // B's datum replaced A's, which only the test still holds.
  EXPECT_EQ(manager->getArmatureData("Shared"), fromB);
  EXPECT_EQ(fromA->getReferenceCount(), 1u);
  fromA->release();
  EXPECT_EQ(manager->getRelativeData(fileB)->armatures, Names{"Shared"});

  // Withdrawing A takes the name, and so B's datum, out of the table.
  manager->removeArmatureFileInfo(fileA);
  EXPECT_EQ(manager->getArmatureData("Shared"), nullptr);
  EXPECT_EQ(manager->getRelativeData(fileB)->armatures, Names{"Shared"});
  manager->removeArmatureFileInfo(fileB);
  EXPECT_FALSE(manager->hasRelativeData(fileB));
}

TEST_F(ArmatureDataManagerTest, ANameListedTwiceIsRemovedOnItsFirstOccurrence) {
  const std::string path = dir.write("twice.json", "{}");
  decodeArmatures({"Twice", "Twice"});
  addFile(path);
  EXPECT_EQ(manager->getRelativeData(path)->armatures, (Names{"Twice", "Twice"}));
  EXPECT_EQ(manager->getArmatureData("Twice"), made[1]);
  manager->removeArmatureFileInfo(path);
  EXPECT_EQ(manager->getArmatureData("Twice"), nullptr);
}

TEST_F(ArmatureDataManagerTest, WithdrawingAPathNeverRegisteredChangesNothing) {
  auto* kept = new ArmatureData();
  manager->addArmatureData("Kept", kept, dir / "elsewhere.json");
  kept->release();
  // A datum under a path never passed to addArmatureFileInfo makes a record.
  EXPECT_EQ(manager->getRelativeData(dir / "elsewhere.json")->armatures, Names{"Kept"});
  registeredPaths.push_back(dir / "elsewhere.json");

  const ssize_t armatures = manager->getArmatureDatas().size();
  manager->removeArmatureFileInfo(dir / "never.json");
  EXPECT_EQ(manager->getArmatureDatas().size(), armatures);
  EXPECT_EQ(manager->getArmatureData("Kept"), kept);
  EXPECT_FALSE(manager->hasRelativeData(dir / "never.json"));
  EXPECT_EQ(manager->getArmatureData("Never"), nullptr);
}

TEST_F(ArmatureDataManagerTest, InitEmptiesTheTablesAndKeepsTheRecords) {
  const std::string path = dir.write("kept.json", "{}");
  decodeArmatures({"Cleared"});
  addFile(path);
  ArmatureData* data = made.back();
  data->retain();

  EXPECT_TRUE(manager->init());
  EXPECT_EQ(manager->getArmatureData("Cleared"), nullptr);
  EXPECT_EQ(data->getReferenceCount(), 1u);
  EXPECT_EQ(manager->getRelativeData(path)->armatures, Names{"Cleared"});

  // A datum stored again under the name after init is the file's no longer,
  // yet withdrawing the file removes that name.
  manager->addArmatureData("Cleared", data, dir / "other.json");
  registeredPaths.push_back(dir / "other.json");
  manager->removeArmatureFileInfo(path);
  EXPECT_EQ(manager->getArmatureData("Cleared"), nullptr);
  data->release();
  EXPECT_EQ(manager, editor::ArmatureDataManager::getInstance());
}

// A manager of its own, to see the flag before any file is registered.
class FreshArmatureDataManager : public editor::ArmatureDataManager {
 public:
  FreshArmatureDataManager() = default;
};

TEST_F(ArmatureDataManagerTest, TheAutoLoadFlagIsSetByTheFirstRegistration) {
  auto* fresh = new FreshArmatureDataManager();
  EXPECT_FALSE(fresh->isAutoLoadSpriteFile());
  const std::string path = dir / "flag.json";
  fresh->addArmatureFileInfo(path);
  EXPECT_TRUE(fresh->isAutoLoadSpriteFile());
  EXPECT_TRUE(fresh->hasRelativeData(path));
  fresh->removeArmatureFileInfo(path);
  EXPECT_TRUE(fresh->isAutoLoadSpriteFile());
  fresh->release();
}

}  // namespace armature_data_manager_test
