#pragma once
// FreeType faces found through fontconfig, loaded once and kept for the life
// of the process.
//
// A font name is matched through fontconfig (an unknown name gets the
// system's default face). Characters the named face lacks are taken from a
// fallback face that fontconfig picks by character coverage, Chinese
// preferred for CJK characters; faces found that way are asked first for
// later characters, so a CJK text costs one fontconfig query. Not
// thread-safe: the caller serialises access.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

  // Face id for a font name, -1 when no usable face exists at all.
  int faceForName(const std::string& name);

  // The glyph for a character: from the primary face, else from a fallback
  // face, else the primary face's missing-glyph box.
  GlyphRef glyphFor(int primaryFaceId, char32_t character);

  FT_Face face(int faceId) const { return _faces[faceId]; }
  FT_Library library() const { return _library; }

 private:
  // Face id of the best match for `pattern` (consumed), -1 when it has none
  // or, for a non-zero `mustHave`, when the match lacks that character.
  int matchPattern(FcPattern* pattern, char32_t mustHave);
  int loadFace(const std::string& path, int index);
  int fallbackFaceFor(char32_t character);

  FT_Library _library = nullptr;
  std::vector<FT_Face> _faces;
  // (file, face index within the file) -> face id, so one file is opened once.
  std::map<std::pair<std::string, int>, int> _faceIdsByFile;
  std::unordered_map<std::string, int> _faceIdsByName;
  // Fallback faces in the order they were found.
  std::vector<int> _fallbackFaces;
  // Characters no fallback face was found for; never asked again.
  std::unordered_set<char32_t> _uncovered;
};

}  // namespace kite
