// Every JSON and XML reader of scene-editor and skeleton files draws its
// document's values from the load's budget of 1,048,576 before parsing it:
// with all but that many values drawn it reads the document, with one more
// it builds nothing and the load is refused, logged with the budget.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>

#include "WidgetReaderTestSupport.h"
#include "base/LoadAllowance.h"
#include "base/ObjectFactory.h"
#include "editor-support/GUIReader.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/rig/AttachmentLoader.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkeletonJson.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "ui/Text.h"

namespace document_budget_test {

using kite::LoadAllowance;

// Must equal the figure the refusal log names, which is checked as text below.
constexpr uint64_t kBudget = 1048576;

// A custom widget whose properties reach the recorder below.
class CensusProbeText : public kite::ui::Text {
 public:
  // The widget is inited and then autoreleased, so the caller gets an object that the pool owns.
  static kite::Ref* createInstance() {
    auto* text = new CensusProbeText();
    text->init();
    text->autorelease();
    return text;
  }
};

// This namespace-scope registration runs before the tests, so the loader can build the probe from
// the "classname" in a node's options.
const kite::ObjectFactory::TInfo censusProbeTextTypeInfo("CensusProbeText", &CensusProbeText::createInstance);

class PropertyRecorder : public kite::Ref {
 public:
  // The custom property text "[0,0]" arrives as an array only if it was parsed as a document of
  // its own, which proves that the inner text went through the reader.
  void parse(const std::string&, kite::ui::Widget*, const rapidjson::Value& options) { sawArray = options.IsArray(); }
  bool sawArray = false;
};

rig::Attachment* noAttachment(rig::AttachmentLoader*, rig::Skin*, rig::AttachmentType, const char*, const char*) {
  return nullptr;
}
void keepLoader(rig::AttachmentLoader*) {}
// Answers null for every attachment and does nothing on dispose, which is enough for skeleton text
// that has only bones.
const rig::AttachmentLoaderVtable kNoAttachments = {noAttachment, keepLoader};

class DocumentBudgetTest : public widget_reader_test::WidgetReaderFixture {};

TEST_F(DocumentBudgetTest, ReadersDrawTheirDocumentBeforeParsing) {
  // Owned by this test and released at the end, after its entries in the reader's maps are erased.
  auto* recorder = new PropertyRecorder();
  editor::GUIReader* gui = editor::GUIReader::getInstance();
  gui->getParseObjectMap()["CensusProbeText"] = recorder;
  // With both map entries in place, the GUI reader calls the recorder's parse for the probe's
  // options.
  gui->getParseCallBackMap()["CensusProbeText"] =
      static_cast<editor::GUIReader::ParseCallback>(&PropertyRecorder::parse);
  rig::AttachmentLoader loader{};
  rig::AttachmentLoader::init(&loader, &kNoAttachments);
  rig::SkeletonJson* skeletonReader = rig::SkeletonJson::create(&loader);
  // Each timeline load takes a new name, so no two loads share a name in the timeline cache.
  int timelineFiles = 0;

  struct Site {
    const char* name;
    const char* text;
    uint64_t values;  // of the text, written out
    std::function<bool(const std::string&)> read;  // whether it was read
  };
  // The value counts traced: the node file has the outer object, nodeTree, classname and options,
  // which makes 4, and keys are not counted; the custom site has six values plus the array and its
  // two zeros, which makes 9.
  const Site sites[] = {
      {"JSON node file", R"({"nodeTree": {"classname": "Node", "options": {}}})", 4,
       [](const std::string& text) { return kite::SceneLoader::getInstance()->loadNodeWithContent(text) != nullptr; }},
      // Six values in the file, three in its custom property text.
      {"custom widget properties",
       R"({"nodeTree": {"classname": "Text", "options": {"classname": "CensusProbeText", "customProperty": "[0,0]"}}})",
       9,
       [&](const std::string& text) {
         // Reset so that a true left by an earlier pass cannot pass this one.
         recorder->sawArray = false;
         return kite::SceneLoader::getInstance()->loadNodeWithContent(text) != nullptr && recorder->sawArray;
       }},
      {"JSON timeline", R"({"action": {"duration": 1, "timelines": []}})", 4,
       [&](const std::string& text) {
         const std::string name = "census-timeline-" + std::to_string(++timelineFiles) + ".json";
         return editor::timeline::ActionTimelineCache::getInstance()->loadAnimationActionWithJsonContent(name, text) !=
                nullptr;
       }},
      {"armature JSON", R"({"content_scale": 0.5})", 2,
       [](const std::string& text) {
         editor::DataReaderHelper::DecodeContext context;
         editor::DataReaderHelper::readJsonContent(text, &context);
         // readJsonContent returns nothing, so success shows only as the document's 0.5 reaching
         // the context.
         return context.contentScale == 0.5f;
       }},
      {"armature XML", R"(<skeleton version="2.0"/>)", 2,
       [](const std::string& text) {
         editor::DataReaderHelper::DecodeContext context;
         editor::DataReaderHelper::readXmlContent(text, &context);
         return context.toolVersion == 2.0f;
       }},
      {"skeleton JSON", R"({"bones": [{"name": "root"}]})", 4,
       [&](const std::string& text) {
         rig::SkeletonData* data = rig::SkeletonJson::readSkeletonData(skeletonReader, text.c_str());
         // After dispose, the result is compared only as a pointer.
         rig::SkeletonData::dispose(data);
         return data != nullptr;
       }},
  };
  for (const Site& site : sites) {
    for (const bool past : {false, true}) {
      SCOPED_TRACE(std::string(site.name) + (past ? ", one past" : ", at the budget"));
      // Each pass opens its own load, so one pass's draws and refusal never carry into the next.
      LoadAllowance::Scope load("scene.json");
      // For the node file at the budget this draws 1048576 - 4 = 1048572, leaving exactly its 4
      // values; one past draws 1048573, leaving 3. The draw itself must succeed, or the pass is
      // meaningless.
      ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::VALUES, kBudget - site.values + (past ? 1 : 0)));
      testing::internal::CaptureStdout();
      EXPECT_EQ(site.read(site.text), !past);
      const std::string log = testing::internal::GetCapturedStdout();
      // The load is marked refused only in the pass one past the budget.
      EXPECT_EQ(LoadAllowance::refused(), past);
      if (past) {
        EXPECT_NE(log.find("budget of 1048576 values"), std::string::npos) << log;
      }
    }
  }

  // The reader is disposed before its attachment loader is deinited, and the map entries are
  // erased before the recorder they point to is released.
  rig::SkeletonJson::dispose(skeletonReader);
  rig::AttachmentLoader::deinit(&loader);
  gui->getParseObjectMap().erase("CensusProbeText");
  gui->getParseCallBackMap().erase("CensusProbeText");
  recorder->release();
}

