/*
 * Wraps a FreeType face for text rendering. Each file's bytes are read once into a
 * reference-counted cache entry that every font from that file shares. createFontObject opens the
 * face over those bytes and refuses colour-only strikes and over-budget composite glyphs. It then
 * picks a character map and sets the size, or picks the nearest bitmap strike. getGlyphBitmap
 * renders a glyph either to one byte of coverage per pixel, or, when outlined, to two-byte pairs
 * of outline and glyph. renderCharAt copies that result into a square page row by row, turning
 * plain coverage into a distance map when enabled. The library is a global, made lazily and torn
 * down by shutdownFreeType.
 */
#include "2d/FontFreeType.h"

#include FT_BDF_H
#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "2d/DistanceField.h"
#include "2d/FontAtlas.h"
#include "2d/TrueTypeComposites.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "platform/FileUtils.h"
#include "renderer/FileCacheKey.h"

namespace kite {
namespace font_free_type_detail {

// Made by getLibrary on first need and destroyed by shutdownFreeType. The flag tells the two
// states apart, not the pointer.
FT_Library library = nullptr;
bool freeTypeInitialized = false;

// The bytes of each font file, shared by every font made from it.
struct FontDataEntry {
  Data data;
  unsigned int referenceCount = 0;
  // The file's composite glyphs, once walked and found within their
  // budgets, with what each glyph costs to load.
  std::shared_ptr<const TrueTypeComposites> composites;
};

// The map is built on first call as a function-local static. Entries are keyed by fileCacheKey and
// are erased when the last font holding them is destroyed.
std::unordered_map<std::string, FontDataEntry>& fontDataCache() {
  static std::unordered_map<std::string, FontDataEntry> cache = [] {
    std::unordered_map<std::string, FontDataEntry> map;
    map.max_load_factor(1.0f);
    return map;
  }();
  return cache;
}

FT_Library getLibrary() {
  // A failed init leaves the flag false, so the next call tries again. Until one succeeds, callers
  // get null.
  if (!freeTypeInitialized && FT_Init_FreeType(&library) == 0) freeTypeInitialized = true;
  return freeTypeInitialized ? library : nullptr;
}

// Pages are treated as square: this is both the row stride and the height limit in renderCharAt.
const int kPageWidth = FontAtlas::kPageSize;

}  // namespace font_free_type_detail

// After this, the next getLibrary call initializes a fresh library.
void FontFreeType::shutdownFreeType() {
  using namespace font_free_type_detail;
  if (freeTypeInitialized) {
    FT_Done_FreeType(library);
    library = nullptr;
    freeTypeInitialized = false;
  }
}

bool FontFreeType::isFreeTypeInitialized() { return font_free_type_detail::freeTypeInitialized; }

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline) {
  // The font is returned holding the reference from new, not autoreleased. createFontAtlas gives
  // that reference up once the atlas owns the font.
  auto* font = new FontFreeType(distanceFieldEnabled, outline);
  font->setCurrentGlyphCollection(glyphs, customGlyphs);
  if (!font->createFontObject(fontName, fontSize)) {
    font->release();
    return nullptr;
  }
  return font;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled && kDistanceFieldAvailable) {
  if (outline > 0) {
    // The outline width is scaled to pixels and passed to the stroker as 26.6 fixed point. For
    // example, an outline of 2 at scale 2 gives 4 pixels, which is a radius of 256. If the library
    // or stroker cannot be made, no stroker is set, but _outlineSize stays positive.
    _outlineSize = outline * Director::getInstance()->getContentScaleFactor();
    FT_Library library = font_free_type_detail::getLibrary();
    if (library != nullptr && FT_Stroker_New(library, &_stroker) == 0) {
      FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
    }
  }
}

