#pragma once
// The pack's 5 × 7 dot lettering: the digit font's glyphs and the captions
// and marks drawn into pictures share it, so the game reads in one hand.
namespace respack {

constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;

// Seven rows of five characters, top row first, '#' a dot; null for a
// character the lettering lacks. Besides digits, capitals and a little
// punctuation it has three marks: '>' a play triangle, '~' a note and '|'
// the two bars of a pause.
const char* const* glyphRows(char character);

}  // namespace respack
