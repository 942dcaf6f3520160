#pragma once
// FreeType faces found through fontconfig, loaded once and kept for the life
// of the process.
//
// A font name is matched through fontconfig (an unknown name gets the
// system's default face). Characters the named face lacks are taken from a
// fallback face that fontconfig picks by character coverage, Chinese
// preferred for CJK characters; faces found that way are asked first for
// later characters. A text's missing characters are asked for together, in
// one fontconfig query (two when some are Han), since a query costs a
// fraction of a millisecond and a text may hold thousands of distinct
// characters; characters no font covers are remembered, never asked again.
// A face whose composite glyphs pass their budgets (TrueTypeComposites) is
// not used: a name that matches it gets the generic face, and the refusal
// is kept for the caller to report. Not thread-safe: the caller serialises
// access.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kite {

class FontFaceCache {
 public:
  // A glyph of one of the cache's faces.
  struct GlyphRef {
    int faceId = -1;
    FT_UInt glyphIndex = 0;
  };

  FontFaceCache();
  ~FontFaceCache();
  FontFaceCache(const FontFaceCache&) = delete;
  FontFaceCache& operator=(const FontFaceCache&) = delete;

  // A font file refused before any of its glyphs loaded, and why (to follow
  // "it" in a line).
  struct Refusal {
    std::string file;
    std::string why;
    // Whether it has been said outside a load; said once for the process.
    bool told = false;
  };

  // Face id for a font name, -1 when no usable face exists at all. A name
  // whose face is refused gets the generic face; refusalFor tells why.
  int faceForName(const std::string& name);
  // The refusal of the face `name` matched, null when it was not refused.
  Refusal* refusalFor(const std::string& name);

  // The glyph for a character: from the primary face, else from a fallback
  // face, else the primary face's missing-glyph box.
  GlyphRef glyphFor(int primaryFaceId, char32_t character);

  // Finds fallback faces, at once, for every character of `text` that
  // neither the primary face nor a fallback face found before has, so that
  // glyphFor asks fontconfig nothing more for them.
  void coverText(int primaryFaceId, const std::u32string& text);

  FT_Face face(int faceId) const { return _faces[faceId]; }
  FT_Library library() const { return _library; }
  // The fontconfig queries made for fallback faces so far.
  size_t fallbackQueries() const { return _fallbackQueries; }

 private:
  // Face id of the best match for `pattern` (consumed), -1 when it has none;
  // `file` names the match's file.
  int matchPattern(FcPattern* pattern, std::pair<std::string, int>* file = nullptr);
  int loadFace(const std::string& path, int index);
  // A fallback face that has `character`, from those found before; -1 when
  // none has it.
  int knownFallbackFor(char32_t character) const;
  int fallbackFaceFor(char32_t character);
  // One query for `wanted` (distinct characters no face found so far has):
  // each goes to the first face of fontconfig's sorted list that has it,
  // or is remembered as uncovered.
  void queryFallbacks(const std::vector<char32_t>& wanted, bool han);
  bool uncovered(char32_t character) const;

  FT_Library _library = nullptr;
  std::vector<FT_Face> _faces;
  // (file, face index within the file) -> face id, so one file is opened once.
  std::map<std::pair<std::string, int>, int> _faceIdsByFile;
  std::unordered_map<std::string, int> _faceIdsByName;
  // Faces refused for their composite glyphs, by file and by the names
  // that matched them.
  std::map<std::pair<std::string, int>, Refusal> _refusedFiles;
  std::unordered_map<std::string, Refusal> _refusedNames;
  // Fallback faces in the order they were found.
  std::vector<int> _fallbackFaces;
  // Characters no fallback face was found for, one bit each over every
  // code point; never asked again.
  std::vector<bool> _uncovered;
  size_t _fallbackQueries = 0;
};

}  // namespace kite