FontFreeType::~FontFreeType() {
  // The face is done before the shared bytes can be erased, because a memory face reads from those
  // bytes. The entry goes when its count reaches zero.
  if (_stroker != nullptr) FT_Stroker_Done(_stroker);
  if (_fontRef != nullptr) FT_Done_Face(_fontRef);
  if (_holdsFontData) {
    auto& cache = font_free_type_detail::fontDataCache();
    auto found = cache.find(_fontDataKey);
    if (found != cache.end() && --found->second.referenceCount == 0) cache.erase(found);
  }
}

bool FontFreeType::createFontObject(const std::string& fontName, int fontSize) {
  _fontName = fontName;
  _fontDataKey = fileCacheKey(fontName);
  auto& cache = font_free_type_detail::fontDataCache();
  auto found = cache.find(_fontDataKey);
  if (found == cache.end()) {
    bool heldNoBytes = false;
    // The read is bounded by kMaxFontFileSize.
    Data bytes = FileUtils::getInstance()->getBoundedDataFromFile(fontName, FileUtils::kMaxFontFileSize,
                                                                  FileUtils::Holding::LIBRARY, &heldNoBytes);
    // The read named every other file it did not read, but a missing one.
    if (heldNoBytes) return refuseFile("holds no bytes");
    // A null read with bytes held means the read has already logged its reason.
    if (bytes.isNull()) return false;
    found = cache.emplace(_fontDataKey, font_free_type_detail::FontDataEntry()).first;
    found->second.data = std::move(bytes);
  }
  // The count is taken before any later refusal, so the destructor gives it back even when this
  // returns false.
  found->second.referenceCount++;
  _holdsFontData = true;
  const Data& data = found->second.data;

  FT_Library library = font_free_type_detail::getLibrary();
  if (library == nullptr) return false;
  FT_Face face = nullptr;
  // Only face 0 of the file is opened.
  if (FT_New_Memory_Face(library, data.getBytes(), static_cast<FT_Long>(data.getSize()), 0, &face) != 0) {
    // FreeType opens no face whose strike table it cannot read, when the
    // face has no outlines either.
    return refuseFile("is no font FreeType can open");
  }
  _fontRef = face;  // destroyed with the font from here on
  // The atlas holds one channel of coverage, tinted by the label: a colour
  // strike's letters are pictures it cannot hold.
  if (!FT_IS_SCALABLE(face) && FT_HAS_COLOR(face)) {
    return refuseFile("is a font of colour strikes only, which a font atlas of coverage cannot hold");
  }
  // Before any glyph loads: a composite glyph can make FreeType keep
  // millions of records for one letter.
  if (found->second.composites == nullptr) {
    // The walk runs once per file and is shared through the cache entry. A refused walk is not
    // stored, so the next font from the same file walks it again.
    auto composites = std::make_shared<TrueTypeComposites>(TrueTypeComposites::walk(face));
    if (!composites->within()) return LoadAllowance::refuseFor(fontName, composites->why());
    found->second.composites = std::move(composites);
  }
  _composites = found->second.composites;

  // Without a Unicode map, the first map with any named encoding is used and recorded in
  // _encoding. If none is usable, the reason names the BDF charset when the face has one.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_CharMap usable = nullptr;
    for (int i = 0; i < face->num_charmaps; ++i) {
      if (face->charmaps[i]->encoding != FT_ENCODING_NONE) {
        usable = face->charmaps[i];
        break;
      }
    }
    if (usable == nullptr || FT_Set_Charmap(face, usable) != 0) return refuseFile(withoutCharacterMap());
    _encoding = usable->encoding;
  }
  // A face FreeType opens with no glyph for any character (a bitmap font
  // whose strike tables it could not read) would fail every letter alone.
  FT_UInt firstGlyph = 0;
  // The glyph index is set to 0 when the map maps no character.
  FT_Get_First_Char(face, &firstGlyph);
  if (firstGlyph == 0) return refuseFile("has no glyph FreeType can read for any character it maps");

  const float scale = Director::getInstance()->getContentScaleFactor();
  // A refusal here still leaves the face to the destructor.
  if (fontSize <= 0) return false;
  if (!FT_IS_SCALABLE(face)) {
    // The strike is matched in device pixels: size 12 at scale 2 asks for 24.
    if (!selectStrike(static_cast<int>(std::lround(fontSize * scale)))) return false;
    if (!strikeReads()) return refuseFile("is a bitmap font whose strike cannot be read");
  } else {
    // At 72 dpi a point is one pixel. For example, 12 × 64 × 2 = 1536 in 26.6 fixed point is 24
    // pixels.
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(fontSize * 64 * scale);
    if (FT_Set_Char_Size(face, size, size, 72, 72) != 0) return false;
  }

  // The 26.6 height is cut down to whole pixels.
  _lineHeight = static_cast<int>(face->size->metrics.height >> 6);
  return true;
}

