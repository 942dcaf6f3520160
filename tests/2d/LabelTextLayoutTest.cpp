// Label text layout over the fake font of LabelTestSupport.h: where letters
// land, where lines break and how lines shift for alignment.
#include "2d/LabelTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "LabelTestSupport.h"

namespace label_text_layout_test {

using kite::Label;
using kite::TextHAlignment;
using kite::TextVAlignment;
using kite::Vec2;
using label_test_support::laidOutText;

class LabelTextLayoutTest : public label_test_support::FakeFontLabelTest {
 protected:
  // The valid letters' top-left corners, in text order.
  static std::vector<Vec2> letterPositions(Label* label) {
    // Reading the content size forces any pending layout, so the records are current.
    label->getContentSize();
    std::vector<Vec2> positions;
    for (int i = 0; i < label->getLetterCount(); ++i) {
      const Label::LetterRecord& record = label->getLetterRecords()[i];
      // Missing letters keep a record without a valid definition; skipping them leaves only drawn
      // letters.
      if (record.definition.validDefinition) positions.push_back(record.position);
    }
    return positions;
  }
};

TEST_F(LabelTextLayoutTest, PlacesLettersWithAdvancesKerningAndLines) {
  struct Case {
    const char* text;
    std::vector<Vec2> positions;
    kite::Size contentSize;
  };
  // "AVA": 'V' is at 10 − 3 + 1 = 8 from kerning, the last 'A' at 17 + 1 = 18 and ends at 26. The
  // top of a letter is the line top less its y offset, 16 − 2 = 14. An empty line is still 16
  // high, so "a\n\nb" is 48 high.
  const Case cases[] = {
      {"AVA", {Vec2(1, 14), Vec2(8, 14), Vec2(18, 14)}, kite::Size(26, 16)},
      {"ab\ncd", {Vec2(1, 30), Vec2(11, 30), Vec2(1, 14), Vec2(11, 14)}, kite::Size(19, 32)},
      // A missing letter keeps a record but does not move the pen.
      {"a?b", {Vec2(1, 14), Vec2(11, 14)}, kite::Size(19, 16)},
      {"a\n\nb", {Vec2(1, 46), Vec2(1, 14)}, kite::Size(9, 48)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* label = makeLabel(c.text);
    EXPECT_EQ(letterPositions(label), c.positions);
    EXPECT_EQ(label->getContentSize(), c.contentSize);
  }
}

TEST_F(LabelTextLayoutTest, PixelMetricsBecomePointsAtTheContentScaleFactor) {
  // At factor 2 the pixel metrics are halved: 'a' sits at 0.5, 'b' at 5 + 0.5, tops at 8 − 1 = 7,
  // and the width is 5.5 + 8 = 13.5 because letters stay 8 points wide.
  kite::Director::getInstance()->setContentScaleFactor(2.0f);
  // Advances, offsets and line heights are pixels; letter sizes are points.
  Label* label = makeLabel("ab");
  EXPECT_EQ(letterPositions(label), (std::vector<Vec2>{Vec2(0.5f, 7), Vec2(5.5f, 7)}));
  EXPECT_EQ(label->getContentSize(), kite::Size(13.5f, 8));
  // A box of 10 points is 20 pixels: one 16-pixel line fits.
  label->setString("a\nb");
  label->setDimensions(0, 10);
  // With the box 10 points high, the one line that fits has its top at 10 − 1 = 9.
  EXPECT_EQ(letterPositions(label), (std::vector<Vec2>{Vec2(0.5f, 9)}));
  EXPECT_EQ(label->getContentSize().height, 10);
}

TEST_F(LabelTextLayoutTest, EmptyTextPlacesNothing) {
  Label* label = makeLabel("ab");
  label->getContentSize();
  // Two records before the text is emptied, to show that the rebuild clears them.
  ASSERT_EQ(label->getLetterCount(), 2);
  label->setString("");
  label->updateContent();
  EXPECT_EQ(label->getContentSize(), kite::Size::ZERO);
  // Called directly, the layout leaves the size alone.
  label->setContentSize(kite::Size(5, 5));
  // On empty text the layout returns false and clears the records; only the label's own rebuild
  // sets the size to zero.
  EXPECT_FALSE(kite::LabelTextLayout::placeLetters(label));
  EXPECT_EQ(label->getLetterCount(), 0);
  EXPECT_EQ(label->getContentSize(), kite::Size(5, 5));
}

TEST_F(LabelTextLayoutTest, CountsLines) {
  struct Case {
    const char* text;
    int lines;
  };
  // A trailing line feed adds no line ("a\nb\n" is 2), one alone makes one line, and a blank line
  // in the middle counts.
  const Case cases[] = {{"", 0}, {"a", 1}, {"a\nb\n", 2}, {"\n", 1}, {"a\n\nb", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* label = makeLabel(c.text);
    label->updateContent();
    EXPECT_EQ(label->getStringNumLines(), c.lines);
  }
}

TEST_F(LabelTextLayoutTest, BoxHeightPlacesTheFirstLineAndCutsLinesThatDoNotFit) {
  struct Case {
    TextVAlignment alignment;
    float firstLineTop;
  };
  // Three lines of 16 in a box of 40: two fit (32 high).
  const Case cases[] = {{TextVAlignment::TOP, 38}, {TextVAlignment::CENTER, 34}, {TextVAlignment::BOTTOM, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    Label* label = makeLabel("a\nb\nc");
    label->setDimensions(0, 40);
    label->setAlignment(TextHAlignment::LEFT, c.alignment);
    const std::vector<Vec2> positions = letterPositions(label);
    ASSERT_EQ(positions.size(), 2u) << "the third line gets no record";
    EXPECT_EQ(positions[0].y, c.firstLineTop);
    EXPECT_EQ(positions[1].y, c.firstLineTop - 16);
    // The records are 'a', a line feed, 'b' and a line feed; 'c' on the third line gets none.
    EXPECT_EQ(label->getLetterCount(), 4);
    EXPECT_EQ(label->getContentSize().height, 40);
  }

  // Wrapping afterwards drops the cut line from the text.
  Label* label = makeLabel("abcd\ne\nf");
  label->setDimensions(25, 40);
  label->getContentSize();
  EXPECT_EQ(laidOutText(label), "abcd\n\ne\n");
}

TEST_F(LabelTextLayoutTest, WrapsAtTheMaximalLineWidth) {
  struct Case {
    const char* name;
    const char* text;
    float width;
    bool anywhere;
    const char* wrapped;
  };
  // At width 30 'c' would end at 39, so "ab cd" breaks after the space. In anywhere mode "abcdef"
  // breaks after 'c', which ends at 29. 'W' is 60 wide, so it fits no width and stands alone. At
  // width 12 the second astral letter would end at 19, and at 25 the third ideograph would end at
  // 29.
  const Case cases[] = {
      {"fits: no wrap", "ab cd", 50, false, "ab cd"},
      {"space before the break stays", "ab cd", 30, false, "ab \ncd"},
      {"spaces before a line feed go", "ab \ncd ef", 30, false, "ab\ncd \nef"},
      {"a long word stays whole", "abcdefg hi", 30, false, "abcdefg\n hi"},
      {"each CJK unit is a word", "中文字体", 30, false, "中文字\n体"},
      {"CJK after a Latin word", "ab中文", 20, false, "ab\n中文"},
      {"anywhere: letters until the width", "abcdef", 30, true, "abc\ndef"},
      {"anywhere: a wide letter stays alone", "aWb", 30, true, "a\nW\nb"},
      {"a missing first letter is dropped", "?ab cd", 30, false, "ab \ncd"},
      {"anywhere: a letter above U+FFFF is one", "\U0001F130\U0001F130\U0001F130", 12, true,
       "\U0001F130\n\U0001F130\n\U0001F130"},
      {"ideographs above U+FFFF break as CJK", "\U00020000\U00020001\U00020000", 25, false,
       "\U00020000\U00020001\n\U00020000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label* label = makeLabel(c.text);
    label->setLineBreakWithoutSpace(c.anywhere);
    label->setDimensions(c.width, 0);
    label->getContentSize();
    EXPECT_EQ(laidOutText(label), c.wrapped);
    // Line feeds go only into the laid-out UTF-16 text; getString still returns the text as set.
    EXPECT_EQ(label->getString(), c.text) << "the text as set stays";
  }
}

TEST_F(LabelTextLayoutTest, WrappedLinesStartAtTheLeft) {
  Label* label = makeLabel("ab cd");
  label->setDimensions(30, 0);
  // The space at x 21 gets a drawn record because the fake atlas defines a space.
  EXPECT_EQ(letterPositions(label), (std::vector<Vec2>{Vec2(1, 30), Vec2(11, 30), Vec2(21, 30), Vec2(1, 14),
                                                       Vec2(11, 14)}));
  EXPECT_EQ(label->getStringNumLines(), 2);
  // The widest line ends at 29 but the content takes the box width of 30.
  EXPECT_EQ(label->getContentSize(), kite::Size(30, 32)) << "widened to the box";

  // A wider box lays out the text as set, without the inserted line feed.
  label->setDimensions(100, 0);
  label->getContentSize();
  EXPECT_EQ(laidOutText(label), "ab cd");
  EXPECT_EQ(label->getStringNumLines(), 1);
}

TEST_F(LabelTextLayoutTest, AlignsLinesHorizontally) {
  struct Case {
    TextHAlignment alignment;
    float boxWidth;
    float firstLineX;   // "ab": right edge 19
    float secondLineX;  // "abcd": right edge 39
  };
  // With no box the widest line ends at 39: CENTER shifts "ab" by (39 − 19) / 2 = 10 and RIGHT by
  // 20. In a box of 60, CENTER shifts it by 20.5 and "abcd" by 10.5, while RIGHT shifts them by 41
  // and 21.
  const Case cases[] = {
      {TextHAlignment::LEFT, 0, 1, 1},       {TextHAlignment::CENTER, 0, 11, 1},
      {TextHAlignment::RIGHT, 0, 21, 1},     {TextHAlignment::LEFT, 60, 1, 1},
      {TextHAlignment::CENTER, 60, 21.5f, 11.5f}, {TextHAlignment::RIGHT, 60, 42, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.alignment) << " in " << c.boxWidth);
    Label* label = makeLabel("ab\nabcd");
    label->setAlignment(c.alignment, TextVAlignment::TOP);
    label->setDimensions(c.boxWidth, 0);
    const std::vector<Vec2> positions = letterPositions(label);
    ASSERT_EQ(positions.size(), 6u);
    EXPECT_FLOAT_EQ(positions[0].x, c.firstLineX);
    EXPECT_FLOAT_EQ(positions[1].x, c.firstLineX + 10);
    EXPECT_FLOAT_EQ(positions[2].x, c.secondLineX);
  }
}

// A character above U+FFFF is one letter: one record, one advance and one
// index. The letters after it keep their places, the length and getLetter
// count it once, a line ending in it shifts by it, and no letter is
// reported missing.
TEST_F(LabelTextLayoutTest, ACharacterAboveFFFFIsOneLetter) {
  testing::internal::CaptureStdout();
  // The letters are 'a', U+1F130, 'b', a line feed and an ideograph at indices 0 to 4; right
  // alignment shifts the second line by 29 − 9 = 20, putting it at 21.
  Label* label = makeLabel("a\U0001F130b\n\U00020000");
  label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
  const std::vector<Vec2> positions = letterPositions(label);
  kite::Sprite* astral = label->getLetter(1);
  kite::Sprite* ideograph = label->getLetter(4);
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_EQ(positions, (std::vector<Vec2>{Vec2(1, 30), Vec2(11, 30), Vec2(21, 30), Vec2(21, 14)}));
  EXPECT_EQ(label->getStringLength(), 5);
  EXPECT_EQ(label->getLetterCount(), 5);
  ASSERT_NE(astral, nullptr);
  // The astral letter's record is at (11, 30), so its centre is (11 + 4, 30 − 6).
  EXPECT_EQ(astral->getPosition(), Vec2(15, 24));
  ASSERT_NE(ideograph, nullptr);
  // The ideograph's record is at (21, 14), so its centre is (21 + 4, 14 − 6).
  EXPECT_EQ(ideograph->getPosition(), Vec2(25, 8));
  EXPECT_EQ(label->getLetter(5), nullptr);
  // Every letter above U+FFFF is defined in the fake atlas, so none may be reported missing.
  EXPECT_EQ(logged.find("can't find letter definition"), std::string::npos) << logged;
}

}  // namespace label_text_layout_test
