// The bone and skeleton readers: the XML conversion, the table applied to a
// bone, and bones and skeletons loaded from .ksb documents.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <climits>
#include <string>

#include "KsbTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/ObjectFactory.h"
#include "editor-support/BoneNodeReader.h"
#include "editor-support/SkeletonNodeReader.h"
#include "editor-support/timeline/BoneNode.h"
#include "editor-support/timeline/SkeletonNode.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"

namespace bone_node_reader_test {

using editor::timeline::BoneNode;
using editor::timeline::SkeletonNode;

// DirectorEnder is a member, so it is built before SetUp and destroyed after TearDown; SetUp stops
// the test early without a GL context and makes sure the Director exists, and TearDown empties the
// current autorelease pool so nodes made by one test are released before the next.
class BoneNodeReaderTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);  // the markers' program
    kite::Director::getInstance();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// The options table the reader writes for an element.
class ConvertedBone {
 public:
  // Parses the XML, hands its root element to the bone reader and finishes the builder with the
  // returned offset; the buffer belongs to _builder, so pointers from options() and table() are
  // usable only while this object lives.
  explicit ConvertedBone(const std::string& xml) {
    EXPECT_EQ(_xml.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    _builder.Finish(BoneNodeReader::getInstance()->createOptionsWithFlatBuffers(_xml.RootElement(), &_builder));
  }
  const flatbuffers::BoneOptions* options() const {
    return flatbuffers::GetRoot<flatbuffers::BoneOptions>(_builder.GetBufferPointer());
  }
  // The same root as a generic table, for CheckField and for passing to the reader's node factory.
  const flatbuffers::Table* table() const { return flatbuffers::GetRoot<flatbuffers::Table>(_builder.GetBufferPointer()); }

 private:
  tinyxml2::XMLDocument _xml;
  flatbuffers::FlatBufferBuilder _builder;
};

// The factory returns the readers' singletons by class name; the skeleton reader converts to a
// bone reader pointer yet is a separate instance from the bone reader's own.
TEST_F(BoneNodeReaderTest, ReadersAreFoundByName) {
  kite::ObjectFactory* factory = kite::ObjectFactory::getInstance();
  EXPECT_EQ(factory->createObject("BoneNodeReader"), BoneNodeReader::getInstance());
  EXPECT_EQ(factory->createObject("SkeletonNodeReader"), SkeletonNodeReader::getInstance());
  EXPECT_NE(static_cast<BoneNodeReader*>(SkeletonNodeReader::getInstance()), BoneNodeReader::getInstance());
}

// Without BlendFunc the pair is 1, 771 and a lone Src keeps Dst at 771; a Length that is missing
// or not a number reads as 0 and is not stored; the marker length is the float truncated toward
// zero, so 12.75 gives 12.
TEST_F(BoneNodeReaderTest, XmlConversion) {
  const struct {
    const char* xml;
    float length;
    bool lengthStored;
    int src, dst;
    int debugLength;  // of a bone made from the table
  } cases[] = {
      {R"(<N Name="arm" Length="12.75"/>)", 12.75f, true, 1, 771, 12},
      {R"(<N Length="7"><BlendFunc Src="770"/></N>)", 7.0f, true, 770, 771, 7},
      // A later element wins, each read from the defaults.
      {R"(<N><BlendFunc Src="770" Dst="1"/><BlendFunc Dst="772"/></N>)", 0.0f, false, 1, 772, 0},
      {R"(<N Length="abc"><Other Src="5"/></N>)", 0.0f, false, 1, 771, 0},
      // Lengths past the int range saturate the marker's length.
      {R"(<N Length="1e30"/>)", 1e30f, true, 1, 771, INT_MAX},
      {R"(<N Length="-3e9"/>)", -3e9f, true, 1, 771, INT_MIN},
  };
  for (const auto& c : cases) {
    const ConvertedBone converted(c.xml);
    const flatbuffers::BoneOptions* options = converted.options();
    EXPECT_EQ(options->length(), c.length) << c.xml;
    EXPECT_EQ(converted.table()->CheckField(flatbuffers::BoneOptions::VT_LENGTH), c.lengthStored) << c.xml;
    ASSERT_NE(options->blendFunc(), nullptr) << c.xml;
    EXPECT_EQ(options->blendFunc()->src(), c.src) << c.xml;
    EXPECT_EQ(options->blendFunc()->dst(), c.dst) << c.xml;
    // Node options are written even when the element has no Name.
    EXPECT_NE(options->nodeOptions(), nullptr) << c.xml;

    auto* bone = static_cast<BoneNode*>(BoneNodeReader::getInstance()->createNodeWithFlatBuffers(converted.table()));
    ASSERT_NE(bone, nullptr) << c.xml;
    EXPECT_EQ(bone->getDebugDrawLength(), c.debugLength) << c.xml;
    // Every bone built here has marker width 20 and marker drawing off, whatever the element held.
    EXPECT_EQ(bone->getDebugDrawWidth(), 20) << c.xml;
    EXPECT_FALSE(bone->isDebugDrawEnabled()) << c.xml;
    EXPECT_EQ(bone->getBlendFunc().src, static_cast<GLenum>(c.src)) << c.xml;
    EXPECT_EQ(bone->getBlendFunc().dst, static_cast<GLenum>(c.dst)) << c.xml;
  }
  // The temporary ConvertedBone lives to the end of this full expression, so str() copies the name
  // before its buffer is freed.
  EXPECT_EQ(ConvertedBone(R"(<N Name="arm"/>)").options()->nodeOptions()->name()->str(), "arm");
}

// The entry carries a name, position (3, 4) and no blend function; setPropsWithFlatBuffers applies
// just the length, as the name and position checks show.
TEST_F(BoneNodeReaderTest, ApplyingSetsOnlyTheBonesOwnPart) {
  ksbwriter::TreeNode entry = ksb_test::node("BoneNode", "arm");
  entry.options.position = flatbuffers::Position(3, 4);
  ksbwriter::BoneTable table;
  table.length = 30;
  table.blendFunc.reset();
  entry.classTable = ksbwriter::boneTable(table);
  const ksb_test::WrittenOptions written(entry);

  BoneNode* bone = BoneNode::create();
  const kite::BlendFunc before = bone->getBlendFunc();
  BoneNodeReader::getInstance()->setPropsWithFlatBuffers(bone, written.table());
  EXPECT_EQ(bone->getDebugDrawLength(), 30.0f);
  EXPECT_EQ(bone->getBlendFunc().src, before.src) << "an absent blend function changes nothing";
  EXPECT_EQ(bone->getName(), "") << "the node part is not applied here";
  EXPECT_EQ(bone->getPosition(), kite::Vec2::ZERO);

  // A node that is not a bone, or no table, is left alone.
  kite::Node* plain = kite::Node::create();
  BoneNodeReader::getInstance()->setPropsWithFlatBuffers(plain, written.table());
  // A null table leaves the earlier length of 30 untouched.
  BoneNodeReader::getInstance()->setPropsWithFlatBuffers(bone, nullptr);
  EXPECT_EQ(bone->getDebugDrawLength(), 30.0f);

  // Without a node part only the own part is applied.
  table.withCommonOptions = false;
  entry.classTable = ksbwriter::boneTable(table);
  const ksb_test::WrittenOptions bare(entry);
  // The skeleton reader makes a SkeletonNode from a bone table alone and applies its length,
  // leaving the name empty.
  kite::Node* made = SkeletonNodeReader::getInstance()->createNodeWithFlatBuffers(bare.table());
  ASSERT_NE(dynamic_cast<SkeletonNode*>(made), nullptr);
  EXPECT_EQ(static_cast<SkeletonNode*>(made)->getDebugDrawLength(), 30.0f);
  EXPECT_EQ(made->getName(), "");
}

// A skeleton holding an arm that holds a hand: the skeleton's tag, position and skew show up in
// nodeState, the arm's 25.9 becomes a marker length of 25 by truncation, and both bones report the
// skeleton as their root.
TEST_F(BoneNodeReaderTest, ASkeletonLoadsFromKsbWithItsBones) {
  ksbwriter::TreeNode skeletonEntry = ksb_test::node("SkeletonNode", "body");
  skeletonEntry.options.actionTag = 41;
  skeletonEntry.options.position = flatbuffers::Position(10, 20);
  skeletonEntry.options.rotationSkew = flatbuffers::RotationSkew(30, 30);
  ksbwriter::BoneTable skeletonTable;
  skeletonTable.length = 44;
  skeletonTable.blendFunc = flatbuffers::BlendFunc(770, 1);
  skeletonEntry.classTable = ksbwriter::boneTable(skeletonTable);

  ksbwriter::TreeNode armEntry = ksb_test::node("BoneNode", "arm");
  armEntry.options.actionTag = 42;
  ksbwriter::BoneTable armTable;
  armTable.length = 25.9f;
  armEntry.classTable = ksbwriter::boneTable(armTable);
  ksbwriter::TreeNode handEntry = ksb_test::node("BoneNode", "hand");
  ksbwriter::BoneTable handTable;
  handTable.blendFunc.reset();
  handEntry.classTable = ksbwriter::boneTable(handTable);
  armEntry.children.push_back(handEntry);
  skeletonEntry.children.push_back(armEntry);

  // load returns the document's root, here the skeleton entry itself, so the cast checks which
  // class was made for it.
  auto* skeleton = dynamic_cast<SkeletonNode*>(ksb_test::load(ksb_test::document(skeletonEntry)));
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->getDebugDrawLength(), 44.0f);
  EXPECT_EQ(skeleton->getDebugDrawWidth(), 20.0f);
  EXPECT_EQ(skeleton->getBlendFunc().src, 770u);
  EXPECT_EQ(skeleton->getBlendFunc().dst, 1u);
  const std::string state = ksb_test::nodeState(skeleton);
  for (const char* part : {"name 'body' pos (10, 20)", "skew (30, 30)", "extension tag 41"}) {
    EXPECT_NE(state.find(part), std::string::npos) << part << " in " << state;
  }

  ASSERT_EQ(skeleton->getChildBones().size(), 1);
  BoneNode* arm = skeleton->getChildBones().at(0);
  EXPECT_EQ(arm->getName(), "arm");
  EXPECT_EQ(arm->getDebugDrawLength(), 25.0f);
  EXPECT_EQ(arm->getRootSkeleton(), skeleton);
  ASSERT_EQ(arm->getChildBones().size(), 1);
  BoneNode* hand = arm->getChildBones().at(0);
  EXPECT_EQ(hand->getDebugDrawLength(), 0.0f) << "an absent length collapses the marker";
  EXPECT_EQ(hand->getRootSkeleton(), skeleton);
}

}  // namespace bone_node_reader_test
