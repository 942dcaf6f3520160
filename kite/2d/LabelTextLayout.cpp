/*
 * Turns a label's UTF-32 text into positioned letter records and then reshapes it. placeLetters
 * moves a pen in pixels from the top of the content area, asks the font atlas for each letter's
 * definition and records one position per letter, with a placeholder for each line feed, so record
 * indices match text indices. It then sets the content size from the widest right edge and the
 * height. wrapLines reads those records' right edges to choose break points, replaces the label's
 * text with the wrapped version and recomputes its line count and kernings. alignLines relies on
 * the same index match to shift whole lines against the content width.
 */
#include "2d/LabelTextLayout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "2d/FontAtlas.h"
#include "2d/Label.h"
#include "2d/MissingLetters.h"
#include "base/Director.h"
#include "base/StringUtils.h"

namespace kite {
namespace label_text_layout_detail {

// Room for the separators waiting to join a line.
constexpr size_t kRunCapacity = 25;

// No character above U+FFFF is a space.
bool isSpace(char32_t letter) { return letter <= 0xFFFF && StringUtils::isUnicodeSpace(static_cast<char16_t>(letter)); }

// Above U+FFFF, the ideographs of planes 2 and 3 break as CJK text does.
bool isCJK(char32_t letter) {
  // Up to U+FFFF the 16-bit helper decides; above it only the range U+20000 to U+3FFFF counts, so
  // U+20000 is CJK and U+10000 is not.
  return letter <= 0xFFFF ? StringUtils::isCJKUnicode(static_cast<char16_t>(letter))
                          : letter >= 0x20000 && letter <= 0x3FFFF;
}

// Each CJK character is a separator of its own, so a line may break between any two of them.
bool endsWord(char32_t letter) { return letter == U'\n' || isSpace(letter) || isCJK(letter); }

// Runs before a line feed is written, so pending spaces are dropped rather than left at the end of
// the line.
void trimTrailingSpaces(std::u32string& letters) {
  while (!letters.empty() && isSpace(letters.back())) letters.pop_back();
}

}  // namespace label_text_layout_detail

bool LabelTextLayout::placeLetters(Label* label) {
  // Reset before the empty check so an empty text leaves no earlier records counted.
  label->_letterCount = 0;
  const std::u32string& text = label->_textLetters;
  const int length = static_cast<int>(text.length());
  if (length < 1) return false;

  // The pen works in pixels; every recorded position and the content size are divided by this
  // factor back into points.
  const float csf = Director::getInstance()->getContentScaleFactor();
  const float lineHeight = label->_commonLineHeight;
  const float totalHeight = lineHeight * static_cast<float>(label->_currNumLines);
  // Without a box height the pen starts at the top of all lines, e.g. 3 lines of 20 give penY 60.
  float penY = totalHeight;
  float contentHeight = totalHeight;
  if (label->_labelHeight > 0.0f) {
    const float boxHeight = label->_labelHeight * csf;
    // Only whole lines that fit the box count.
    if (totalHeight > boxHeight && lineHeight > 0.0f) {
      // Example: box 50, line height 20, total 60 gives contentHeight 20 * int(2.5) = 40.
      contentHeight = lineHeight * static_cast<float>(static_cast<int>(boxHeight / lineHeight));
    }
    switch (label->_vAlignment) {
      case TextVAlignment::TOP:
        penY = boxHeight;
        break;
      case TextVAlignment::CENTER:
        // Box 50 with content 40 gives penY 45, leaving 5 above and below the lines.
        penY = (boxHeight + contentHeight) / 2.0f;
        break;
      case TextVAlignment::BOTTOM:
        penY = contentHeight;
        break;
    }
  }

  const bool clip = label->_currentLabelType == LabelType::TTF && label->_clipEnabled;
  const int* kernings = label->_horizontalKernings;
  FontAtlas* atlas = label->_fontAtlas;
  int lineIndex = 0;
  bool lineStart = true;
  float penX = 0.0f;
  float longest = 0.0f;
  int clipTop = 0;
  int clipBottom = 0;
  // One scratch definition: a failed lookup clears only its valid flag.
  FontLetterDefinition letter;
  MissingLetters missing;
  for (int i = 0; i < length; ++i) {
    const char32_t unit = text[i];
    // These stay -1 when the atlas has no definition for the letter.
    int offsetX = -1;
    int offsetY = -1;
    int advance = -1;
    if (atlas->getLetterDefinitionForChar(unit, letter)) {
      offsetX = static_cast<int>(letter.offsetX);
      offsetY = static_cast<int>(letter.offsetY);
      advance = letter.xAdvance;
    }

    if (unit == U'\n') {
      // The placeholder keeps record indices equal to text indices, which alignLines depends on.
      label->recordPlaceholder(i);
      penY -= lineHeight;
      // The rest of the text lies below the box.
      if (penY < lineHeight) break;
      ++lineIndex;
      lineStart = true;
      penX = 0.0f;
      continue;
    }

    if (clip && letter.height > 0.0f) {
      // clipTop ends as the smallest offsetY of the first line; clipBottom restarts at each line's
      // first drawn letter, so after the loop it holds the last line's minimum.
      if (lineStart) {
        if (lineIndex == 0) clipTop = offsetY;
        clipBottom = letter.clipBottom;
        lineStart = false;
      } else {
        clipBottom = std::min(clipBottom, letter.clipBottom);
      }
      if (lineIndex == 0) clipTop = std::min(clipTop, offsetY);
    }

    // Example: penX 30, offsetX 2, factor 2 gives x 16 points.
    const Vec2 position((penX + static_cast<float>(offsetX)) / csf, (penY - static_cast<float>(offsetY)) / csf);
    if (!label->recordLetter(position, letter, i)) {
      missing.add(unit);
      // The pen does not advance, so the next letter takes this one's place.
      continue;
    }
    penX += static_cast<float>(advance) + label->_additionalKerning;
    // kernings is indexed by letter, and entry i + 1 is the adjustment before the next letter.
    if (i < length - 1 && kernings != nullptr) penX += static_cast<float>(kernings[i + 1]);
    // A character that draws nothing by definition takes no room, even at
    // the end of the text.
    if (!StringUtils::isDefaultIgnorable(unit)) longest = std::max(longest, position.x + letter.width);
  }

  label->nameMissingLetters(missing);

  float height = label->_labelHeight > 0.0f ? label->_labelHeight * csf : contentHeight;
  if (clip) {
    // Removes the clipped margins rounded down to whole points: clipTop 6 and clipBottom 4 at
    // factor 1.5 give int(6.67) = 6 points, so 9 pixels.
    height -= csf * static_cast<float>(static_cast<int>(static_cast<float>(clipTop + clipBottom) / csf));
    const float drop = static_cast<float>(clipBottom) / csf;
    // Letters move down by the bottom margin so they sit inside the reduced height.
    for (int i = 0; i < label->_letterCount; ++i) label->_letters[i].position.y -= drop;
  }
  label->setContentSize(Size(longest, height / csf));
  return true;
}

bool LabelTextLayout::wrapLines(Label* label) {
  using label_text_layout_detail::endsWord;
  const int letterCount = label->_letterCount;
  const std::u32string& text = label->_textLetters;
  const std::vector<Label::LetterRecord>& records = label->_letters;
  const int* kernings = label->_horizontalKernings;
  const float maxWidth = label->_maxLineWidth;

  // Built as UTF-32 so each letter is one unit; run holds separators until the next word shows
  // whether they stay on this line.
  std::u32string output;
  output.reserve(static_cast<size_t>(letterCount));
  // Separators waiting to learn whether the next word joins their line.
  std::u32string run;
  run.reserve(label_text_layout_detail::kRunCapacity);

  auto rightOf = [&](int m) { return records[m].position.x + records[m].size.width; };
  // The x the pen had before letter m, with its offset and kerning taken back out, so a new line
  // measures from where its first letter begins.
  auto lineStartAt = [&](int m) {
    const float kerning = kernings != nullptr ? static_cast<float>(kernings[m]) : 0.0f;
    return records[m].position.x - records[m].definition.offsetX - kerning;
  };
  // Pending separators are written before the break, so they end the old line.
  auto endLine = [&]() {
    output += run;
    output += U'\n';
    run.clear();
  };

  // The x in the unwrapped layout where the current line begins; every fit test measures from it.
  float lineStartX = 0.0f;
  bool restartLine = false;
  bool lineEmpty = true;
  int skip = 0;
  int j = 0;
  // skip counts records passed over for missing definitions and j the rest, so k = skip + j is
  // both the record and the text index.
  while (skip + j < letterCount) {
    int k = skip + j;
    // Letters the font lacks are dropped; a line feed ends the line.
    while (!records[k].definition.validDefinition) {
      if (text[k] == U'\n') {
        label_text_layout_detail::trimTrailingSpaces(run);
        endLine();
        restartLine = false;
        lineEmpty = true;
        lineStartX = 0.0f;
      }
      ++k;
      ++skip;
      if (k >= letterCount) break;
    }
    if (k >= letterCount) break;

    // The first letter after a break sets the new line's origin.
    if (restartLine) {
      lineStartX = lineStartAt(k);
      lineEmpty = true;
    }
    const char32_t unit = text[k];

    if (label->_lineBreakWithoutSpaces) {
      // Example: maxWidth 100 and lineStartX 0; a letter ending at 95 fits, one ending at 105
      // breaks.
      if (rightOf(k) - lineStartX <= maxWidth) {
        run += unit;
        restartLine = false;
      } else {
        // A letter wider than the line stays alone on it; any other is taken
        // again after the break.
        if (run.empty()) {
          run += unit;
        } else {
          // Cancels the ++j below so the same letter is taken again on the new line.
          --j;
        }
        endLine();
        restartLine = false;
        // The next line is measured from exactly one width further, e.g. 100, so a letter ending
        // at 180 fits.
        lineStartX += maxWidth;
      }
    } else {
      int wordLength = 0;
      while (k + wordLength < letterCount && !endsWord(text[k + wordLength])) ++wordLength;

      if (wordLength == 0) {
        // A separator: a space, a line feed or a CJK character.
        if (rightOf(k) - lineStartX <= maxWidth) {
          run += unit;
          restartLine = false;
        } else {
          // Nothing is on the line yet, so the separator stays there alone instead of looping
          // forever.
          if (lineEmpty && run.empty()) {
            run += unit;
          } else {
            --j;
          }
          endLine();
          restartLine = true;
        }
      } else {
        const float wordRight = rightOf(k + wordLength - 1);
        if (wordRight - lineStartX <= maxWidth) {
          // Pending separators go out before the word, keeping the spaces between words on the
          // line.
          output += run;
          output.append(text, static_cast<size_t>(k), static_cast<size_t>(wordLength));
          run.clear();
          restartLine = false;
          lineEmpty = false;
        } else if (run.empty()) {
          // A word longer than a line is never split.
          output.append(text, static_cast<size_t>(k), static_cast<size_t>(wordLength));
          output += U'\n';
          restartLine = true;
        } else {
          // The word moves to a new line; if it is still wider than a line on its own, it stays
          // whole and the line ends after it.
          endLine();
          lineStartX = lineStartAt(k);
          output.append(text, static_cast<size_t>(k), static_cast<size_t>(wordLength));
          if (wordRight - lineStartX <= maxWidth) {
            restartLine = false;
            lineEmpty = false;
          } else {
            output += U'\n';
            restartLine = true;
          }
        }
        // With the ++j below, this steps past the whole word.
        j += wordLength - 1;
      }
    }
    ++j;
  }
  // Separators still pending after the last word are kept.
  output += run;

  // The wrapped text replaces the label's text, so its line count and kernings are rebuilt from
  // it.
  label->storeUTF16Text(StringUtils::codePointsToUTF16(output));
  label->_utf16TextWrapped = true;
  label->computeLineCount();
  label->computeKernings(label->_utf16Text);
  return true;
}

bool LabelTextLayout::alignLines(Label* label) {
  // Widening to the label width makes alignment span the whole label, not just the longest line.
  if (label->_labelWidth > label->_contentSize.width) {
    label->setContentSize(Size(label->_labelWidth, label->_contentSize.height));
  }
  const float contentWidth = label->_contentSize.width;
  const std::u32string& text = label->_textLetters;
  std::vector<Label::LetterRecord>& records = label->_letters;
  const int recordCount = static_cast<int>(records.size());

  // base counts the letters of finished lines and lineNo the line feeds passed; their sum gives
  // text and record indices.
  int lineNo = 0;
  int base = 0;
  int lineLength = 0;
  // The index one past the letters reads the text's terminating zero.
  for (int index = 0; index <= label->_letterCount; ++index) {
    const char32_t unit = index < static_cast<int>(text.length()) ? text[index] : U'\0';
    if (unit != U'\n' && unit != U'\0') {
      ++lineLength;
      continue;
    }
    if (lineLength == 0) {
      // An empty line only adds its line feed to the index offset.
      ++lineNo;
      continue;
    }
    // Every earlier line feed has a placeholder record.
    const int last = base + lineLength - 1 + lineNo;
    // A line ending in a letter the font lacks joins the next one.
    if (last < 0 || last >= recordCount || !records[last].definition.validDefinition) continue;

    const float lineRight = records[last].position.x + records[last].size.width;
    float shift = 0.0f;
    if (label->_hAlignment == TextHAlignment::CENTER) {
      // Example: content 200 and line right edge 120 give a shift of 40 for centre and 80 for
      // right.
      shift = contentWidth / 2.0f - lineRight / 2.0f;
    } else if (label->_hAlignment == TextHAlignment::RIGHT) {
      shift = contentWidth - lineRight;
    }
    if (shift != 0.0f) {
      // The text index of the line's first letter; the line's own line feed is never shifted.
      const int first = base + lineNo;
      for (int m = first; m < first + lineLength && m < recordCount; ++m) records[m].position.x += shift;
    }
    base += lineLength;
    ++lineNo;
    lineLength = 0;
  }
  return true;
}

}  // namespace kite
