/*
 * Draws the number font's page picture and writes the text control file that describes it. Glyph i
 * of kFontCharacters goes into cell i of an 8 × 2 grid of 32-pixel cells, with each dot scaled 4 ×
 * and given a one-pixel outline. drawPage and bitmapFontText both compute cell positions from the
 * glyph index, so they must keep using the same mapping. writeBitmapFont saves the page first and
 * writes the control file and its manifest entry only when that save succeeds.
 */
#include "BitmapFontWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Manifest.h"
#include "PackGlyphs.h"
#include "PackPaths.h"
#include "PictureWriter.h"
#include "StagingFolder.h"

namespace respack {

namespace bitmap_font_detail {

// The font's glyphs, in the order of its characters.
const char* const* glyphOf(size_t index) { return glyphRows(kFontCharacters[index]); }

// Length without the terminator: 15 for the current character set, which fills 15 of the page's 16
// cells.
constexpr size_t kGlyphCount = std::char_traits<char>::length(kFontCharacters);

constexpr int kScale = 4;  // pixels per glyph dot
// With a one-pixel outline each side.
constexpr int kGlyphWidth = kGlyphColumns * kScale + 2;
constexpr int kGlyphHeight = kGlyphRows * kScale + 2;
constexpr int kCell = 32;  // glyphs sit in 32 × 32 cells
constexpr int kColumns = 8;
constexpr int kPageWidth = kCell * kColumns;  // 256 × 64: two rows of cells
constexpr int kPageHeight = 64;
constexpr int kLineHeight = 32;
// Leaves two pixels of gap between the boxes of neighbouring glyphs.
constexpr int kAdvance = kGlyphWidth + 2;
constexpr int kSpaceAdvance = 12;

// Reads a dot of the glyph scaled up by kScale, so page column 7 maps to glyph column 7 / 4 = 1.
// Anything outside the scaled glyph reads as empty, which lets callers probe one pixel past each
// edge when they draw the outline.
bool dotAt(const char* const* glyph, int column, int row) {
  return column >= 0 && column < kGlyphColumns * kScale && row >= 0 && row < kGlyphRows * kScale &&
         glyph[row / kScale][column / kScale] == '#';
}

// White dots (labels tint them) with a black outline, on a transparent page.
std::vector<uint8_t> drawPage() {
  // Zero-filled, so every pixel the loop skips stays fully transparent.
  std::vector<uint8_t> rgba(static_cast<size_t>(kPageWidth) * kPageHeight * 4, 0);
  for (size_t i = 0; i < kGlyphCount; ++i) {
    const char* const* glyph = glyphOf(i);
    // Glyph i goes in cell column i % 8 and cell row i / 8; the '/' at index 11 starts at (96,
    // 32).
    const int left = static_cast<int>(i % kColumns) * kCell, top = static_cast<int>(i / kColumns) * kCell;
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        // The box is the scaled glyph plus a one-pixel margin on each side, so box pixel (x, y)
        // shows glyph pixel (x − 1, y − 1).
        const bool dot = dotAt(glyph, x - 1, y - 1);
        bool nearDot = false;
        // The 3 × 3 neighbourhood includes the pixel itself, so an empty pixel next to a dot
        // becomes outline.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) nearDot = nearDot || dotAt(glyph, x - 1 + dx, y - 1 + dy);
        if (!dot && !nearDot) continue;
        const size_t at = (static_cast<size_t>(top + y) * kPageWidth + static_cast<size_t>(left + x)) * 4;
        // Dots are opaque white and outline pixels opaque black.
        const uint8_t level = dot ? 255 : 0;
        rgba[at] = rgba[at + 1] = rgba[at + 2] = level;
        rgba[at + 3] = 255;
      }
    }
  }
  return rgba;
}

}  // namespace bitmap_font_detail

std::string bitmapFontText(const std::string& pageFile) {
  using namespace bitmap_font_detail;
  const size_t count = kGlyphCount;
  std::string text;
  text += formatName("info face=\"digits\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
                     "padding=0,0,0,0 spacing=1,1\n",
                     kLineHeight);
  // The base equals the glyph height because each glyph box spans the whole drawn height.
  text += formatName("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", kLineHeight,
                     kGlyphHeight, kPageWidth, kPageHeight);
  text += "page id=0 file=\"" + pageFile + "\"\n";
  text += formatName("chars count=%d\n", static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) {
    const char character = kFontCharacters[i];
    const bool space = character == ' ';
    // Coordinates repeat drawPage's cell mapping. The space has an empty box but a 12-pixel
    // advance. The yoffset centres each box in the 32-pixel line, and chnl=15 selects all four
    // channels.
    text += formatName("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=%d xadvance=%d page=0 chnl=15\n",
                       static_cast<int>(character), static_cast<int>(i % kColumns) * kCell,
                       static_cast<int>(i / kColumns) * kCell, space ? 0 : kGlyphWidth, space ? 0 : kGlyphHeight,
                       (kLineHeight - kGlyphHeight) / 2, space ? kSpaceAdvance : kAdvance);
  }
  return text;
}

void writeBitmapFont(StagingFolder& folder, Manifest& manifest) {
  using namespace bitmap_font_detail;
  // Checks at compile time that the glyphs fit in the page's 8 × 2 = 16 cells.
  static_assert(kGlyphCount <= (kPageWidth / kCell) * (kPageHeight / kCell), "page too small");
  // When the path has no '/', rfind returns npos, and npos + 1 wraps to 0, so the whole name is
  // used.
  const std::string page = kFontPage;
  // A failed save returns here, so no control file is written and no manifest entry is added.
  if (!savePng(folder, page, drawPage(), kPageWidth, kPageHeight)) return;
  // The page is named relative to the control file, which sits beside it.
  folder.writeText(kFontFile, bitmapFontText(page.substr(page.rfind('/') + 1)));
  // Only the control file is listed in the manifest, under "font".
  manifest.addFile("font", kFontFile);
}

}  // namespace respack
