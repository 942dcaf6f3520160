#include "platform/linux/FontFaceCache.h"

#include <atomic>

#include "base/Log.h"
#include "base/StringUtils.h"

namespace kite {
namespace font_face_cache_detail {
// fontconfig's own data is freed when the last cache goes, so that nothing
// it loaded is left behind at exit.
std::atomic<int> liveCaches{0};
}  // namespace font_face_cache_detail

FontFaceCache::FontFaceCache() {
  ++font_face_cache_detail::liveCaches;
  if (FT_Init_FreeType(&_library) != 0) {
    _library = nullptr;
    log("FontFaceCache: FreeType failed to start");
  }
  FcInit();
}

FontFaceCache::~FontFaceCache() {
  for (FT_Face face : _faces) FT_Done_Face(face);
  if (_library != nullptr) FT_Done_FreeType(_library);
  if (--font_face_cache_detail::liveCaches == 0) FcFini();
}

int FontFaceCache::faceForName(const std::string& name) {
  auto known = _faceIdsByName.find(name);
  if (known != _faceIdsByName.end()) return known->second;

  // The name goes in as a family literally: parsing it as a fontconfig
  // pattern would read ':' and '-' as syntax.
  FcPattern* pattern = FcPatternCreate();
  const char* family = name.empty() ? "sans-serif" : name.c_str();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  int faceId = matchPattern(pattern, 0);
  if (faceId < 0) {
    // Not even a default face for that name: try the generic sans face.
    FcPattern* generic = FcPatternCreate();
    FcPatternAddString(generic, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    faceId = matchPattern(generic, 0);
  }
  _faceIdsByName.emplace(name, faceId);
  return faceId;
}

FontFaceCache::GlyphRef FontFaceCache::glyphFor(int primaryFaceId, char32_t character) {
  GlyphRef ref;
  ref.faceId = primaryFaceId;
  ref.glyphIndex = FT_Get_Char_Index(_faces[primaryFaceId], character);
  if (ref.glyphIndex != 0) return ref;

  int fallback = fallbackFaceFor(character);
  if (fallback >= 0) {
    ref.faceId = fallback;
    ref.glyphIndex = FT_Get_Char_Index(_faces[fallback], character);
  }
  return ref;
}

int FontFaceCache::fallbackFaceFor(char32_t character) {
  for (int faceId : _fallbackFaces) {
    if (FT_Get_Char_Index(_faces[faceId], character) != 0) return faceId;
  }
  if (_uncovered.count(character) != 0) return -1;

  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, character);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // Han characters look right only in a font drawn for the text's language.
  if (character <= 0xFFFF && StringUtils::isCJKUnicode(static_cast<char16_t>(character))) {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  }
  int faceId = matchPattern(pattern, character);
  if (faceId < 0) {
    _uncovered.insert(character);
    return -1;
  }
  _fallbackFaces.push_back(faceId);
  return faceId;
}

int FontFaceCache::matchPattern(FcPattern* pattern, char32_t mustHave) {
  // Only outline fonts can be drawn at any size and stroked.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return -1;

  int faceId = -1;
  FcChar8* file = nullptr;
  int index = 0;
  FcCharSet* coverage = nullptr;
  bool covers = mustHave == 0 ||
                (FcPatternGetCharSet(match, FC_CHARSET, 0, &coverage) == FcResultMatch &&
                 FcCharSetHasChar(coverage, mustHave));
  if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    faceId = loadFace(reinterpret_cast<const char*>(file), index);
  }
  FcPatternDestroy(match);
  return faceId;
}

int FontFaceCache::loadFace(const std::string& path, int index) {
  auto key = std::make_pair(path, index);
  auto known = _faceIdsByFile.find(key);
  if (known != _faceIdsByFile.end()) return known->second;

  int faceId = -1;
  FT_Face face = nullptr;
  if (_library != nullptr && FT_New_Face(_library, path.c_str(), index, &face) == 0) {
    if (FT_IS_SCALABLE(face)) {
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      faceId = static_cast<int>(_faces.size());
      _faces.push_back(face);
    } else {
      FT_Done_Face(face);
    }
  }
  if (faceId < 0) log("FontFaceCache: cannot use font file %s", path.c_str());
  _faceIdsByFile.emplace(key, faceId);
  return faceId;
}

}  // namespace kite
