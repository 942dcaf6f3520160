#pragma once
// FreeType faces found through fontconfig, loaded once and kept for the life
// of the process.
//
// A font name is matched through fontconfig (an unknown name gets the
// system's default face; a family of bitmap strikes only gets it too, said
// in one line, since strikes neither scale nor stroke). Characters the named face lacks are taken from a
// fallback face that fontconfig picks by character coverage, Chinese
// preferred for CJK characters, outline faces only (a face of strikes,
// such as a colour emoji font, is passed over unopened and unsaid); faces
// found that way are asked first for later characters. A text's missing characters are asked for together, in
// one fontconfig query (two when some are Han), since a query costs a
// fraction of a millisecond and a text may hold thousands of distinct
// characters; characters no font covers are remembered, not asked again
// while the fonts fontconfig knows stay the same. A face whose composite
// glyphs pass their budgets (TrueTypeComposites) is not used: a name that
// matches it gets the generic face, and the refusal is kept for the caller
// to report.
//
// Inside a load, each distinct name and each fallback query draws one
// fontconfig match from it (LoadAllowance::Kind::FONT_MATCHES); past the
// budget a name gets no face and a query is not made. What the cache
// remembers of names, refusals, fallback faces and uncovered characters is
// forgotten when fontconfig's fonts change (a font added or removed) and
// on reset().
// Not thread-safe: the caller serialises access.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "2d/TrueTypeComposites.h"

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

  // What loading the glyph costs FreeType, in outline points
  // (TrueTypeComposites::loadCost).
  // A glyph past TrueTypeComposites::kMaxGlyphCost refuses its face.
  uint64_t loadCost(const GlyphRef& ref) const {
    return _composites[ref.faceId].loadCost(_faces[ref.faceId], ref.glyphIndex);
  }
  // The file a face was loaded from.
  const std::string& fileOf(int faceId) const { return _files[faceId]; }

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

  // What decides how later texts are drawn besides the faces loaded, one
  // entry each: characters no font covers, refused font files, names
  // that matched a refused file.
  std::vector<std::string> remembered() const;
  // Forgets names, refusals, the fallback faces found and uncovered
  // characters (the faces stay loaded), as when fontconfig's fonts change.
  void reset();

 private:
  // Face id of the best match for `pattern` (consumed), -1 when it has none;
  // `file` names the match's file.
  int matchPattern(FcPattern* pattern, std::pair<std::string, int>* file = nullptr);
  int loadFace(const std::string& path, int index);
  // One line when `name` is a family fontconfig lists only as bitmap
  // strikes, and `faceId`, another family, is drawn for it.
  void tellBitmapFamily(const std::string& name, int faceId) const;
  // A fallback face that has `character`, from those found before; -1 when
  // none has it.
  int knownFallbackFor(char32_t character) const;
  int fallbackFaceFor(char32_t character);
  // One query for `wanted` (distinct characters no face found so far has):
  // each goes to the first face of fontconfig's sorted list that has it,
  // or is remembered as uncovered.
  void queryFallbacks(const std::vector<char32_t>& wanted, bool han);
  bool uncovered(char32_t character) const;
  // reset() when the fonts fontconfig knows are not those seen last.
  void forgetIfFontsChanged();
  // False when the open load has no fontconfig match left; `name`, when
  // given, draws once per load.
  static bool drawMatch(const std::string* name);

  FT_Library _library = nullptr;
  std::vector<FT_Face> _faces;
  // By face id: what each glyph costs to load, and the file.
  std::vector<TrueTypeComposites> _composites;
  std::vector<std::string> _files;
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
  // Fontconfig's configuration and font sets when last looked at, with
  // their sizes: a font added or removed changes one of them.
  struct FontSets {
    const void* config = nullptr;
    const void* system = nullptr;
    int systemFonts = 0;
    const void* application = nullptr;
    int applicationFonts = 0;
    bool operator==(const FontSets& other) const {
      return config == other.config && system == other.system && systemFonts == other.systemFonts &&
             application == other.application && applicationFonts == other.applicationFonts;
    }
  };
  FontSets _fontSets;
};

}  // namespace kite