bool FontFreeType::selectStrike(int pixels) {
  FT_Face face = _fontRef;
  if (face->num_fixed_sizes <= 0) return LoadAllowance::refuseFor(_fontName, "has neither outlines nor bitmap strikes");
  int best = 0;
  long bestPixels = 0;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    // A strike's y_ppem is in 26.6, rounded to whole pixels: 832 gives (832 + 32) >> 6 = 13. On a
    // tie the earlier strike is kept. For 14 pixels with strikes of 13 and 16, 13 is chosen.
    const long strike = (face->available_sizes[i].y_ppem + 32) >> 6;
    if (i == 0 || std::labs(strike - pixels) < std::labs(bestPixels - pixels)) {
      best = i;
      bestPixels = strike;
    }
  }
  if (FT_Select_Size(face, best) != 0) {
    return LoadAllowance::refuseFor(_fontName, "is a bitmap font whose strike cannot be selected");
  }
  _bitmapOnly = true;
  // Said once a font: what the file cannot give is drawn as it can.
  const bool otherSize = bestPixels != pixels;
  // A stroker exists only when an outline was asked for, and strikes are never stroked.
  const bool unstroked = _stroker != nullptr;
  if (otherSize || unstroked) {
    log("%s: a bitmap font, drawn at its strike of %ld pixels%s%s", _fontName.c_str(), bestPixels,
        otherSize ? (" for " + std::to_string(pixels)).c_str() : "", unstroked ? ", without an outline" : "");
  }
  return true;
}

bool FontFreeType::strikeReads() const {
  FT_UInt glyph = 0;
  FT_ULong code = FT_Get_First_Char(_fontRef, &glyph);
  // Only the first kStrikeProbes mapped glyphs are tried. One glyph that loads is enough.
  for (int tried = 0; glyph != 0 && tried < kStrikeProbes; ++tried) {
    if (FT_Load_Glyph(_fontRef, glyph, FT_LOAD_NO_AUTOHINT) == 0) return true;
    code = FT_Get_Next_Char(_fontRef, code, &glyph);
  }
  return false;
}

std::string FontFreeType::withoutCharacterMap() const {
  const char* encoding = nullptr;
  const char* registry = nullptr;
  if (FT_Get_BDF_Charset_ID(_fontRef, &encoding, &registry) == 0 && registry != nullptr && encoding != nullptr) {
    return std::string("has no Unicode character map: its letters are coded in the charset ") + registry + "-" +
           encoding + ", which is not read";
  }
  return "has no character map of Unicode or of a named encoding";
}

bool FontFreeType::refuseFile(const std::string& why) const {
  log("FontFreeType: %s refused: it %s", _fontName.c_str(), why.c_str());
  return false;
}

