// The older action manager: action lists from JSON and from the binary
// export, kept per layout file name without its folder.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ContainerTestSupport.h"
#include "base/AutoreleasePool.h"
#include "editor-support/ActionManagerEx.h"
#include "editor-support/ActionObject.h"
#include "editor-support/KiteLoader.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace action_manager_ex_test {

using editor::ActionManagerEx;
using editor::ActionObject;

// Two entries, the second with no actionnodelist, so each list is expected to hold two objects and
// no nodes.
const char* const kTwoActions =
    R"({"actionlist": [{"name": "wave", "loop": true, "unittime": 0.25, "actionnodelist": []},
                       {"name": "bow", "loop": false, "unittime": 0.5}]})";

// "name loop unittime" of each object of the file's list.
std::string describe(const std::string& fileName) {
  // Lists are looked up by file name, and null means nothing was loaded under that name.
  const kite::Vector<ActionObject*>* list = ActionManagerEx::getInstance()->getActionList(fileName);
  if (list == nullptr) return "no list";
  std::string text;
  for (ActionObject* action : *list) {
    // The unit time is cut to the first four characters of std::to_string, so 0.25 reads "0.25"
    // and 0.5 reads "0.50".
    text += (text.empty() ? "" : ", ") + action->getName() + (action->getLoop() ? " loop " : " once ") +
            std::to_string(action->getUnitTime()).substr(0, 4);
  }
  return "[" + text + "]";
}

class ActionManagerExTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  void loadJson(const char* fileName, const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    ASSERT_FALSE(document.HasParseError()) << json;
    ActionManagerEx::getInstance()->initWithDictionary(fileName, document, nullptr);
  }
  void loadBinary(const char* fileName, const char* json) {
    // The same JSON is turned into the binary export form and read back through the loader, so
    // both inputs are checked with one text.
    const std::string bytes = container_test::encode(json, true);
    editor::KiteLoader loader;
    ASSERT_TRUE(loader.readBinaryBuffer(bytes.data(), bytes.size()));
    ActionManagerEx::getInstance()->initWithBinary(fileName, nullptr, &loader, loader.getRootNode());
  }

 private:
  // The lists are kept by bare file name: a later test's file of the same
  // name would find this test's list.
  kite_test::LoadStateRestorer _loadState;
};

TEST_F(ActionManagerExTest, OneObjectPerEntryFromJsonAndFromTheBinaryExport) {
  ASSERT_EQ(ActionManagerEx::getInstance(), ActionManagerEx::getInstance());
  loadJson("ui/json/hero.json", kTwoActions);
  // The folder is not part of the key: "ui/json/hero.json" is found as "hero.json".
  EXPECT_EQ(describe("hero.json"), "[wave loop 0.25, bow once 0.50]");
  loadBinary("ui/binary/hero.csb", kTwoActions);
  EXPECT_EQ(describe("hero.csb"), "[wave loop 0.25, bow once 0.50]");
  EXPECT_EQ(describe("missing.json"), "no list");
}

TEST_F(ActionManagerExTest, AMissingOrEmptyActionListGivesAnEmptyList) {
  loadJson("ui/empty.json", R"({"other": 1})");
  EXPECT_EQ(describe("empty.json"), "[]");
  // A binary file with no action list also gives an empty list, not a missing one.
  loadBinary("ui/empty.csb", R"({"other": 1})");
  EXPECT_EQ(describe("empty.csb"), "[]");
  loadBinary("ui/none.csb", R"({"actionlist": []})");
  EXPECT_EQ(describe("none.csb"), "[]");
}

TEST_F(ActionManagerExTest, ALaterFileOfTheSameNameReplacesTheListAndReleasesItsObjects) {
  loadJson("ui/one/panel.json", kTwoActions);
  ActionObject* first = ActionManagerEx::getInstance()->getActionList("panel.json")->at(0);
  // Retained so the object survives its list being replaced; clearing the pool then removes the
  // autorelease reference.
  first->retain();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(first->getReferenceCount(), 2u) << "the list and the test";

  // A file of the same bare name from another folder replaces the list and releases the old
  // objects.
  loadJson("ui/two/panel.json", R"({"actionlist": [{"name": "jump"}]})");
  EXPECT_EQ(describe("panel.json"), "[jump once 0.00]");
  // A lookup that includes a folder still finds the list, so folders are dropped on lookup as
  // well.
  EXPECT_EQ(describe("ui/one/panel.json"), "[jump once 0.00]") << "folders are not part of the key";
  EXPECT_EQ(first->getReferenceCount(), 1u);
  first->release();

  // A binary load whose name ends in .json uses the same key and replaces the list loaded from
  // JSON.
  loadBinary("other/panel.json", kTwoActions);
  EXPECT_EQ(describe("panel.json"), "[wave loop 0.25, bow once 0.50]");
}

}  // namespace action_manager_ex_test
