// Every reader of scene files refuses a file above its kind's limit before
// reading it: binary scenes with their timelines and armatures, JSON node
// files and timelines, armature XML and JSON. Each file starts with a
// document its reader would load, so a reader that logged the refusal and
// read the file all the same would show a result.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KsbWriter.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "platform/OversizeFile.h"
#include "support/LoadStateRestorer.h"

namespace file_size_limit_test {

using editor::DataReaderHelper;
using editor::timeline::ActionTimeline;
using editor::timeline::ActionTimelineCache;
using kite::testing_support::kMiB;

std::string ksbHead() {
  ksbwriter::TreeNode root;
  root.className = "Node";
  root.options.name = "root";
  ksbwriter::Document document;
  document.root = root;
  ksbwriter::Action action;
  action.duration = 30;
  document.action = action;
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  return std::string(bytes.begin(), bytes.end());
}

const char* const kJsonSceneHead = R"({"nodeTree": {"classname": "Node", "options": {"name": "root"}, "children": []}})";
const char* const kJsonTimelineHead = R"({"action": {"duration": 30, "speed": 1, "timelines": []}})";

// True when the armature reader handed its decoder nothing: the refused
// file's bytes never reached it.
bool armatureDecodedNothing(const std::string& path) {
  size_t decodedBytes = 0;
  DataReaderHelper::setContentDecoder(
      [&decodedBytes](DataReaderHelper::ContentForm, std::string_view content, DataReaderHelper::DecodeContext*) {
        decodedBytes += content.size();
      });
  DataReaderHelper::getInstance()->addDataFromFile(path);
  DataReaderHelper::setContentDecoder(nullptr);
  DataReaderHelper::removeConfigFile(path);
  return decodedBytes == 0;
}

// An empty timeline stands for a file that could not be read.
bool noTimeline(const ActionTimeline* action) { return action == nullptr || action->getDuration() == 0; }

TEST(SceneFileSizeLimit, EveryReaderRefusesFilesAboveItsLimitUnread) {
  // The files within their limits are read, and their timelines cached.
  const kite_test::LoadStateRestorer loadState;
  kite::testing_support::TempDir dir;
  struct Row {
    const char* name;
    int64_t limit;
    std::string head;
    std::function<bool(const std::string&)> read;
  };
  const Row rows[] = {
      {"scene.ksb", 64 * kMiB, ksbHead(),
       [](const std::string& path) { return kite::SceneLoader::getInstance()->createNode(path) == nullptr; }},
      {"timeline.ksb", 64 * kMiB, ksbHead(),
       [](const std::string& path) {
         return noTimeline(ActionTimelineCache::getInstance()->loadAnimationActionWithFlatBuffersFile(path));
       }},
      {"armature.ksb", 64 * kMiB, ksbHead(), armatureDecodedNothing},
      {"scene.json", 64 * kMiB, kJsonSceneHead,
       [](const std::string& path) { return kite::SceneLoader::getInstance()->loadNodeWithFile(path) == nullptr; }},
      {"timeline.json", 64 * kMiB, kJsonTimelineHead,
       [](const std::string& path) {
         return noTimeline(ActionTimelineCache::getInstance()->loadAnimationActionWithJsonFile(path));
       }},
      {"armature.ExportJson", 64 * kMiB, "{}", armatureDecodedNothing},
      {"armature.xml", 64 * kMiB, "<skeleton/>", armatureDecodedNothing},
  };
  for (const Row& row : rows)
    kite::testing_support::expectOversizeFileRefused(dir, row.name, row.limit, row.read, row.head);
}

}  // namespace file_size_limit_test
