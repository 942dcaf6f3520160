#include "platform/linux/FontFaceCache.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/StringUtils.h"

namespace kite {
namespace font_face_cache_detail {
// fontconfig's own data is freed when the last cache goes, so that nothing
// it loaded is left behind at exit.
std::atomic<int> liveCaches{0};

constexpr size_t kCodePoints = 0x110000;

bool isHan(char32_t c) { return c <= 0xFFFF && StringUtils::isCJKUnicode(static_cast<char16_t>(c)); }

// What a load remembers of a name it matched: only that it did.
const std::shared_ptr<void>& matchedMark() {
  static const std::shared_ptr<void> mark = std::make_shared<int>(0);
  return mark;
}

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

bool FontFaceCache::drawMatch(const std::string* name) {
  if (!LoadAllowance::active()) return true;
  // A name the load gave before costs nothing more, whether or not the
  // cache still knows it: what a load may name does not depend on what
  // loads before it named.
  const std::string key = name != nullptr ? "fontconfig match:" + *name : std::string();
  if (name != nullptr && LoadAllowance::recall(key) != nullptr) return true;
  if (!LoadAllowance::draw(LoadAllowance::Kind::FONT_MATCHES, 1)) return false;
  if (name != nullptr) LoadAllowance::remember(key, font_face_cache_detail::matchedMark());
  return true;
}

void FontFaceCache::forgetIfFontsChanged() {
  FcConfig* config = FcConfigGetCurrent();
  FontSets now;
  now.config = config;
  if (const FcFontSet* system = FcConfigGetFonts(config, FcSetSystem)) {
    now.system = system;
    now.systemFonts = system->nfont;
  }
  if (const FcFontSet* application = FcConfigGetFonts(config, FcSetApplication)) {
    now.application = application;
    now.applicationFonts = application->nfont;
  }
  if (now == _fontSets) return;
  _fontSets = now;
  reset();
}

void FontFaceCache::reset() {
  _faceIdsByName.clear();
  _refusedNames.clear();
  // A refused file may be another file by now: it is walked again.
  for (const auto& refused : _refusedFiles) _faceIdsByFile.erase(refused.first);
  _refusedFiles.clear();
  // Fontconfig chooses again: a face found before may be gone from it.
  _fallbackFaces.clear();
  _uncovered.clear();
  _uncovered.shrink_to_fit();
}

std::vector<std::string> FontFaceCache::remembered() const {
  std::vector<std::string> entries;
  for (const auto& refused : _refusedFiles) entries.push_back("refused font file " + refused.second.file);
  for (const auto& refused : _refusedNames) {
    entries.push_back("refused font name " + refused.first + " (" + refused.second.file + ")");
  }
  for (size_t c = 0; c < _uncovered.size(); ++c) {
    if (!_uncovered[c]) continue;
    char code[24];
    std::snprintf(code, sizeof code, "U+%04zX", c);
    entries.push_back(std::string("uncovered character ") + code);
  }
  return entries;
}

int FontFaceCache::faceForName(const std::string& name) {
  forgetIfFontsChanged();
  if (!drawMatch(&name)) return -1;
  auto known = _faceIdsByName.find(name);
  if (known != _faceIdsByName.end()) return known->second;

  // The name goes in as a family literally: parsing it as a fontconfig
  // pattern would read ':' and '-' as syntax.
  FcPattern* pattern = FcPatternCreate();
  const char* family = name.empty() ? "sans-serif" : name.c_str();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  std::pair<std::string, int> file;
  int faceId = matchPattern(pattern, &file);
  const auto refused = _refusedFiles.find(file);
  if (refused != _refusedFiles.end()) _refusedNames.emplace(name, refused->second);
  if (faceId < 0) {
    // Not even a default face for that name: try the generic sans face.
    FcPattern* generic = FcPatternCreate();
    FcPatternAddString(generic, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    faceId = matchPattern(generic);
  }
  if (faceId >= 0) tellBitmapFamily(name, faceId);
  _faceIdsByName.emplace(name, faceId);
  return faceId;
}

void FontFaceCache::tellBitmapFamily(const std::string& name, int faceId) const {
  const char* drawn = _faces[faceId]->family_name;
  if (name.empty() || (drawn != nullptr && FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(name.c_str()),
                                                               reinterpret_cast<const FcChar8*>(drawn)) == 0)) {
    return;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcFalse);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* strikes = FcFontList(nullptr, pattern, objects);
  if (strikes != nullptr && strikes->nfont > 0) {
    log("FontFaceCache: font %s is a family of bitmap strikes, which system text does not draw; drawn in %s (%s)",
        name.c_str(), drawn != nullptr ? drawn : "its default face", _files[faceId].c_str());
  }
  if (strikes != nullptr) FcFontSetDestroy(strikes);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
}

FontFaceCache::Refusal* FontFaceCache::refusalFor(const std::string& name) {
  const auto found = _refusedNames.find(name);
  return found != _refusedNames.end() ? &found->second : nullptr;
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

int FontFaceCache::knownFallbackFor(char32_t character) const {
  for (int faceId : _fallbackFaces) {
    if (FT_Get_Char_Index(_faces[faceId], character) != 0) return faceId;
  }
  return -1;
}

bool FontFaceCache::uncovered(char32_t character) const {
  return character < _uncovered.size() && _uncovered[character];
}

int FontFaceCache::fallbackFaceFor(char32_t character) {
  const int known = knownFallbackFor(character);
  if (known >= 0 || uncovered(character)) return known;
  queryFallbacks({character}, font_face_cache_detail::isHan(character));
  return knownFallbackFor(character);
}

void FontFaceCache::coverText(int primaryFaceId, const std::u32string& text) {
  forgetIfFontsChanged();
  std::vector<char32_t> distinct(text.begin(), text.end());
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<char32_t> han;
  std::vector<char32_t> other;
  for (char32_t c : distinct) {
    if (c < 0x20 || uncovered(c) || FT_Get_Char_Index(_faces[primaryFaceId], c) != 0) continue;
    if (knownFallbackFor(c) >= 0) continue;
    (font_face_cache_detail::isHan(c) ? han : other).push_back(c);
  }
  // Han first, so that the Chinese faces it finds are asked first.
  if (!han.empty()) queryFallbacks(han, true);
  other.erase(std::remove_if(other.begin(), other.end(), [this](char32_t c) { return knownFallbackFor(c) >= 0; }),
              other.end());
  if (!other.empty()) queryFallbacks(other, false);
}

void FontFaceCache::queryFallbacks(const std::vector<char32_t>& wanted, bool han) {
  // Past the load's budget nothing is asked, and nothing is remembered.
  if (!drawMatch(nullptr)) return;
  ++_fallbackQueries;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* charset = FcCharSetCreate();
  for (char32_t c : wanted) FcCharSetAddChar(charset, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, charset);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // Han characters look right only in a font drawn for the text's language.
  if (han) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // Only outline fonts can be drawn at any size and stroked.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Trimmed: a font that covers nothing the ones before it do not is left out.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);

  std::vector<char32_t> left = wanted;
  for (int i = 0; sorted != nullptr && i < sorted->nfont && !left.empty(); ++i) {
    FcCharSet* coverage = nullptr;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &coverage) != FcResultMatch ||
        FcCharSetIntersectCount(coverage, charset) == 0) {
      continue;
    }
    // A face of strikes only (colour emoji, a bitmap family) is no fallback
    // for text drawn at any size and stroked: it is passed over unopened,
    // as it is not the text's font, nothing is said of it.
    FcBool outline = FcTrue;
    if (FcPatternGetBool(sorted->fonts[i], FC_OUTLINE, 0, &outline) == FcResultMatch && outline == FcFalse) continue;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    const int faceId = loadFace(reinterpret_cast<const char*>(file), index);
    if (faceId < 0) {
      const auto refused = _refusedFiles.find({reinterpret_cast<const char*>(file), index});
      if (refused != _refusedFiles.end() && !refused->second.told) {
        log("FontFaceCache: font file %s refused: it %s", refused->second.file.c_str(), refused->second.why.c_str());
        refused->second.told = true;
      }
      continue;
    }
    bool used = false;
    auto found = std::remove_if(left.begin(), left.end(), [&](char32_t c) {
      if (!FcCharSetHasChar(coverage, c) || FT_Get_Char_Index(_faces[faceId], c) == 0) return false;
      used = true;
      return true;
    });
    left.erase(found, left.end());
    if (used && std::find(_fallbackFaces.begin(), _fallbackFaces.end(), faceId) == _fallbackFaces.end()) {
      _fallbackFaces.push_back(faceId);
    }
  }
  if (sorted != nullptr) FcFontSetDestroy(sorted);
  FcCharSetDestroy(charset);
  if (!left.empty() && _uncovered.empty()) _uncovered.resize(font_face_cache_detail::kCodePoints, false);
  for (char32_t c : left) {
    if (c < _uncovered.size()) _uncovered[c] = true;
  }
}

int FontFaceCache::matchPattern(FcPattern* pattern, std::pair<std::string, int>* matched) {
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
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    faceId = loadFace(reinterpret_cast<const char*>(file), index);
    if (matched != nullptr) *matched = {reinterpret_cast<const char*>(file), index};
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
    // Before any of its glyphs loads; the face is remembered as unusable.
    TrueTypeComposites composites = TrueTypeComposites::walk(face);
    if (!composites.within()) {
      FT_Done_Face(face);
      _refusedFiles.emplace(key, Refusal{path, composites.why()});
      _faceIdsByFile.emplace(key, -1);
      return -1;
    }
    if (FT_IS_SCALABLE(face)) {
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      faceId = static_cast<int>(_faces.size());
      _faces.push_back(face);
      _composites.push_back(std::move(composites));
      _files.push_back(path);
    } else {
      FT_Done_Face(face);
    }
  }
  if (faceId < 0) log("FontFaceCache: cannot use font file %s", path.c_str());
  _faceIdsByFile.emplace(key, faceId);
  return faceId;
}

}  // namespace kite