// The skeleton parser reads text that is not strict JSON; such text is
// counted by its separators, so 1,048,576 hexadecimal zeros are refused
// before the parser builds a node of them.
TEST(DocumentBudgetSkeletonTest, LenientSkeletonTextIsCountedToo) {
  rig::AttachmentLoader loader{};
  rig::AttachmentLoader::init(&loader, &kNoAttachments);
  rig::SkeletonJson* reader = rig::SkeletonJson::create(&loader);
  std::string text = R"({"bones": [{"name": "root"}], "junk": [0x0)";  // five values and the first zero
  // With the six values already in the text, adding zeros for i from 7 to 1048576 adds 1048570
  // more, for exactly 1048576 values.
  for (uint64_t i = 7; i <= kBudget; ++i) text += ",0x0";
  text += "]}";
  rig::SkeletonData* data = rig::SkeletonJson::readSkeletonData(reader, text.c_str());
  // At exactly the budget the skeleton must still load; the reader's error is printed if it does
  // not.
  EXPECT_NE(data, nullptr) << reader->error;
  rig::SkeletonData::dispose(data);

  // One more zero goes before the closing "]}", making 1048577 values, one past the budget.
  text.insert(text.size() - 2, ",0x0");
  testing::internal::CaptureStdout();
  EXPECT_EQ(rig::SkeletonJson::readSkeletonData(reader, text.c_str()), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("budget of 1048576 values"), std::string::npos) << log;
  // The refusal also reaches the reader's error text, not only the log.
  EXPECT_NE(std::string(reader->error).find("more values than the load allows"), std::string::npos);
  rig::SkeletonJson::dispose(reader);
  rig::AttachmentLoader::deinit(&loader);
}

}  // namespace document_budget_test
