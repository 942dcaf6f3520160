#pragma once
// Labels over a fake font of fixed metrics, for layout tests that must not
// depend on a real font's glyphs.
//
// Every letter of the fake font is 8 x 12 points with offset (1, 2) and an
// advance of 10, so on one line letter i starts at x = 10 i + 1 and ends at
// 10 i + 9; 'W' is 60 wide with an advance of 62; '?' is missing. The pair
// "AV" kerns by -3. Lines are 16 high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Font.h"
#include "2d/FontAtlas.h"
#include "2d/Label.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/StringUtils.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "support/DirectorEnder.h"

namespace label_test_support {

class FakeFont : public kite::Font {
 public:
  kite::FontAtlas* createFontAtlas() override { return nullptr; }
  int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override {
    std::u32string letters;
    kite::StringUtils::UTF16ToCodePoints(text, letters);
    outNumLetters = static_cast<int>(letters.length());
    if (outNumLetters == 0) return nullptr;
    int* kernings = new int[outNumLetters]();
    for (int i = 1; i < outNumLetters; ++i) {
      if (letters[i - 1] == U'A' && letters[i] == U'V') kernings[i] = -3;
    }
    return kernings;
  }
};

constexpr float kLineHeight = 16.0f;

inline kite::FontLetterDefinition fakeLetter(char32_t unit, float width, int advance) {
  kite::FontLetterDefinition letter;
  letter.letterCharUTF16 = unit;
  letter.U = 0.0f;
  letter.V = 0.0f;
  letter.width = width;
  letter.height = 12.0f;
  letter.offsetX = 1.0f;
  letter.offsetY = 2.0f;
  letter.textureID = 0;
  letter.validDefinition = true;
  letter.xAdvance = advance;
  return letter;
}

// A fake-font atlas with a 4 x 4 white page; the caller holds one reference.
inline kite::FontAtlas* makeFakeAtlas() {
  auto* font = new FakeFont();
  auto* atlas = new kite::FontAtlas(*font);
  font->release();
  atlas->setLineHeight(kLineHeight);
  const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYZ 中文字体";
  for (char16_t unit : letters) atlas->addLetterDefinition(fakeLetter(unit, 8.0f, 10));
  // Above U+FFFF: a letter of plane 1 and two ideographs of plane 2.
  for (char32_t letter : std::u32string(U"\U0001F130\U00020000\U00020001")) {
    atlas->addLetterDefinition(fakeLetter(letter, 8.0f, 10));
  }
  atlas->addLetterDefinition(fakeLetter(u'W', 60.0f, 62));
  std::vector<unsigned char> pixels(4 * 4 * 4, 255);
  auto* page = new kite::Texture2D();
  EXPECT_TRUE(page->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                 kite::Texture2D::PixelFormat::RGBA8888, 4, 4, kite::Size(4, 4)));
  atlas->addTexture(page, 0);
  page->release();
  return atlas;
}

// A label that can claim the font kind its atlas came from: the fake atlas
// is installed directly, bypassing the font setters that set the kind.
class FakeFontLabel : public kite::Label {
 public:
  static FakeFontLabel* create() {
    auto* label = new FakeFontLabel();
    label->autorelease();
    return label;
  }
  void setLabelType(kite::LabelType type) { _currentLabelType = type; }
};

// Makes bitmap-font labels over one fake atlas. The atlas cache does not know the fake
// atlas, so labels never give their reference back; the fixture does.
class FakeFontLabelTest : public ::testing::Test {
 protected:
  kite_test::DirectorEnder directorEnder;
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::GL::invalidateStateCache();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    atlas = makeFakeAtlas();
  }

  void TearDown() override {
    for (kite::Label* label : labels) label->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    for (size_t i = 0; i < labels.size(); ++i) atlas->release();
    atlas->release();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
  }

  kite::Label* makeLabel(const std::string& text) {
    FakeFontLabel* label = FakeFontLabel::create();
    label->setLabelType(kite::LabelType::BMFONT);
    label->retain();
    labels.push_back(label);
    atlas->retain();
    label->setFontAtlas(atlas);
    label->setString(text);
    return label;
  }

  kite::FontAtlas* atlas = nullptr;
  std::vector<kite::Label*> labels;
};

// The UTF-8 form of a label's laid-out text.
inline std::string laidOutText(const kite::Label* label) {
  std::string utf8;
  kite::StringUtils::UTF16ToUTF8(label->getUTF16String(), utf8);
  return utf8;
}

}  // namespace label_test_support
