#pragma once
// Lays out the letters of an atlas label: places every letter from the
// atlas's definitions, breaks the text into lines no wider than the label's
// maximal line width and shifts lines for centre and right alignment. It
// keeps no state: each operation reads and writes the label it is given.
namespace kite {

class Label;

class LabelTextLayout {
 public:
  LabelTextLayout() = delete;

  // Fills one letter record per letter (a surrogate pair is one letter) and
  // sets the content size; false for an empty text. The letters the font
  // lacks are named in one line, once for the text and font.
  static bool placeLetters(Label* label);
  // Inserts line feeds so that lines fit; replaces the label's text.
  static bool wrapLines(Label* label);
  // Shifts each line's letters for centre and right alignment.
  static bool alignLines(Label* label);
};

}  // namespace kite
