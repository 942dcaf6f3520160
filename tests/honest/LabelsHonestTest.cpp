// Labels as games ship them, written as the scene editor writes them: a
// menu screen of hundreds of outlined and shadowed texts in several fonts
// and sizes, and long Chinese dialogues, outlined and shadowed, in a
// TrueType file and in the system font. Each loads through the scene
// loader, alone in a layout of its own and together with the others in one
// layout, and again made in code inside a load of its own; each loads whole,
// with no line, the heap at its peak within about twice what the load takes
// today, and draws its first frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "LoadPeak.h"
#include "base/LoadAllowance.h"
#include "editor-support/KsbTestSupport.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"
#include "ui/Text.h"
#include "2d/ChineseProse.h"

namespace labels_honest_test {

using kite::LoadAllowance;

const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
// The family fontconfig gives the installed Chinese face.
const char* const kSystemChinese = "WenQuanYi Zen Hei";

// One text of a layout, with what the editor stores of its effects.
struct TextSpec {
  std::string text;
  std::string font;  // a font file, or a system font family
  int size = 20;
  int outline = 0;
  bool shadow = false;
  int areaWidth = 0;  // a dialogue box wraps its lines
  int areaHeight = 0;
};

ksbwriter::TreeNode textNode(const TextSpec& spec, int index) {
  ksbwriter::TextTable table;
  table.text = spec.text;
  table.fontName = spec.font;
  table.fontSize = spec.size;
  table.outlineEnabled = spec.outline > 0;
  table.outlineSize = spec.outline;
  table.outlineColor = flatbuffers::Color(255, 20, 20, 20);
  table.shadowEnabled = spec.shadow;
  table.shadowColor = flatbuffers::Color(160, 0, 0, 0);
  if (spec.areaWidth > 0) {
    table.isCustomSize = true;
    table.areaWidth = spec.areaWidth;
    table.areaHeight = spec.areaHeight;
  }
  ksbwriter::TreeNode node = ksb_test::node("Text", "text" + std::to_string(index));
  node.options.position = flatbuffers::Position(static_cast<float>(index % 8 * 40), static_cast<float>(index % 24 * 10));
  if (spec.areaWidth > 0) {
    node.options.size = flatbuffers::SizeData(static_cast<float>(spec.areaWidth), static_cast<float>(spec.areaHeight));
  }
  node.classTable = ksbwriter::textTable(table);
  return node;
}

// The words of a game's menus, shop and score screens.
const char* const kMenuWords[] = {"Hello",       "Start game", "Options",   "Continue", "Level 12",
                                  "Score: 12345", "Best 98765", "Shop",      "Coins x 250", "Settings",
                                  "Sound: on",   "Music: off", "Quit",      "Back",     "Play again",
                                  "Stage clear!", "Time 03:41", "Lives x 3", "Unlocked", "Next"};

// 300 texts: three faces, four sizes, each size with its own outline, half
// of them shadowed.
std::vector<TextSpec> menuScreen() {
  const char* const fonts[] = {font_test_support::kDejaVuSans, kDejaVuSansBold, kDejaVuSerif};
  const int sizes[] = {18, 24, 32, 48};
  const int outlines[] = {1, 2, 2, 3};
  std::vector<TextSpec> texts;
  for (int i = 0; i < 300; ++i) {
    TextSpec spec;
    spec.text = kMenuWords[i % 20];
    spec.font = fonts[i % 3];
    spec.size = sizes[i / 3 % 4];
    spec.outline = outlines[i / 3 % 4];
    spec.shadow = i % 2 == 0;
    texts.push_back(spec);
  }
  return texts;
}

// 100 texts of "Hello" in one face and size, 2 px outline.
std::vector<TextSpec> helloScreen() {
  TextSpec spec;
  spec.text = "Hello";
  spec.font = font_test_support::kDejaVuSans;
  spec.size = 24;
  spec.outline = 2;
  return std::vector<TextSpec>(100, spec);
}

// A dialogue of `lines` boxes of `perLine` characters, outlined and
// shadowed, each box wrapping its text: prose, or characters each met once.
std::vector<TextSpec> dialogue(const std::string& font, int size, int outline, int lines, int perLine,
                               bool distinct = false) {
  std::vector<TextSpec> texts;
  for (int i = 0; i < lines; ++i) {
    TextSpec spec;
    spec.text = distinct ? kite_test::distinctChinese(perLine, i * perLine)
                         : kite_test::chineseProse(perLine, static_cast<uint32_t>(i + 1));
    spec.font = font;
    spec.size = size;
    spec.outline = outline;
    spec.shadow = true;
    spec.areaWidth = 20 * size;
    spec.areaHeight = 4 * (size + 2 * outline + 4);
    texts.push_back(spec);
  }
  return texts;
}

struct Content {
  const char* what;
  std::vector<TextSpec> texts;
  // The peaks allowed, in MiB: in a layout, made in code.
  uint64_t layoutPeakMiB;
  uint64_t codePeakMiB;
};

// The system-font dialogue's 3,000 characters are all distinct, each a
// glyph its rasteriser loads and strokes, at what stroking costs
// (GlyphCache::strokeCost); the same at 20, 28 and 36 px together would
// take 4 s and is refused (TextRasterizerTest).
std::vector<Content> contents() {
  return {{"a menu screen of 300 outlined texts in 3 faces and 4 sizes", menuScreen(), 89, 102},
          {"100 outlined Hello", helloScreen(), 7, 8},
          {"a dialogue of 3,000 characters in a TrueType file", dialogue(font_test_support::kZenHei, 24, 2, 100, 30),
           50, 58},
          {"a dialogue of 3,000 distinct characters in the system font",
           dialogue(kSystemChinese, 24, 2, 100, 30, true), 100, 55}};
}

std::vector<uint8_t> layout(const std::vector<const Content*>& parts) {
  ksbwriter::TreeNode root = ksb_test::node("Node", "screen");
  int index = 0;
  for (const Content* part : parts) {
    for (const TextSpec& spec : part->texts) root.children.push_back(textNode(spec, index++));
  }
  return ksbwriter::write(ksb_test::document(root));
}

class LabelsHonestTest : public kite_test::ScenePictureTest {
 protected:
  LabelsHonestTest() : ScenePictureTest(320, 240) {}