FontAtlas* FontFreeType::createFontAtlas() {
  // A second call returns the same atlas and does not release the font again.
  if (_fontAtlas != nullptr) return _fontAtlas;
  _fontAtlas = new FontAtlas(*this);
  if (_fontAtlas->getPageCount() == 0) {
    // A refused load drew no first page: no atlas, and the font goes too.
    _fontAtlas->release();
    _fontAtlas = nullptr;
    // The creator's reference goes with the refused atlas, so the font is destroyed too.
    release();
    return nullptr;
  }
  if (_usedGlyphs != GlyphCollection::DYNAMIC) {
    const char* glyphs = getCurrentGlyphCollection();
    std::u16string utf16;
    // A non-dynamic collection has its letters laid out now, not as text asks for them.
    if (glyphs != nullptr && StringUtils::UTF8ToUTF16(glyphs, utf16)) _fontAtlas->prepareLetterDefinitions(utf16);
  }
  release();  // the atlas owns the font now
  return _fontAtlas;
}

int* FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
  outNumLetters = static_cast<int>(StringUtils::countCodePoints(text));
  if (_fontRef == nullptr || outNumLetters == 0) return nullptr;
  // The array is zero-filled and allocated with new[]. Entry i holds the kerning between letter i
  // - 1 and letter i, so entry 0 stays 0. For "AV" the result is [0, kerning(A, V)]. A face
  // without kerning gives all zeros. A null face returns null, though the count is still set.
  int* kernings = new int[outNumLetters]();
  if (FT_HAS_KERNING(_fontRef)) {
    size_t unit = 0;
    char32_t previous = StringUtils::nextCodePoint(text, unit);
    for (int i = 1; i < outNumLetters; ++i) {
      const char32_t letter = StringUtils::nextCodePoint(text, unit);
      kernings[i] = getHorizontalKerningForChars(previous, letter);
      previous = letter;
    }
  }
  return kernings;
}

int FontFreeType::getHorizontalKerningForChars(char32_t firstChar, char32_t secondChar) const {
  if (_fontRef == nullptr) return 0;
  const FT_UInt first = FT_Get_Char_Index(_fontRef, firstChar);
  // Glyph 0 means the character is unmapped, which gives no kerning.
  if (first == 0) return 0;
  const FT_UInt second = FT_Get_Char_Index(_fontRef, secondChar);
  if (second == 0) return 0;
  FT_Vector kerning;
  if (FT_Get_Kerning(_fontRef, first, second, FT_KERNING_DEFAULT, &kerning) != 0) return 0;
  // 26.6 units are floored to pixels: −96, which is −1.5 pixels, gives −2.
  return static_cast<int>(kerning.x >> 6);
}

bool FontFreeType::drawGlyphLoads(const std::u32string& codes) const {
  if (_fontRef == nullptr || _composites == nullptr) return true;
  // An outlined glyph is loaded again to be stroked.
  const uint64_t loads = _stroker != nullptr ? 2 : 1;
  // Summed no further than the load has room for: a CFF glyph's cost is
  // found by running its charstring.
  const uint64_t room = LoadAllowance::remaining(LoadAllowance::Kind::GLYPH_POINTS);
  // Unmapped characters cost nothing. A single glyph over kMaxGlyphCost refuses the whole draw.
  // For example, three glyphs costing 10 each with an outline sum to 60. Once the sum passes the
  // room left, summing stops. A zero sum draws nothing and succeeds.
  uint64_t points = 0;
  for (char32_t code : codes) {
    const FT_UInt glyph = FT_Get_Char_Index(_fontRef, code);
    if (glyph == 0) continue;
    const uint64_t cost = _composites->loadCost(_fontRef, glyph);
    if (cost > TrueTypeComposites::kMaxGlyphCost) {
      return LoadAllowance::refuseFor(_fontName, TrueTypeComposites::tooCostly(glyph));
    }
    points += loads * cost;
    if (points > room) break;
  }
  return points == 0 || LoadAllowance::draw(LoadAllowance::Kind::GLYPH_POINTS, points, _fontName);
}

// Whole pixels, truncated from 26.6.
int FontFreeType::getFontAscender() const { return static_cast<int>(_fontRef->size->metrics.ascender >> 6); }

unsigned char* FontFreeType::getGlyphBitmap(char32_t code, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance) {
  bool loaded = false;
  return getGlyphBitmap(code, outWidth, outHeight, outRect, xAdvance, loaded);
}

