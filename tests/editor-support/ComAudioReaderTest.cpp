// The sound node's reader: its XML conversion, the component it makes, and
// a "SimpleAudio" entry through the loader.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <optional>
#include <string>
#include <utility>

#include "KsbTestSupport.h"
#include "editor-support/ComAudio.h"
#include "editor-support/ComAudioReader.h"
#include "support/DirectorEnder.h"

namespace com_audio_reader_test {

// The options table the reader writes for an element.
class ConvertedAudio {
 public:
  // Parses the XML and passes its root element to the reader, which writes an options table into
  // `_builder`. Finishing the builder makes that table the buffer's root, so `options()` can read
  // it.
  explicit ConvertedAudio(const std::string& xml) {
    EXPECT_EQ(_xml.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    _builder.Finish(editor::ComAudioReader::getInstance()->createOptionsWithFlatBuffers(_xml.RootElement(), &_builder));
  }
  // The returned pointer points into `_builder`'s bytes, so it is valid only while this object
  // lives.
  const flatbuffers::ComAudioOptions* options() const {
    return flatbuffers::GetRoot<flatbuffers::ComAudioOptions>(_builder.GetBufferPointer());
  }

 private:
  // Owns the parsed element tree that the reader walks while converting.
  tinyxml2::XMLDocument _xml;
  flatbuffers::FlatBufferBuilder _builder;
};

// The volume is truncated toward zero, so "0.5" becomes 0 and "-2.9" becomes -2. The loop flag is
// set only by the exact text "True", since "true" leaves it false. The enabled flag is never set
// from XML.
TEST(ComAudioReaderTest, XmlConversion) {
  kite_test::DirectorEnder directorEnder;
  const struct {
    const char* xml;
    int volume;
    bool loop;
    const char* name;
    const char* path;
  } cases[] = {
      {"<N Volume=\"0.5\"/>", 0, false, "", ""},
      {"<N Volume=\"80\" Loop=\"True\" Name=\"bgm\"/>", 80, true, "bgm", ""},
      {"<N Volume=\"-2.9\" Loop=\"true\"/>", -2, false, "", ""},
      // Out of range saturates rather than overflowing the conversion.
      {"<N Volume=\"1e30\"/>", 2147483647, false, "", ""},
      {"<N Volume=\"nan\"/>", 0, false, "", ""},
      {"<N><FileData Type=\"MarkedSubImage\" Path=\"s.ogg\" Plist=\"p\"/></N>", 0, false, "", "s.ogg"},
  };
  // Each case converts its own XML into a fresh buffer, so no case sees another's table.
  for (const auto& c : cases) {
    const ConvertedAudio converted(c.xml);
    const auto* options = converted.options();
    EXPECT_EQ(options->volume(), c.volume) << c.xml;
    EXPECT_EQ(options->loop(), c.loop) << c.xml;
    EXPECT_FALSE(options->enabled()) << c.xml;
    EXPECT_EQ(editor::ksb::str(options->name()), c.name) << c.xml;
    // A file table is written even when the element has no FileData child; its path is then empty.
    ASSERT_NE(options->fileNameData(), nullptr) << c.xml;
    EXPECT_EQ(editor::ksb::str(options->fileNameData()->path()), c.path) << c.xml;
    // "Type" is never read: the sound is a plain file.
    EXPECT_EQ(options->fileNameData()->resourceType(), 0) << c.xml;
    // Node options are present even for a bare element with only a volume.
    EXPECT_NE(options->nodeOptions(), nullptr) << c.xml;
  }
}

// Only a resource of type 0 gives the component its file. A sprite-frame resource (type 1) and a
// missing resource table both leave the file empty. Loop and name are copied in every case; volume
// and enabled are written but not checked here.
TEST(ComAudioReaderTest, TheComponentTakesFileLoopAndNameOnly) {
  kite_test::DirectorEnder directorEnder;
  const struct {
    const char* what;
    std::optional<ksbwriter::Resource> sound;
    const char* file;
  } cases[] = {
      {"plain file", ksbwriter::Resource{"s.ogg", "", 0}, "s.ogg"},
      {"sprite-frame type", ksbwriter::Resource{"s.ogg", "p", 1}, ""},
      {"no resource table", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ksbwriter::TreeNode node = ksb_test::node("SimpleAudio", "n");
    ksbwriter::ComAudioTable table;
    table.fileNameData = c.sound;
    table.loop = true;
    table.name = "fx";
    table.volume = 50;
    table.enabled = true;
    // The writer's audio table becomes the node's class table, which `WrittenOptions` serialises
    // for the reader.
    node.classTable = ksbwriter::comAudioTable(table);
    const ksb_test::WrittenOptions written(node);
    editor::ComAudio* audio = editor::ComAudioReader::getInstance()->createComAudioWithFlatBuffers(written.table());
    ASSERT_NE(audio, nullptr) << c.what;
    EXPECT_EQ(audio->getFile(), c.file) << c.what;
    EXPECT_TRUE(audio->isLoop()) << c.what;
    EXPECT_EQ(audio->getName(), "fx") << c.what;
  }
}

// The loader turns a "SimpleAudio" entry into a plain node carrying the component. The common
// options give the node its name and position, and the tree's children become the node's children.
TEST(ComAudioReaderTest, ASimpleAudioEntryLoadsAsANodeWithItsComponent) {
  kite_test::DirectorEnder directorEnder;
  ksbwriter::TreeNode audio = ksb_test::node("SimpleAudio", "sound");
  ksbwriter::ComAudioTable table;
  table.name = "music";
  table.fileNameData = ksbwriter::Resource{"theme.ogg", "", 0};
  audio.classTable = ksbwriter::comAudioTable(table);
  audio.options.position = flatbuffers::Position(5, 6);
  audio.children.push_back(ksb_test::node("Node", "child"));
  kite::Node* loaded = ksb_test::load(ksb_test::document(audio));
  ASSERT_NE(loaded, nullptr);
  // The component is looked up by the name from its table, "music", not by the component's default
  // name.
  auto* component = dynamic_cast<editor::ComAudio*>(loaded->getComponent("music"));
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->getFile(), "theme.ogg");
  EXPECT_EQ(loaded->getName(), "sound");
  EXPECT_EQ(loaded->getPosition(), kite::Vec2(5, 6));
  ASSERT_EQ(loaded->getChildrenCount(), 1);
  EXPECT_EQ(loaded->getChildren().at(0)->getName(), "child");
}

}  // namespace com_audio_reader_test