  // Loads the layout file into the running scene: no line, nothing
  // refused, the peak within `maxPeakMiB`, every text with its letters;
  // then draws two frames.
  void loadAndShow(const std::vector<const Content*>& parts, uint64_t maxPeakMiB) {
    const std::vector<uint8_t> bytes = layout(parts);
    const std::string path = dir.write("screen.ksb", std::string(bytes.begin(), bytes.end()));
    testing::internal::CaptureStdout();
    const honest::LoadPeak peak;
    kite::Node* root = kite::SceneLoader::getInstance()->createNode(path);
    honest::expectPeakWithin(peak.bytes(), maxPeakMiB, "in a layout");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "");
    ASSERT_NE(root, nullptr);
    size_t expected = 0;
    for (const Content* part : parts) expected += part->texts.size();
    ASSERT_EQ(root->getChildrenCount(), expected);
    for (kite::Node* child : root->getChildren()) expectShown(static_cast<kite::ui::Text*>(child));
    scene->addChild(root);
    renderFrame();
    renderFrame();
    scene->removeChild(root);
  }

  static void expectShown(kite::ui::Text* text) {
    auto* label = static_cast<kite::Label*>(text->getVirtualRenderer());
    EXPECT_FALSE(label->isTextRefused()) << text->getString();
    EXPECT_GT(label->getContentSize().width, 0.0f) << text->getString();
  }

  kite::testing_support::TempDir dir;
};

TEST_F(LabelsHonestTest, EachLoadsAloneInALayout) {
  for (const Content& content : contents()) {
    SCOPED_TRACE(content.what);
    loadAndShow({&content}, content.layoutPeakMiB);
  }
}

TEST_F(LabelsHonestTest, AllLoadTogetherInOneLayout) {
  const std::vector<Content> all = contents();
  std::vector<const Content*> parts;
  for (const Content& content : all) parts.push_back(&content);
  loadAndShow(parts, 209);
}

// The same texts made in code, as a game's own screen code makes them, each
// screen inside a load of its own.
TEST_F(LabelsHonestTest, EachLoadsMadeInCode) {
  for (const Content& content : contents()) {
    SCOPED_TRACE(content.what);
    kite::Node* root = kite::Node::create();
    testing::internal::CaptureStdout();
    const honest::LoadPeak peak;
    {
      LoadAllowance::Scope load(content.what);
      for (const TextSpec& spec : content.texts) {
        kite::ui::Text* text = kite::ui::Text::create(spec.text, spec.font, spec.size);
        if (spec.areaWidth > 0) text->setTextAreaSize(kite::Size(spec.areaWidth, spec.areaHeight));
        if (spec.outline > 0) text->enableOutline(kite::Color4B(20, 20, 20, 255), spec.outline);
        if (spec.shadow) text->enableShadow(kite::Color4B(0, 0, 0, 160), kite::Size(2, -2), 0);
        root->addChild(text);
      }
      EXPECT_TRUE(load.prepareNodes());
    }
    honest::expectPeakWithin(peak.bytes(), content.codePeakMiB, "made in code");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (kite::Node* child : root->getChildren()) expectShown(static_cast<kite::ui::Text*>(child));
    scene->addChild(root);
    renderFrame();
    scene->removeChild(root);
  }
}

}  // namespace labels_honest_test
