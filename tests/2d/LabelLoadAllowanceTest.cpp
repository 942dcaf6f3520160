// Labels inside a load: the glyph pages their atlases make, the letters of
// their text and the pixels of system-font text are drawn from the load
// while it is open, not at the first frame after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFreeType.h"
#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "2d/Sprite.h"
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

// The pages are drawn while the load is open, when the label takes its
// font, before any layout; a load left exactly the pages it needs loads
// every glyph, one pixel less refuses it with a line naming the font file
// and the budget.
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
    ASSERT_NE(label->getFontAtlas(), nullptr);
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

// An atlas whose first page a refused load cannot draw is not made: when
// the label takes its font, it falls back to the system font and the atlas
// is not cached.
TEST_F(LabelLoadAllowanceTest, AnAtlasWithoutItsFirstPageIsNotMade) {
  LoadAllowance::Scope load("layout.json");
  ASSERT_TRUE(LoadAllowance::draw(Kind::GLYPH_PIXELS, LoadAllowance::budget(Kind::GLYPH_PIXELS)));
  Label* label = Label::create();
  EXPECT_TRUE(label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 31))) << "taken when first needed";
  EXPECT_EQ(label->getFontAtlas(), nullptr);
  EXPECT_EQ(label->getLabelType(), kite::LabelType::STRING_TEXTURE);
  EXPECT_TRUE(kite::FontAtlasCache::getCachedFontAtlases().empty());
}

// Pixels of every page a load's atlases made, each outlined page counted
// twice (two bytes a pixel).
uint64_t pagePixelsCached() {
  uint64_t pixels = 0;
  for (const auto& entry : kite::FontAtlasCache::getCachedFontAtlases()) {
    const auto* font = dynamic_cast<const kite::FontFreeType*>(entry.second->getFont());
    const uint64_t weight = font != nullptr && font->getOutlineSize() > 0 ? 2 : 1;
    pixels += weight * static_cast<uint64_t>(entry.second->getPageCount()) * kPagePixels;
  }
  return pixels;
}

// A reader gives a text's font, then its size, then its outline: inside a
// load only the outlined atlas it keeps is built and drawn, however many
// labels of the font there are.
TEST_F(LabelLoadAllowanceTest, AnOutlinedLabelBuildsOnlyTheAtlasItKeeps) {
  LoadAllowance::Scope load("layout.json");
  for (int i = 0; i < 100; ++i) {
    Label* label = Label::create();
    label->setString("Hello");
    label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 20));
    label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 24));
    label->enableOutline(kite::Color4B(0, 0, 0, 255), 2);
    label->enableShadow();
  }
  ASSERT_TRUE(load.prepareNodes());
  const auto cached = kite::FontAtlasCache::getCachedFontAtlases();
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].second->getPageCount(), 1);
  EXPECT_EQ(LoadAllowance::drawn(Kind::GLYPH_PIXELS), 2 * kPagePixels);
}

// Labels measured in their plain font before the outline is given take the
// plain atlas and let it go in turn: the load holds it until it closes, so
// it is built and drawn once, as is the outlined one.
TEST_F(LabelLoadAllowanceTest, AnAtlasLetGoInsideTheLoadIsBuiltOnce) {
  {
    LoadAllowance::Scope load("layout.json");
    for (int i = 0; i < 100; ++i) {
      Label* label = Label::create();
      label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 24));
      label->setString("Hello");
      label->getContentSize();
      label->enableOutline(kite::Color4B(0, 0, 0, 255), 2);
      label->getContentSize();
    }
    ASSERT_TRUE(load.prepareNodes());
    EXPECT_EQ(kite::FontAtlasCache::getCachedFontAtlases().size(), 2u);
    EXPECT_EQ(LoadAllowance::drawn(Kind::GLYPH_PIXELS), 3 * kPagePixels);
    EXPECT_EQ(LoadAllowance::drawn(Kind::GLYPH_PIXELS), pagePixelsCached());
  }
  EXPECT_EQ(kite::FontAtlasCache::getCachedFontAtlases().size(), 1u) << "the plain atlas goes with the load";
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