unsigned char* FontFreeType::getGlyphBitmap(char32_t code, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance, bool& outLoaded) {
  outLoaded = false;
  // Every output is reset, so a caller reading them after a failure sees an empty letter.
  auto fail = [&]() -> unsigned char* {
    outLoaded = false;
    outRect.size.width = 0;
    outRect.size.height = 0;
    xAdvance = 0;
    outWidth = 0;
    outHeight = 0;
    return nullptr;
  };
  if (_fontRef == nullptr) return fail();
  const FT_UInt glyphIndex = FT_Get_Char_Index(_fontRef, code);
  if (glyphIndex == 0) return fail();
  // Distance fields skip hinting, so the shape is measured unbent.
  const FT_Int32 flags = _distanceFieldEnabled ? (FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT) : FT_LOAD_NO_AUTOHINT;
  if (FT_Load_Glyph(_fontRef, glyphIndex, flags) != 0) return fail();
  const FT_GlyphSlot slot = _fontRef->glyph;
  // Measured before rendering: rendering allocates the whole image.
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The box is rounded outward to whole pixels. For example, xMin −70 and xMax 650 give −2 and
    // 11, a width of 13.
    if (!glyphFitsBudget(code, ((box.xMax + 63) >> 6) - (box.xMin >> 6), ((box.yMax + 63) >> 6) - (box.yMin >> 6))) {
      return fail();
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return fail();
  if (!glyphFitsBudget(code, slot->bitmap.width, slot->bitmap.rows)) return fail();
  // The pointer is FreeType's slot buffer or _glyphImage. It is valid only until the next load,
  // and the caller does not free it.
  unsigned char* coverage = coverageOf(slot->bitmap, _glyphImage);
  if (coverage == nullptr && slot->bitmap.width > 0 && slot->bitmap.rows > 0) return fail();

  // The box is the image FreeType drew, not the metrics: unhinted metrics
  // cut to whole pixels lose a thin glyph's only row, and miss its place.
  outRect.origin.x = static_cast<float>(slot->bitmap_left);
  outRect.origin.y = static_cast<float>(-slot->bitmap_top);
  outRect.size.width = static_cast<float>(slot->bitmap.width);
  outRect.size.height = static_cast<float>(slot->bitmap.rows);
  xAdvance = static_cast<int>(slot->metrics.horiAdvance >> 6);
  outWidth = slot->bitmap.width;
  outHeight = slot->bitmap.rows;
  // A glyph of no image (a zero-width space, a byte-order mark) is still
  // the font's letter: it draws nothing.
  outLoaded = true;
  if (_outlineSize <= 0) return coverage;

  // Copy the glyph before the outline load replaces the slot's bitmap.
  const long glyphWidth = outWidth;
  const long glyphRows = outHeight;
  // At least one byte, so calloc is never asked for zero.
  auto* copy = static_cast<unsigned char*>(calloc(std::max(1L, glyphWidth * glyphRows), 1));
  // A glyph of no width renders rows without a buffer: nothing to copy.
  if (coverage != nullptr) std::memcpy(copy, coverage, glyphWidth * glyphRows);
  FT_BBox box;
  unsigned char* outline = nullptr;
  if (_bitmapOnly) {
    // A strike has no outline to stroke: the glyph alone, its outline
    // channel empty.
    box.xMin = static_cast<FT_Pos>(outRect.origin.x) * 64;
    // The box is the glyph's own rectangle in 26.6. The outline stays null, so the outline channel
    // stays zero.
    box.xMax = box.xMin + glyphWidth * 64;
    box.yMax = static_cast<FT_Pos>(-outRect.origin.y) * 64;
    box.yMin = box.yMax - glyphRows * 64;
  } else {
    outline = getGlyphBitmapWithOutline(code, box);
    if (outline == nullptr) {
      free(copy);
      return fail();
    }
  }

  // The glyph rectangle is in y-up pixels: its top is bitmap_top and its bottom is the top minus
  // the rows.
  const long glyphMinX = static_cast<long>(outRect.origin.x);
  const long glyphMaxX = static_cast<long>(outRect.origin.x + glyphWidth);
  const long glyphMinY = static_cast<long>(-glyphRows - outRect.origin.y);
  const long glyphMaxY = static_cast<long>(-outRect.origin.y);
  const long outlineMinX = box.xMin >> 6;
  const long outlineMaxX = box.xMax >> 6;
  const long outlineMinY = box.yMin >> 6;
  const long outlineMaxY = box.yMax >> 6;
  const long outlineWidth = outlineMaxX - outlineMinX;
  const long outlineHeight = outlineMaxY - outlineMinY;

  // The blend covers the union of both boxes. A glyph spanning x 1–9 inside an outline spanning
  // 0–10 gives a minimum of 0 and a width of 10.
  const long blendMinX = std::min(glyphMinX, outlineMinX);
  const long blendMaxY = std::max(glyphMaxY, outlineMaxY);
  const long blendWidth = std::max(glyphMaxX, outlineMaxX) - blendMinX;
  const long blendHeight = blendMaxY - std::min(glyphMinY, outlineMinY);

  // Two bytes per pixel: byte 0 is the outline and byte 1 is the glyph, each placed at its offset
  // from the union's top-left. The buffer is malloc-owned, and renderCharAt frees it.
  auto* blend = static_cast<unsigned char*>(calloc(std::max(1L, blendWidth * blendHeight * 2), 1));
  long px = outlineMinX - blendMinX;
  long py = blendMaxY - outlineMaxY;
  for (long y = 0; outline != nullptr && y < outlineHeight; ++y) {
    for (long x = 0; x < outlineWidth; ++x) {
      blend[((py + y) * blendWidth + px + x) * 2] = outline[y * outlineWidth + x];
    }
  }
  px = glyphMinX - blendMinX;
  py = blendMaxY - glyphMaxY;
  for (long y = 0; y < glyphRows; ++y) {
    for (long x = 0; x < glyphWidth; ++x) {
      blend[((py + y) * blendWidth + px + x) * 2 + 1] = copy[y * glyphWidth + x];
    }
  }

  outRect.origin.x = static_cast<float>(blendMinX);
  // The y origin is the negated top of the union, plus _outlineSize.
  outRect.origin.y = _outlineSize - blendMaxY;
  outRect.size.width = static_cast<float>(blendWidth);
  outRect.size.height = static_cast<float>(blendHeight);
  outWidth = blendWidth;
  outHeight = blendHeight;
  free(outline);
  free(copy);
  return blend;
}

unsigned char* FontFreeType::getGlyphBitmapWithOutline(char32_t code, FT_BBox& bbox) {
  if (_stroker == nullptr) return nullptr;
  const FT_UInt glyphIndex = FT_Get_Char_Index(_fontRef, code);
  // The glyph is loaded without its bitmap so an outline is available to stroke.
  if (FT_Load_Glyph(_fontRef, glyphIndex, FT_LOAD_NO_BITMAP) != 0) return nullptr;
  if (_fontRef->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(_fontRef->glyph, &glyph) != 0) return nullptr;

  unsigned char* image = nullptr;
  // This strokes the outside border only, and the stroked glyph replaces the original.
  FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1);
  if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    // Grid-fitting gives whole-pixel edges, so the shifts below are exact.
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &bbox);
    const long width = (bbox.xMax - bbox.xMin) >> 6;
    const long rows = (bbox.yMax - bbox.yMin) >> 6;
    if (!glyphFitsBudget(code, width, rows)) {
      FT_Done_Glyph(glyph);
      return nullptr;
    }
    image = static_cast<unsigned char*>(calloc(std::max(1L, width * rows), 1));
    FT_Bitmap bitmap;
    std::memset(&bitmap, 0, sizeof(bitmap));
    bitmap.buffer = image;
    bitmap.width = static_cast<unsigned int>(width);
    bitmap.rows = static_cast<unsigned int>(rows);
    bitmap.pitch = static_cast<int>(width);
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    FT_Raster_Params params;
    std::memset(&params, 0, sizeof(params));
    params.source = outline;
    params.target = &bitmap;
    params.flags = FT_RASTER_FLAG_AA;
    // The box is moved to the origin, so the image spans 0 to width and 0 to rows.
    FT_Outline_Translate(outline, -bbox.xMin, -bbox.yMin);
    // An empty box skips rendering and returns the zeroed one-byte buffer. The caller frees the
    // result with free.
    if (width > 0 && rows > 0 && FT_Outline_Render(font_free_type_detail::getLibrary(), outline, &params) != 0) {
      free(image);
      image = nullptr;
    }
  }
  FT_Done_Glyph(glyph);
  return image;
}

