#pragma once
// A fixture that routes every armature file the reader loads to a recording
// decoder (which can also register data the way a decoder does), and gives
// back what the test registered when it ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"

namespace armature_reader_test_support {

using editor::DataReaderHelper;

struct DecodedFile {
  DataReaderHelper::ContentForm form;
  std::string content;
  DataReaderHelper::DecodeContext context;
};

class ArmatureReaderTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    manager = editor::ArmatureDataManager::getInstance();
    ASSERT_NE(manager, nullptr);
    DataReaderHelper::setContentDecoder(
        [this](DataReaderHelper::ContentForm form, std::string_view content, DataReaderHelper::DecodeContext* context) {
          decoded.push_back({form, std::string(content), *context});
          if (onDecode) onDecode(*context);
        });
  }
  void TearDown() override {
    DataReaderHelper::setContentDecoder(nullptr);
    for (const std::string& path : registeredPaths) manager->removeArmatureFileInfo(path);
    // Paths the test loaded without the manager.
    std::vector<std::string> left;
    for (const std::string& path : DataReaderHelper::getLoadedFiles())
      if (path.compare(0, dir.path().size(), dir.path()) == 0) left.push_back(path);
    for (const std::string& path : left) DataReaderHelper::removeConfigFile(path);
  }

  // addArmatureFileInfo, withdrawn again at the end of the test.
  void addFile(const std::string& path) {
    registeredPaths.push_back(path);
    manager->addArmatureFileInfo(path);
  }

  static bool listed(const std::string& path) {
    for (const std::string& loaded : DataReaderHelper::getLoadedFiles())
      if (loaded == path) return true;
    return false;
  }

  kite::testing_support::TempDir dir;
  editor::ArmatureDataManager* manager = nullptr;
  std::vector<DecodedFile> decoded;
  std::function<void(const DataReaderHelper::DecodeContext&)> onDecode;
  std::vector<std::string> registeredPaths;
};

}  // namespace armature_reader_test_support
