// The nested-file node's reader: the exported file name, the inner action
// speed and the node part.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

#include "KsbTestSupport.h"
#include "editor-support/ProjectNodeReader.h"
#include "support/DirectorEnder.h"

namespace project_node_reader_test {

// Each case converts one XML element and checks the stored file name and inner action speed. A
// .csd extension, or no extension, becomes .ksb. The speed is 1 when the attribute is absent, and
// an element without FileData stores an empty name.
TEST(ProjectNodeReaderTest, XmlConversionNamesTheExportedFileAndKeepsTheSpeed) {
  kite_test::DirectorEnder directorEnder;
  const struct {
    const char* xml;
    const char* fileName;
    float speed;
    bool speedStored;
  } cases[] = {
      {"<N><FileData Type=\"Normal\" Path=\"ui/Hud.csd\"/></N>", "ui/Hud.ksb", 1.0f, true},
      {"<N InnerActionSpeed=\"0.5\"><FileData Path=\"ui.v2/Hud.csd\"/></N>", "ui.v2/Hud.ksb", 0.5f, true},
      // A dot in a folder name is no extension.
      {"<N><FileData Path=\"ui.v2/Hud\"/></N>", "ui.v2/Hud.ksb", 1.0f, true},
      {"<N><FileData Path=\"Hud\"/></N>", "Hud.ksb", 1.0f, true},
      {"<N InnerActionSpeed=\"0\"/>", "", 0.0f, false},
  };
  for (const auto& c : cases) {
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(c.xml), tinyxml2::XML_SUCCESS) << c.xml;
    flatbuffers::FlatBufferBuilder builder;
    // Finishing with the returned offset as root is what lets GetRoot read the options table back
    // from the buffer.
    builder.Finish(editor::ProjectNodeReader::getInstance()->createOptionsWithFlatBuffers(xml.RootElement(), &builder));
    const auto* options = flatbuffers::GetRoot<flatbuffers::ProjectNodeOptions>(builder.GetBufferPointer());
    EXPECT_EQ(editor::ksb::str(options->fileName()), c.fileName) << c.xml;
    EXPECT_EQ(options->innerActionSpeed(), c.speed) << c.xml;
    // A speed equal to the field's default 0 is left out of the table.
    EXPECT_EQ(editor::ksb::asTable(options)->CheckField(flatbuffers::ProjectNodeOptions::VT_INNERACTIONSPEED), c.speedStored) << c.xml;
    // The node part is present in every case, even for the element with no FileData.
    EXPECT_NE(options->nodeOptions(), nullptr) << c.xml;
  }
}

TEST(ProjectNodeReaderTest, AppliesOnlyTheNodePartAndMakesNoNode) {
  kite_test::DirectorEnder directorEnder;
  ksbwriter::TreeNode node = ksb_test::node("ProjectNode", "nested");
  node.options.position = flatbuffers::Position(7, 8);
  ksbwriter::ProjectNodeTable table;
  table.fileName = "other.ksb";
  node.classTable = ksbwriter::projectNodeTable(table);
  const ksb_test::WrittenOptions written(node);
  editor::ProjectNodeReader* reader = editor::ProjectNodeReader::getInstance();
  // The reader builds no node of its own for a nested file. setPropsWithFlatBuffers then applies
  // only the name and position to a node made elsewhere.
  EXPECT_EQ(reader->createNodeWithFlatBuffers(written.table()), nullptr);
  kite::Node* target = kite::Node::create();
  reader->setPropsWithFlatBuffers(target, written.table());
  EXPECT_EQ(target->getName(), "nested");
  EXPECT_EQ(target->getPosition(), kite::Vec2(7, 8));
}

}  // namespace project_node_reader_test