unsigned char* FontFreeType::coverageOf(const FT_Bitmap& bitmap, std::vector<unsigned char>& scratch) {
  const long width = bitmap.width;
  const long rows = bitmap.rows;
  if (width == 0 || rows == 0 || bitmap.buffer == nullptr) return nullptr;
  // Eight-bit gray with a tight pitch is returned as FreeType's own buffer, with no copy.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256 && bitmap.pitch == width) {
    return bitmap.buffer;
  }
  FT_Library library = font_free_type_detail::getLibrary();
  FT_Bitmap gray;
  FT_Bitmap_Init(&gray);
  const FT_Bitmap* source = &bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    // The conversion uses an alignment of 1, so the converted rows are as wide as the image.
    if (FT_Bitmap_Convert(library, &bitmap, &gray, 1) != 0 || gray.pixel_mode != FT_PIXEL_MODE_GRAY ||
        static_cast<long>(gray.width) != width || static_cast<long>(gray.rows) != rows) {
      FT_Bitmap_Done(library, &gray);
      return nullptr;
    }
    source = &gray;
  }
  // Levels of 0 to num_grays - 1 (a 1-bit strike converts to 0 and 1).
  const unsigned top = std::max(1, source->num_grays - 1);
  scratch.resize(static_cast<size_t>(width * rows));
  for (long row = 0; row < rows; ++row) {
    const long pitch = source->pitch;
    // A negative pitch is read as rows stored bottom-up.
    const unsigned char* from = pitch >= 0 ? source->buffer + row * pitch : source->buffer + (rows - 1 - row) * -pitch;
    unsigned char* to = scratch.data() + row * width;
    for (long x = 0; x < width; ++x) to[x] = static_cast<unsigned char>(std::min(255u, from[x] * 255u / top));
  }
  FT_Bitmap_Done(library, &gray);
  // The result is valid until scratch is resized.
  return scratch.data();
}

