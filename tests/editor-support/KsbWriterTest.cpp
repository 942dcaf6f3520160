/*
 * Writes .ksb documents with ksbwriter and reads them back through flatbuffers accessors, the
 * verifier and the scene loader. animatedScreen gives one document that exercises every timeline
 * frame kind, the texture list and the animation list. The first two tests check that writing is
 * repeatable and that every part reads back. The last two run XML elements through registered
 * readers: one compares the XML path with typed options through nodeState, and the other checks
 * that sprite sheets named by a reader are appended to the document's texture list.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

#include "KsbTestSupport.h"
#include "base/ObjectFactory.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"
#include "editor-support/ReaderSingleton.h"
#include "platform/TempDir.h"
#include "reader-probe/EmptyNodeReader.h"
#include "support/DirectorEnder.h"

namespace ksb_writer_test {

using ksb_test::document;
using ksb_test::node;
using ksbwriter::TreeNode;

// A reader whose XML conversion lists a sprite sheet, as image readers do.
class SheetListingReader : public reader_probe::EmptyNodeReader {
 public:
  // One shared instance from readerInstance. createInstance hands it out as a Ref* so
  // ObjectFactory can construct it by name.
  static SheetListingReader* getInstance() { return editor::readerInstance<SheetListingReader>(); }
  static kite::Ref* createInstance() { return getInstance(); }

  // The string is created in the same builder that writes the document, so its offset is valid
  // there. The options themselves come from NodeReader unchanged.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override {
    editor::FlatBuffersSerialize::getInstance()->_spriteSheetNames.push_back(
        builder->CreateString("from-reader.plist"));
    return editor::NodeReader::getInstance()->createOptionsWithFlatBuffers(element, builder);
  }
};

// A namespace-scope registration made during static initialisation. The node class
// "TestSheetListing" in the last test reaches this reader.
const kite::ObjectFactory::TInfo sheetListingReaderInfo("TestSheetListingReader", &SheetListingReader::createInstance);

// One timeline holds eight frames, one per value kind, in the order the read-back test indexes
// them. The value's type picks the frame table: Position gives positionFrame, Scale
// floatPairFrame, Color colorFrame, Resource fileDataFrame, EventText eventFrame, int
// integerFrame, bool booleanFrame and InnerAction innerActionFrame.
ksbwriter::Document animatedScreen() {
  TreeNode root = node("Node", "root");
  root.children.push_back(node("Node", "child"));
  ksbwriter::Document result = document(root);
  result.textures = {"a.plist", "b.plist"};
  ksbwriter::Action action;
  action.duration = 120;
  ksbwriter::Timeline timeline{"Position", 7, {}};
  // Easing type 25 with two points. The second point's x of 0.3 is what the read-back checks.
  timeline.frames.push_back(
      {0, true, flatbuffers::Position(1, 2), ksbwriter::Easing{25, {{{0.1f, 0.2f}, {0.3f, 0.4f}}}}});
  // No easing type but an empty points vector. This reads back as type -1 with a present, empty
  // points vector.
  timeline.frames.push_back(
      {10, false, flatbuffers::Scale(3, 4), ksbwriter::Easing{std::nullopt, std::vector<flatbuffers::Position>()}});
  // Easing{} writes an easing table with no points vector, whereas std::nullopt on the next frames
  // writes no easing table at all.
  timeline.frames.push_back({20, true, flatbuffers::Color(128, 10, 20, 30), ksbwriter::Easing{}});
  timeline.frames.push_back({30, true, ksbwriter::Resource{"img.png", "sheet.plist", 1}, std::nullopt});
  timeline.frames.push_back({40, true, ksbwriter::EventText{"boom"}, std::nullopt});
  timeline.frames.push_back({50, true, 300, std::nullopt});
  timeline.frames.push_back({60, true, false, std::nullopt});
  timeline.frames.push_back({70, false, ksbwriter::InnerAction{1, "walk", 5}, ksbwriter::Easing{3, std::nullopt}});
  action.timelines.push_back(timeline);
  result.action = action;
  // Two animations, each given as a name, a start index and an end index.
  result.animations = {{"idle", 0, 30}, {"walk", 31, 60}};
  return result;
}

TEST(KsbWriterTest, SameDocumentGivesSameBytesInMemoryAndOnDisk) {
  kite_test::DirectorEnder directorEnder;
  const std::vector<uint8_t> bytes = ksbwriter::write(animatedScreen());
  // Writing the same document twice must give identical bytes.
  EXPECT_EQ(ksbwriter::write(animatedScreen()), bytes);
  kite::testing_support::TempDir files;
  ASSERT_TRUE(ksbwriter::writeFile(animatedScreen(), files / "screen.ksb"));
  EXPECT_EQ(kite::testing_support::TempDir::read(files / "screen.ksb"), std::string(bytes.begin(), bytes.end()));
  // writeFile returns false, rather than creating directories, when the target's folder does not
  // exist.
  EXPECT_FALSE(ksbwriter::writeFile(animatedScreen(), files / "no/such/folder.ksb"));
}

TEST(KsbWriterTest, TimelineAndSheetListReadBack) {
  kite_test::DirectorEnder directorEnder;
  const std::vector<uint8_t> bytes = ksbwriter::write(animatedScreen());
  // verifyTimeline returns the root on success and nullptr otherwise, so ASSERT_NE stops the test
  // before any null access.
  const flatbuffers::KsbRoot* root = editor::KsbVerifier::verifyTimeline(bytes.data(), bytes.size());
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(editor::ksb::size(root->textures()), 2u);
  EXPECT_STREQ(root->textures()->Get(1)->c_str(), "b.plist");
  ASSERT_EQ(editor::ksb::size(root->animationList()), 2u);
  EXPECT_STREQ(root->animationList()->Get(1)->name()->c_str(), "walk");
  EXPECT_EQ(root->animationList()->Get(1)->startIndex(), 31);
  EXPECT_EQ(root->animationList()->Get(1)->endIndex(), 60);

  const flatbuffers::NodeAction* action = root->action();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->duration(), 120);
  EXPECT_EQ(action->speed(), 0.0f);  // not given: absent
  ASSERT_EQ(editor::ksb::size(action->timelines()), 1u);
  const flatbuffers::TimeLine* timeline = action->timelines()->Get(0);
  EXPECT_STREQ(timeline->property()->c_str(), "Position");
  EXPECT_EQ(timeline->actionTag(), 7);
  const auto* frames = timeline->frames();
  ASSERT_EQ(editor::ksb::size(frames), 8u);

  const auto* position = frames->Get(0)->positionFrame();
  ASSERT_NE(position, nullptr);
  // Each frame stores exactly one of its frame members; the others read nullptr.
  EXPECT_EQ(frames->Get(0)->floatPairFrame(), nullptr);
  EXPECT_EQ(position->value()->y(), 2.0f);
  EXPECT_EQ(position->easingData()->type(), 25);
  ASSERT_EQ(editor::ksb::size(position->easingData()->points()), 2u);
  EXPECT_EQ(position->easingData()->points()->Get(1)->x(), 0.3f);

  const auto* pair = frames->Get(1)->floatPairFrame();
  EXPECT_EQ(pair->frameIndex(), 10);
  EXPECT_FALSE(pair->tween());
  EXPECT_EQ(pair->value()->x(), 3.0f);
  // The -1 default together with a non-null, empty points vector tells "no type, empty points"
  // apart from the colour frame's absent points.
  EXPECT_EQ(pair->easingData()->type(), -1);
  ASSERT_NE(pair->easingData()->points(), nullptr);
  EXPECT_EQ(pair->easingData()->points()->size(), 0u);

  const auto* color = frames->Get(2)->colorFrame();
  EXPECT_EQ(color->value()->a(), 128);
  EXPECT_EQ(color->value()->b(), 30);
  EXPECT_EQ(color->easingData()->points(), nullptr);

  const auto* file = frames->Get(3)->fileDataFrame();
  EXPECT_STREQ(file->value()->plistFile()->c_str(), "sheet.plist");
  EXPECT_EQ(file->value()->resourceType(), 1);
  // A std::nullopt easing leaves out the easing table, so easingData reads nullptr.
  EXPECT_EQ(file->easingData(), nullptr);

  EXPECT_STREQ(frames->Get(4)->eventFrame()->value()->c_str(), "boom");
  EXPECT_EQ(frames->Get(5)->integerFrame()->value(), 300);
  EXPECT_FALSE(frames->Get(6)->booleanFrame()->value());

  const auto* inner = frames->Get(7)->innerActionFrame();
  EXPECT_EQ(inner->frameIndex(), 70);
  EXPECT_EQ(inner->innerActionType(), 1);
  EXPECT_STREQ(inner->currentAnimationName()->c_str(), "walk");
  EXPECT_EQ(inner->singleFrameIndex(), 5);
  EXPECT_EQ(inner->easingData()->type(), 3);

  // Setting speed makes the writer store the field, so 0.5 reads back instead of the 0 default.
  ksbwriter::Document paced = animatedScreen();
  paced.action->speed = 0.5f;
  const std::vector<uint8_t> pacedBytes = ksbwriter::write(paced);
  EXPECT_EQ(flatbuffers::GetRoot<flatbuffers::KsbRoot>(pacedBytes.data())->action()->speed(), 0.5f);
}

// An XML element carrying each common option a node reader converts, layout attributes included.
const char* const kNodeElement =
    R"(<AbstractNodeData Name="n" ActionTag="5" Tag="2" ZOrder="1" Alpha="200" VisibleForFrame="False"
         RotationSkewX="15" UserData="u" HorizontalEdge="RightEdge" PercentWidthEnabled="True" TopMargin="4">
       <Position X="1" Y="2" /><Scale ScaleX="2" ScaleY="1" /><AnchorPoint ScaleX="0.5" ScaleY="0.5" />
       <CColor A="255" R="1" G="2" B="3" /><Size X="10" Y="20" /><PreSize X="0.5" />
     </AbstractNodeData>)";

// Mirrors kNodeElement field by field. VisibleForFrame="False" becomes visible false,
// RotationSkewX 15 becomes RotationSkew(15, 0), UserData becomes customProperty, CColor A R G B
// becomes Color(255, 1, 2, 3), and PreSize X 0.5 becomes layout.percentWidth.
ksbwriter::CommonOptions typedEquivalent() {
  ksbwriter::CommonOptions options;
  options.name = "n";
  options.actionTag = 5;
  options.tag = 2;
  options.zOrder = 1;
  options.alpha = 200;
  options.visible = false;
  options.rotationSkew = flatbuffers::RotationSkew(15, 0);
  options.customProperty = "u";
  options.position = flatbuffers::Position(1, 2);
  options.scale = flatbuffers::Scale(2, 1);
  options.anchorPoint = flatbuffers::AnchorPoint(0.5f, 0.5f);
  options.color = flatbuffers::Color(255, 1, 2, 3);
  options.size = flatbuffers::SizeData(10, 20);
  ksbwriter::LayoutOptions layout;
  layout.horizontalEdge = "RightEdge";
  layout.percentWidthEnabled = true;
  layout.percentWidth = 0.5f;
  layout.topMargin = 4;
  options.layout = layout;
  return options;
}

// Runs the same check for a plain Node and a SingleNode. Streaming className into each assertion
// labels which iteration failed.
TEST(KsbWriterTest, ElementThroughItsReaderAndTypedOptionsGiveTheSameNode) {
  kite_test::DirectorEnder directorEnder;
  tinyxml2::XMLDocument xml;
  ASSERT_EQ(xml.Parse(kNodeElement), tinyxml2::XML_SUCCESS);
  for (const char* className : {"Node", "SingleNode"}) {
    TreeNode fromXml = node(className, "");
    fromXml.xml = xml.RootElement();
    TreeNode typed = node(className, "");
    typed.options = typedEquivalent();
    // A typed SingleNode also needs its class table, which the XML path gets from its reader.
    if (std::string(className) == "SingleNode") typed.classTable = ksbwriter::singleNodeTable();
    kite::Node* converted = ksb_test::load(document(fromXml));
    kite::Node* direct = ksb_test::load(document(typed));
    ASSERT_NE(converted, nullptr) << className;
    ASSERT_NE(direct, nullptr) << className;
    EXPECT_EQ(ksb_test::nodeState(converted), ksb_test::nodeState(direct)) << className;
    // Both TreeNodes were built with an empty name, so "n" must come from the element's Name
    // attribute.
    EXPECT_EQ(converted->getName(), "n");
  }
}

TEST(KsbWriterTest, SheetsListedByReadersJoinTheSheetList) {
  kite_test::DirectorEnder directorEnder;
  tinyxml2::XMLDocument xml;
  ASSERT_EQ(xml.Parse("<AbstractNodeData Name=\"sheeted\" />"), tinyxml2::XML_SUCCESS);
  TreeNode root = node("TestSheetListing", "");
  root.xml = xml.RootElement();
  ksbwriter::Document written = document(root);
  written.textures = {"listed.plist"};
  const std::vector<uint8_t> bytes = ksbwriter::write(written);
  const auto* textures = flatbuffers::GetRoot<flatbuffers::KsbRoot>(bytes.data())->textures();
  // The document's own textures come first and the reader's sheet is appended after them:
  // "listed.plist" at 0, "from-reader.plist" at 1.
  ASSERT_EQ(editor::ksb::size(textures), 2u);
  EXPECT_STREQ(textures->Get(0)->c_str(), "listed.plist");
  EXPECT_STREQ(textures->Get(1)->c_str(), "from-reader.plist");
  // The names belonged to that document's builder.
  EXPECT_TRUE(editor::FlatBuffersSerialize::getInstance()->_spriteSheetNames.empty());
  // A class without a reader writes no options table.
  TreeNode orphan = node("NoSuchClass", "");
  orphan.xml = xml.RootElement();
  // "NoSuchClass" has no registered reader, so the node is written with no options table.
  const std::vector<uint8_t> orphanBytes = ksbwriter::write(document(orphan));
  EXPECT_EQ(editor::ksb::optionsData(flatbuffers::GetRoot<flatbuffers::KsbRoot>(orphanBytes.data())->nodeTree()),
            nullptr);
}

}  // namespace ksb_writer_test
