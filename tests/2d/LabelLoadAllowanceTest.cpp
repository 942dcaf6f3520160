// Labels inside a load: the glyph pages their atlases make and the letters
// of their text are drawn from the load while it is open, not at the first
// frame after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureTestSupport.h"

namespace label_load_allowance_test {

using font_test_support::FontTest;
using font_test_support::kDejaVuSans;
using kite::Label;
using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;

const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr uint64_t kPagePixels = uint64_t{kite::FontAtlas::kPageSize} * kite::FontAtlas::kPageSize;

// A TrueType label of the alphabet at a size whose lines are taller than
// half a page, so every line of glyphs takes a page of its own.
Label* alphabetLabel(int size) {
  Label* label = Label::create();
  label->setTTFConfig(kite::TTFConfig(kDejaVuSans, size));
  label->setString(kAlphabet);
  return label;
}

class LabelLoadAllowanceTest : public FontTest {};

// The pages are drawn while the load is open, before any layout; a load
// left exactly the pages it needs loads every glyph, one pixel less refuses
// it with a line naming the font file and the budget.
TEST_F(LabelLoadAllowanceTest, GlyphPagesAreDrawnInsideTheLoadUpToTheBudget) {
  uint64_t pages = 0;
  {
    LoadAllowance::Scope load("layout.json");
    Label* label = alphabetLabel(300);
    ASSERT_NE(label->getFontAtlas(), nullptr);
    EXPECT_TRUE(label->isContentDirty()) << "no layout yet";
    pages = static_cast<uint64_t>(label->getFontAtlas()->getPageCount());
    EXPECT_GT(pages, 10u);
    EXPECT_EQ(LoadAllowance::drawn(Kind::GLYPH_PIXELS), pages * kPagePixels);
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  const uint64_t budget = LoadAllowance::budget(Kind::GLYPH_PIXELS);
  {
    LoadAllowance::Scope load("layout.json");
    ASSERT_TRUE(LoadAllowance::draw(Kind::GLYPH_PIXELS, budget - pages * kPagePixels));
    Label* label = alphabetLabel(300);
    EXPECT_FALSE(LoadAllowance::refused());
    EXPECT_EQ(LoadAllowance::remaining(Kind::GLYPH_PIXELS), 0u);
    kite::FontLetterDefinition letter;
    for (const char* c = kAlphabet; *c != '\0'; ++c) {
      EXPECT_TRUE(label->getFontAtlas()->getLetterDefinitionForChar(static_cast<char16_t>(*c), letter)) << *c;
    }
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  {
    LoadAllowance::Scope load("layout.json");
    ASSERT_TRUE(LoadAllowance::draw(Kind::GLYPH_PIXELS, budget - pages * kPagePixels + 1));
    testing::internal::CaptureStdout();
    Label* label = alphabetLabel(300);
    // The refused load's label lays out nothing: no line for each glyph
    // it could not prepare.
    label->getContentSize();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(LoadAllowance::refused());
    EXPECT_EQ(log, "LoadAllowance: layout.json refused: " + std::string(kDejaVuSans) + " passes the load's budget of " +
                       std::to_string(budget) + " glyph pixels\n");
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// An atlas whose first page a refused load cannot draw is not made: the
// label falls back to the system font and the atlas is not cached.
TEST_F(LabelLoadAllowanceTest, AnAtlasWithoutItsFirstPageIsNotMade) {
  LoadAllowance::Scope load("layout.json");
  ASSERT_TRUE(LoadAllowance::draw(Kind::GLYPH_PIXELS, LoadAllowance::budget(Kind::GLYPH_PIXELS)));
  Label* label = Label::create();
  EXPECT_FALSE(label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 31)));
  EXPECT_EQ(label->getFontAtlas(), nullptr);
  EXPECT_EQ(label->getLabelType(), kite::LabelType::STRING_TEXTURE);
}

// Letters of text set inside a load share one budget over every label of
// the load, both kinds of label alike. At the budget the text is taken; one
// more letter refuses the load with a line, and that label keeps its text.
TEST_F(LabelLoadAllowanceTest, LettersOfEveryLabelShareTheLoadsBudget) {
  const uint64_t budget = LoadAllowance::budget(Kind::LETTERS);
  const std::string half(budget / 2, 'x');
  kite::Texture2D* cells = texture_test_support::whiteTexture(16, 16);
  struct Case {
    const char* what;
    std::function<kite::LabelProtocol*()> make;
  };
  const Case cases[] = {
      {"label", [] { return static_cast<kite::LabelProtocol*>(Label::create()); }},
      {"char map",
       [cells] {
         kite::LabelAtlas* label = kite::LabelAtlas::create();
         label->initWithString("", cells, 1, 1, 0);
         return static_cast<kite::LabelProtocol*>(label);
       }},
  };
  for (const Case& c : cases) {
    LoadAllowance::Scope load("layout.json");
    kite::LabelProtocol* first = c.make();
    kite::LabelProtocol* second = c.make();
    first->setString(half);
    second->setString(half);
    EXPECT_EQ(first->getString().size(), half.size()) << c.what;
    EXPECT_EQ(second->getString().size(), half.size()) << c.what;
    EXPECT_FALSE(LoadAllowance::refused()) << c.what;

    kite::LabelProtocol* third = c.make();
    testing::internal::CaptureStdout();
    third->setString("a");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(third->getString(), "") << c.what;
    EXPECT_NE(log.find("layout.json refused: layout.json passes the load's budget of " + std::to_string(budget) +
                       " letters"),
              std::string::npos)
        << c.what << ": " << log;
  }
  // Outside a load, text is not counted.
  Label* loose = Label::create();
  loose->setString(std::string(budget + 1, 'y'));
  EXPECT_EQ(loose->getString().size(), budget + 1);
}

}  // namespace label_load_allowance_test
