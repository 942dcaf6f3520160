#pragma once
// A parsed bitmap-font control file (".fnt"), in its line-oriented text form
// or its block-structured binary form ("BMF"): the letters' rectangles in the
// font image, their offsets and advances, kerning pairs and the line height.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Ref.h"

struct UT_hash_handle;

namespace kite {

// One letter of a bitmap font, in pixels of the font image.
struct BMFontDef {
  unsigned int charID = 0;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  short xOffset = 0;
  short yOffset = 0;
  short xAdvance = 0;
};

struct BMFontPadding {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class BMFontConfiguration : public Ref {
 public:
  // Letters and kerning pairs one file may define, in either form: each
  // letter becomes a hash-table element of about 100 bytes, so a binary
  // file of 60 MB made 6 million of them. Real fonts define at most tens of
  // thousands. Past either the file is refused with one line, the binary
  // form from its blocks' sizes before any record is made. A pair is kept
  // whole, both letters of 32 bits, and a file that gives one pair twice is
  // refused with one line too: kept as first × 65536 + second in 32 bits,
  // pairs whose first letters differ by 2^16 shared one key, and a file of
  // 16,000 such repeats took seconds in the table's buckets.
  static constexpr size_t kMaxFontDefs = 65536;
  static constexpr size_t kMaxKerningPairs = 131072;

  // Parses the file; null when it is missing, empty or malformed, or when
  // it passes a budget (refused: inside a load, the load is).
  static BMFontConfiguration* create(const std::string& fntFile);
  // Parses control-file bytes already in memory; `fntFile` only anchors the
  // image's relative path.
  static BMFontConfiguration* createWithData(const unsigned char* data, size_t size, const std::string& fntFile);

  ~BMFontConfiguration() override;

  // The later of two definitions of one code; null when none.
  const BMFontDef* findFontDef(unsigned int charID) const;
  // Definitions in the order the file gave them.
  template <typename Visitor>
  void forEachFontDef(Visitor visit) const;
  size_t getFontDefCount() const;

  // The amount of the pair, and whether the file gives one.
  bool findKerning(uint32_t first, uint32_t second, int& outAmount) const;
  bool hasKerning() const { return !_kernings.empty(); }

  int getCommonHeight() const { return _commonHeight; }
  const BMFontPadding& getPadding() const { return _padding; }
  const std::string& getAtlasName() const { return _atlasName; }
  const std::set<unsigned int>* getCharacterSet() const { return _characterSet; }

  // Element type of the letters' hash table.
  struct FontDefElement;

 private:
  BMFontConfiguration() = default;

  std::set<unsigned int>* parseConfigFile(const unsigned char* data, size_t size, const std::string& fntFile);
  std::set<unsigned int>* parseBinaryConfigFile(const unsigned char* data, size_t size, const std::string& fntFile);
  std::set<unsigned int>* parseTextConfigFile(const unsigned char* data, size_t size, const std::string& fntFile);
  // One text line each; false when the line is malformed.
  bool parseInfoArguments(const std::string& line);
  bool parseCommonArguments(const std::string& line);
  bool parseImageFileName(const std::string& line, const std::string& fntFile);
  bool parseCharacterDefinition(const std::string& line, BMFontDef& definition);
  bool parseKerningEntry(const std::string& line);

  void addFontDef(const BMFontDef& definition);
  void addKerning(uint32_t first, uint32_t second, int amount);
  // Sorts the pairs for lookup; false, refusing the file with a line, when
  // one is given twice.
  bool sortKernings(const std::string& fntFile);
  // False, refusing the file with a line, when `more` letters or pairs
  // would pass their budget.
  bool admitFontDefs(size_t more, const std::string& fntFile);
  bool admitKernings(size_t more, const std::string& fntFile);
  void purgeFontDefDictionary();

  FontDefElement* _fontDefDictionary = nullptr;
  int _commonHeight = 0;
  BMFontPadding _padding;
  std::string _atlasName;
  // Kerning pairs by key (first << 32 | second) and amount, sorted by key
  // once the file is read.
  std::vector<std::pair<uint64_t, int>> _kernings;
  std::set<unsigned int>* _characterSet = nullptr;
  // Records defined so far, repeats included, against the budgets.
  size_t _fontDefsDefined = 0;
  size_t _kerningsDefined = 0;

  // Iteration helpers for the template below.
  static const FontDefElement* nextFontDef(const FontDefElement* element);
  static const BMFontDef& fontDefOf(const FontDefElement* element);
};

template <typename Visitor>
void BMFontConfiguration::forEachFontDef(Visitor visit) const {
  for (const FontDefElement* element = _fontDefDictionary; element != nullptr; element = nextFontDef(element)) {
    visit(fontDefOf(element));
  }
}

// The cached configuration of the file (one for every spelling of its
// path), parsed on first use; null when the file cannot be parsed (nothing
// is cached then). A load that is refused takes back what it parsed.
BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile);
// Releases every cached bitmap-font configuration and drops the cache.
void FNTConfigRemoveCache();
// The keys of the cached configurations (canonical full paths).
std::vector<std::string> FNTConfigCachedFiles();

}  // namespace kite