bool FontFreeType::glyphFitsBudget(char32_t code, long width, long height) const {
  const FT_Size_Metrics& metrics = _fontRef->size->metrics;
  // There are two limits. The first is kMaxGlyphEms em squares at the current size; with an em of
  // 24 pixels, that is 24 × kMaxGlyphEms a side. The second is kMaxGlyphPixels, regardless of
  // size.
  const long em = std::max(metrics.x_ppem, metrics.y_ppem);
  const long budget = kMaxGlyphEms * em;
  if (width > budget || height > budget) {
    log("%s: glyph of U+%04X is %ld x %ld pixels, over the budget of %ld (%d em squares of %ld pixels); not drawn",
        _fontName.c_str(), static_cast<unsigned>(code), width, height, budget, kMaxGlyphEms, em);
    return false;
  }
  if (width > kMaxGlyphPixels || height > kMaxGlyphPixels) {
    log("%s: glyph of U+%04X is %ld x %ld pixels, over the budget of %d pixels a side; not drawn", _fontName.c_str(),
        static_cast<unsigned>(code), width, height, kMaxGlyphPixels);
    return false;
  }
  return true;
}

unsigned char* FontFreeType::makeDistanceMap(const unsigned char* img, long width, long height) {
  const long outWidth = width + kDistanceMapPadding;
  const long outHeight = height + kDistanceMapPadding;
  // The canvas is larger than the image by the padding in each direction, giving the distance room
  // to fall off past the glyph.
  const long pixels = outWidth * outHeight;
  const int w = static_cast<int>(outWidth);
  const int h = static_cast<int>(outHeight);

  std::vector<double> data(pixels, 0.0);
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) data[y * outWidth + x + kDistanceMapPadding / 2] = img[y * width + x] / 255.0;
  }
  std::vector<double> gx(pixels, 0.0);
  std::vector<double> gy(pixels, 0.0);
  std::vector<int16_t> distx(pixels);
  std::vector<int16_t> disty(pixels);
  std::vector<double> outside(pixels);
  std::vector<double> inside(pixels);

  computeEdgeGradient(data.data(), w, h, gx.data(), gy.data());
  // The first pass measures distances outside the shape. The second, run on the inverted coverage,
  // measures distances inside it.
  antialiasedDistanceTransform(data.data(), gx.data(), gy.data(), w, h, distx.data(), disty.data(), outside.data());

  for (double& value : data) value = 1.0 - value;
  std::fill(gx.begin(), gx.end(), 0.0);
  std::fill(gy.begin(), gy.end(), 0.0);
  computeEdgeGradient(data.data(), w, h, gx.data(), gy.data());
  antialiasedDistanceTransform(data.data(), gx.data(), gy.data(), w, h, distx.data(), disty.data(), inside.data());

  auto* out = static_cast<unsigned char*>(malloc(std::max(1L, pixels)));
  for (long i = 0; i < pixels; ++i) {
    const double outsideDistance = std::max(0.0, outside[i]);
    const double insideDistance = std::max(0.0, inside[i]);
    // The edge maps to 128, and each pixel of distance moves the value by 16. One pixel outside
    // gives 112, two inside give 160, and eight or more saturate. The buffer is malloc-owned.
    const double value = 128.0 - 16.0 * (outsideDistance - insideDistance);
    out[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
  }
  return out;
}