// A frame draws a label's letters once for each pass: again for a shadow,
// and twice for a TrueType outline. The load draws the letters of every
// pass, whether the effect came before the text or after it; system-font
// text is one picture, its shadow counted in its pixels.
TEST_F(LabelLoadAllowanceTest, LettersAreDrawnForEveryPassThatDrawsThem) {
  kite::Texture2D* cells = texture_test_support::whiteTexture(16, 16);
  const kite::Color4B black(0, 0, 0, 255);
  const kite::Size offset(2, -2);
  struct Case {
    const char* what;
    std::function<void(Label*)> font;
    std::function<void(Label*)> effects;
    uint64_t passes;
  };
  const auto trueType = [](Label* label) { label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 12)); };
  const auto charMap = [cells](Label* label) { label->setCharMap(cells, 1, 1, 0); };
  const auto systemFont = [](Label* label) { label->setSystemFontSize(12); };
  const auto nothing = [](Label*) {};
  const auto shadow = [&](Label* label) { label->enableShadow(black, offset, 0); };
  const auto outline = [&](Label* label) { label->enableOutline(black, 2); };
  const Case cases[] = {
      {"TrueType", trueType, nothing, 1},
      {"TrueType, shadow", trueType, shadow, 2},
      {"TrueType, outline", trueType, outline, 2},
      {"TrueType, outline and shadow",
       trueType, [&](Label* label) { outline(label); shadow(label); }, 3},
      {"char map, shadow", charMap, shadow, 2},
      {"char map, outline (not drawn)", charMap, outline, 1},
      {"system font, outline and shadow", systemFont,
       [&](Label* label) { outline(label); shadow(label); }, 1},
  };
  const std::string text(10, 'a');
  for (const Case& c : cases) {
    for (const bool effectsFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (effectsFirst ? ", effects before the text" : ", text before the effects"));
      LoadAllowance::Scope load("layout.json");
      Label* label = Label::create();
      c.font(label);
      if (effectsFirst) c.effects(label);
      label->setString(text);
      if (!effectsFirst) c.effects(label);
      EXPECT_EQ(LoadAllowance::drawn(Kind::LETTERS), text.size() * c.passes);
      // Switched off and on again, the passes are not drawn twice.
      label->disableEffect();
      c.effects(label);
      EXPECT_EQ(LoadAllowance::drawn(Kind::LETTERS), text.size() * c.passes);
      EXPECT_FALSE(LoadAllowance::refused());
    }
  }
}

// System-font text inside a load is measured when its size is asked for,
// at the size it then renders at, drawing those pixels (its own shadow
// texture counted too); it is rendered once, when the load prepares it,
// drawing nothing more.
TEST_F(LabelLoadAllowanceTest, SystemFontTextIsMeasuredInTheLoadAndRenderedWhenItIsPrepared) {
  struct Case {
    const char* what;
    std::function<void(Label*)> set;
    uint64_t textures;
  };
  const Case cases[] = {
      {"plain", [](Label*) {}, 1},
      {"lines", [](Label* label) { label->setString("one\ntwo, three"); }, 1},
      {"wrapped in a box", [](Label* label) { label->setDimensions(40, 0); }, 1},
      {"fixed box", [](Label* label) { label->setDimensions(300, 120); }, 1},
      {"outlined", [](Label* label) { label->enableOutline(kite::Color4B(255, 0, 0, 255), 3); }, 1},
      {"shadow of another colour", [](Label* label) { label->enableShadow(kite::Color4B(0, 0, 255, 255)); }, 2},
  };
  const auto make = [](const Case& c) {
    Label* label = Label::createWithSystemFont("Hello there", "Sans", 24);
    c.set(label);
    return label;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Label* alone = make(c);
    alone->updateContent();
    ASSERT_NE(alone->getTextSprite(), nullptr) << "no system font renders Sans";
    const kite::Texture2D* rendered = alone->getTextSprite()->getTexture();
    const uint64_t pixels = static_cast<uint64_t>(rendered->getPixelsWide()) * rendered->getPixelsHigh();

    Label* label = nullptr;
    {
      LoadAllowance::Scope load("layout.json");
      label = make(c);
      EXPECT_EQ(label->getContentSize(), alone->getContentSize());
      EXPECT_EQ(label->getTextSprite(), nullptr) << "measured, not rendered";
      EXPECT_EQ(LoadAllowance::drawn(Kind::PIXELS), pixels * c.textures);
      ASSERT_TRUE(load.prepareNodes());
      ASSERT_NE(label->getTextSprite(), nullptr);
      EXPECT_EQ(LoadAllowance::drawn(Kind::PIXELS), pixels * c.textures);
    }
    EXPECT_EQ(label->getTextSprite()->getTexture()->getPixelsWide(), rendered->getPixelsWide());
    EXPECT_EQ(label->getTextSprite()->getTexture()->getPixelsHigh(), rendered->getPixelsHigh());
    EXPECT_EQ(label->getContentUpdateCount(), 1u);
  }
}

}  // namespace label_load_allowance_test
