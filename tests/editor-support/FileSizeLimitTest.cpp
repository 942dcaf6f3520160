// Every reader of scene files refuses a file above its kind's limit before
// reading it: binary scenes with their timelines and armatures, JSON node
// files and timelines, armature XML and JSON.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "editor-support/SceneLoader.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "platform/FileUtils.h"
#include "platform/OversizeFile.h"

namespace file_size_limit_test {

using editor::timeline::ActionTimelineCache;
using kite::FileUtils;

TEST(SceneFileSizeLimit, EveryReaderRefusesFilesAboveItsLimitUnread) {
  kite::testing_support::TempDir dir;
  auto armature = [](const std::string& path) {
    editor::DataReaderHelper::getInstance()->addDataFromFile(path);
    return true;
  };
  struct Row {
    const char* name;
    int64_t limit;
    std::function<bool(const std::string&)> read;
  };
  const Row rows[] = {
      {"scene.ksb", FileUtils::kMaxSceneFileSize,
       [](const std::string& path) { return kite::SceneLoader::getInstance()->createNode(path) == nullptr; }},
      {"timeline.ksb", FileUtils::kMaxSceneFileSize,
       [](const std::string& path) {
         return ActionTimelineCache::getInstance()->loadAnimationActionWithFlatBuffersFile(path) == nullptr;
       }},
      {"armature.ksb", FileUtils::kMaxSceneFileSize, armature},
      {"scene.json", FileUtils::kMaxStructuredFileSize,
       [](const std::string& path) { return kite::SceneLoader::getInstance()->loadNodeWithFile(path) == nullptr; }},
      {"timeline.json", FileUtils::kMaxStructuredFileSize,
       [](const std::string& path) {
         ActionTimelineCache::getInstance()->loadAnimationActionWithJsonFile(path);
         return true;
       }},
      {"armature.ExportJson", FileUtils::kMaxStructuredFileSize, armature},
      {"armature.xml", FileUtils::kMaxStructuredFileSize, armature},
  };
  for (const Row& row : rows) kite::testing_support::expectOversizeFileRefused(dir, row.name, row.limit, row.read);
}

}  // namespace file_size_limit_test