void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                                long bitmapHeight) {
  const int pageWidth = font_free_type_detail::kPageWidth;
  // An outlined glyph is two channels, not a coverage image to transform.
  if (_distanceFieldEnabled && _outlineSize <= 0) {
    unsigned char* map = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
    const long mapWidth = bitmapWidth + kDistanceMapPadding;
    // The map is cut at the page's right and bottom edges. A position past an edge copies nothing.
    const long columns = std::max(0L, std::min<long>(mapWidth, pageWidth - posX));
    const long rows = std::max(0L, std::min<long>(bitmapHeight + kDistanceMapPadding, pageWidth - posY));
    for (long y = 0; y < rows; ++y) {
      std::memcpy(dest + (posY + y) * pageWidth + posX, map + y * mapWidth, columns);
    }
    free(map);
    return;
  }
  const int bytesPerPixel = _outlineSize > 0 ? 2 : 1;
  // A glyph taller or wider than the room left is cut at the page's edge.
  const long columns = std::max(0L, std::min<long>(bitmapWidth, pageWidth - posX));
  const long rows = std::max(0L, std::min<long>(bitmapHeight, pageWidth - posY));
  for (long y = 0; y < rows; ++y) {
    // Rows are pageWidth pixels of bytesPerPixel bytes each.
    std::memcpy(dest + ((posY + y) * pageWidth + posX) * bytesPerPixel, bitmap + y * bitmapWidth * bytesPerPixel,
                columns * bytesPerPixel);
  }
  // Only the two-byte blend is freed here, since getGlyphBitmap allocated it. One-byte coverage
  // belongs to FreeType or to the scratch buffer.
  if (bytesPerPixel == 2) free(bitmap);
}

}  // namespace kite
