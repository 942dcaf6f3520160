/*
 * Reads bitmap-font descriptions, binary when the data starts with "BMF" and line-based text
 * otherwise, into a uthash table of letters, a sorted kerning list, padding, line height and the
 * image name. FNTConfigLoadFile caches each loaded configuration in a process-wide map. Both
 * parsers share the letter and kerning budgets and the rule against repeated pairs, all decided
 * through LoadAllowance. While parsing, _characterSet points at the set being filled so addFontDef
 * can record letters; the parser then clears it and hands the set back.
 */
#include "2d/BMFontConfiguration.h"

#include <uthash.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "base/Data.h"
#include "base/LoadAllowance.h"
#include "platform/FileUtils.h"
#include "renderer/FileCacheKey.h"
#include "renderer/RefusedLoadRelease.h"

namespace kite {

// One entry of the letter table, keyed by the letter id.
struct BMFontConfiguration::FontDefElement {
  unsigned int key;
  BMFontDef fontDef;
  UT_hash_handle hh;
};

namespace bmfont_configuration_detail {

const size_t kMaxLineLength = 511;
const size_t kMaxFileNameLength = 254;
// Letter rectangles of the binary form are 16-bit; the text form keeps to
// the same range.
const double kMaxCoordinate = 65535.0;

// Reads an integer at `p` within [min, max]; advances `p` past it.
bool readInteger(const char*& p, long long min, long long max, long long& out) {
  // errno is cleared so that ERANGE can only come from this strtoll, which also skips leading
  // spaces.
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(p, &end, 10);
  // end == p means no digits were read, as with "id=abc"; p is left unmoved on failure.
  if (end == p || errno == ERANGE || value < min || value > max) return false;
  p = end;
  out = value;
  return true;
}

// Finds `key` at or after `from` in the line and reads the integer after it.
bool readField(const std::string& line, size_t& from, const char* key, long long min, long long max,
               long long& out) {
  // The search starts at from, so keys must come in the order the caller reads them; a key placed
  // before the last field read is not found.
  const size_t found = line.find(key, from);
  if (found == std::string::npos) return false;
  const char* p = line.c_str() + found + std::strlen(key);
  if (!readInteger(p, min, max, out)) return false;
  from = static_cast<size_t>(p - line.c_str());
  return true;
}

bool readCoordinate(const std::string& line, size_t& from, const char* key, float& out) {
  const size_t found = line.find(key, from);
  if (found == std::string::npos) return false;
  const char* p = line.c_str() + found + std::strlen(key);
  char* end = nullptr;
  const double value = std::strtod(p, &end);
  // Rejects NaN, infinities, negatives and values above 65535; fractions such as 12.5 pass.
  if (end == p || !std::isfinite(value) || value < 0.0 || value > kMaxCoordinate) return false;
  from = static_cast<size_t>(end - line.c_str());
  out = static_cast<float>(value);
  return true;
}

bool startsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// Little-endian: bytes 01 02 00 00 read as 0x0201 = 513.
uint32_t readU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The same bits taken as signed: FF FF reads as -1.
int16_t readS16(const unsigned char* p) { return static_cast<int16_t>(readU16(p)); }

// Made on first load and deleted by FNTConfigRemoveCache; it holds one reference to each
// configuration.
std::unordered_map<std::string, BMFontConfiguration*>* configurationCache = nullptr;

}  // namespace bmfont_configuration_detail

BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile) {
  using bmfont_configuration_detail::configurationCache;
  if (configurationCache == nullptr) configurationCache = new std::unordered_map<std::string, BMFontConfiguration*>();
  const std::string key = fileCacheKey(fntFile);
  auto found = configurationCache->find(key);
  if (found != configurationCache->end()) return found->second;
  BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
  if (configuration == nullptr) return nullptr;
  // This reference belongs to the cache; the refusal callback or FNTConfigRemoveCache drops it.
  configuration->retain();
  configurationCache->emplace(key, configuration);
  // A refused load takes the configuration back once nothing but the cache
  // and this release hold it.
  configuration->retain();
  // The second reference is owned by this shared_ptr, whose deleter releases it once the callback
  // and all its copies are gone.
  std::shared_ptr<BMFontConfiguration> held(configuration, [](BMFontConfiguration* c) { c->release(); });
  releaseWhenLoadRefused([key, held]() {
    // The cache's reference and the shared_ptr's make two, so a count above 2 means another holder
    // still uses the configuration and it stays cached. A removed cache, or a key now naming
    // another configuration, is also left alone.
    if (configurationCache == nullptr || held->getReferenceCount() > 2) return;
    const auto entry = configurationCache->find(key);
    if (entry == configurationCache->end() || entry->second != held.get()) return;
    configurationCache->erase(entry);
    // Drops the cache's reference; the shared_ptr's own goes with the callback.
    held->release();
  });
  return configuration;
}

void FNTConfigRemoveCache() {
  using bmfont_configuration_detail::configurationCache;
  if (configurationCache == nullptr) return;
  // Only the cache's references are dropped; configurations held elsewhere live on.
  for (auto& entry : *configurationCache) entry.second->release();
  delete configurationCache;
  configurationCache = nullptr;
}

std::vector<std::string> FNTConfigCachedFiles() {
  using bmfont_configuration_detail::configurationCache;
  std::vector<std::string> files;
  if (configurationCache == nullptr) return files;
  for (const auto& entry : *configurationCache) files.push_back(entry.first);
  return files;
}

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
  Data data = FileUtils::getInstance()->getStructuredDataFromFile(fntFile);
  if (data.isNull()) return nullptr;
  return createWithData(data.getBytes(), static_cast<size_t>(data.getSize()), fntFile);
}

BMFontConfiguration* BMFontConfiguration::createWithData(const unsigned char* data, size_t size,
                                                         const std::string& fntFile) {
  auto* configuration = new BMFontConfiguration();
  // The parse fills the other members directly and returns the set of letter ids, or null on any
  // failure.
  configuration->_characterSet = configuration->parseConfigFile(data, size, fntFile);
  if (configuration->_characterSet == nullptr) {
    configuration->release();
    return nullptr;
  }
  configuration->autorelease();
  return configuration;
}

BMFontConfiguration::~BMFontConfiguration() {
  purgeFontDefDictionary();
  _atlasName.clear();
  delete _characterSet;
}

void BMFontConfiguration::purgeFontDefDictionary() {
  FontDefElement* element = nullptr;
  FontDefElement* next = nullptr;
  // HASH_ITER keeps the next element before the body runs, so each element can be unlinked and
  // deleted in turn.
  HASH_ITER(hh, _fontDefDictionary, element, next) {
    HASH_DEL(_fontDefDictionary, element);
    delete element;
  }
}

// A letter given again replaces its earlier definition in place: lookups
// find the latest, and a file repeating one id cannot pile entries into
// one bucket chain, whose every addition the table would try to spread.
void BMFontConfiguration::addFontDef(const BMFontDef& definition) {
  FontDefElement* existing = nullptr;
  HASH_FIND(hh, _fontDefDictionary, &definition.charID, sizeof(definition.charID), existing);
  if (existing != nullptr) {
    existing->fontDef = definition;
    return;
  }
  auto* element = new FontDefElement();
  element->key = definition.charID;
  element->fontDef = definition;
  HASH_ADD(hh, _fontDefDictionary, key, sizeof(element->key), element);
  _characterSet->insert(definition.charID);
}

void BMFontConfiguration::addKerning(uint32_t first, uint32_t second, int amount) {
  // Packs the pair into one 64-bit key, first letter in the high half: 65 and 86 give 65 * 2^32 +
  // 86 = 279172874326. The list stays unsorted until sortKernings.
  _kernings.emplace_back(uint64_t{first} << 32 | second, amount);
}

bool BMFontConfiguration::sortKernings(const std::string& fntFile) {
  // Sorting by the packed key orders pairs by first letter, then second, as findKerning's binary
  // search needs; a repeated pair then sits in adjacent entries.
  std::sort(_kernings.begin(), _kernings.end(),
            [](const std::pair<uint64_t, int>& a, const std::pair<uint64_t, int>& b) { return a.first < b.first; });
  const auto repeat = std::adjacent_find(
      _kernings.begin(), _kernings.end(),
      [](const std::pair<uint64_t, int>& a, const std::pair<uint64_t, int>& b) { return a.first == b.first; });
  if (repeat == _kernings.end()) return true;
  // The message splits the key back into its two letters; the result of LoadAllowance::refuseFor
  // decides whether the file still loads.
  return LoadAllowance::refuseFor(fntFile, "gives the kerning pair of letters " + std::to_string(repeat->first >> 32) +
                                               " and " + std::to_string(repeat->first & 0xFFFFFFFFu) +
                                               " twice, past the budget of one entry a pair");
}

bool BMFontConfiguration::admitFontDefs(size_t more, const std::string& fntFile) {
  // Written as a subtraction so the test cannot overflow as _fontDefsDefined + more could; it
  // relies on _fontDefsDefined staying within kMaxFontDefs. With the budget spent, only more == 0
  // passes.
  if (more <= kMaxFontDefs - _fontDefsDefined) {
    _fontDefsDefined += more;
    return true;
  }
  return LoadAllowance::refuseFor(fntFile,
                                  "defines more than the budget of " + std::to_string(kMaxFontDefs) + " letters");
}

bool BMFontConfiguration::admitKernings(size_t more, const std::string& fntFile) {
  if (more <= kMaxKerningPairs - _kerningsDefined) {
    _kerningsDefined += more;
    return true;
  }
  return LoadAllowance::refuseFor(
      fntFile, "defines more than the budget of " + std::to_string(kMaxKerningPairs) + " kerning pairs");
}

const BMFontDef* BMFontConfiguration::findFontDef(unsigned int charID) const {
  FontDefElement* element = nullptr;
  HASH_FIND(hh, _fontDefDictionary, &charID, sizeof(charID), element);
  return element != nullptr ? &element->fontDef : nullptr;
}

size_t BMFontConfiguration::getFontDefCount() const { return HASH_COUNT(_fontDefDictionary); }

bool BMFontConfiguration::findKerning(uint32_t first, uint32_t second, int& outAmount) const {
  const uint64_t key = uint64_t{first} << 32 | second;
  // lower_bound finds the first entry not below the key; only an exact match counts, and a missing
  // pair leaves outAmount untouched.
  const auto found = std::lower_bound(_kernings.begin(), _kernings.end(), key,
                                      [](const std::pair<uint64_t, int>& pair, uint64_t k) { return pair.first < k; });
  if (found == _kernings.end() || found->first != key) return false;
  outAmount = found->second;
  return true;
}

const BMFontConfiguration::FontDefElement* BMFontConfiguration::nextFontDef(const FontDefElement* element) {
  // Follows uthash's insertion order; a letter given again keeps the place of its first
  // definition, because addFontDef replaces it in place.
  return static_cast<const FontDefElement*>(element->hh.next);
}

const BMFontDef& BMFontConfiguration::fontDefOf(const FontDefElement* element) { return element->fontDef; }

std::set<unsigned int>* BMFontConfiguration::parseConfigFile(const unsigned char* data, size_t size,
                                                             const std::string& fntFile) {
  if (data == nullptr || size == 0) return nullptr;
  std::set<unsigned int>* characterSet = nullptr;
  // A leading "BMF" picks the binary form; other data is read as text unless its first byte is
  // zero, which fails.
  if (size >= 3 && std::memcmp(data, "BMF", 3) == 0) {
    characterSet = parseBinaryConfigFile(data, size, fntFile);
  } else if (data[0] != 0) {
    characterSet = parseTextConfigFile(data, size, fntFile);
  }
  // Both forms share the rule on repeated pairs.
  if (characterSet != nullptr && !sortKernings(fntFile)) {
    delete characterSet;
    return nullptr;
  }
  return characterSet;
}

// Only lines ended by a line feed are read; bytes after the last one are
// not. A malformed line fails the whole file.
std::set<unsigned int>* BMFontConfiguration::parseTextConfigFile(const unsigned char* data, size_t size,
                                                                 const std::string& fntFile) {
  using namespace bmfont_configuration_detail;
  auto* characterSet = new std::set<unsigned int>();
  // Published so addFontDef can insert letters during the parse; cleared again before returning on
  // both paths.
  _characterSet = characterSet;
  bool ok = true;
  size_t position = 0;
  while (ok && position < size) {
    const void* lineEnd = std::memchr(data + position, '\n', size - position);
    if (lineEnd == nullptr) break;
    const size_t length = static_cast<size_t>(static_cast<const unsigned char*>(lineEnd) - (data + position));
    const std::string line(reinterpret_cast<const char*>(data + position), length);
    position += length + 1;
    // Overlong lines and embedded NULs are outside the format: skipped.
    if (length > kMaxLineLength || line.find('\0') != std::string::npos) continue;

    // Prefixes are tested in order, and "chars c" must precede "char", which a "chars" line also
    // starts with. Lines matching no prefix are ignored.
    if (startsWith(line, "info face")) {
      ok = parseInfoArguments(line);
    } else if (startsWith(line, "common lineHeight")) {
      ok = parseCommonArguments(line);
    } else if (startsWith(line, "page id")) {
      ok = parseImageFileName(line, fntFile);
    } else if (startsWith(line, "chars c")) {
      // the count of letters is not needed
    } else if (startsWith(line, "char")) {
      BMFontDef definition;
      // The line is parsed before the budget is charged, so a malformed line fails without
      // counting; a repeated letter still counts.
      ok = parseCharacterDefinition(line, definition) && admitFontDefs(1, fntFile);
      if (ok) addFontDef(definition);
    } else if (startsWith(line, "kerning first")) {
      // Here the budget is charged first, so a pair past the budget is refused even when its line
      // is malformed.
      ok = admitKernings(1, fntFile) && parseKerningEntry(line);
    }
  }
  _characterSet = nullptr;
  if (!ok) {
    delete characterSet;
    return nullptr;
  }
  return characterSet;
}

bool BMFontConfiguration::parseInfoArguments(const std::string& line) {
  using namespace bmfont_configuration_detail;
  // Needs four integers joined by commas right after padding=; padding=1,2,3,4 gives top 1, right
  // 2, bottom 3, left 4.
  const size_t found = line.find("padding=");
  if (found == std::string::npos) return false;
  const char* p = line.c_str() + found + std::strlen("padding=");
  long long values[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && *p++ != ',') return false;
    if (!readInteger(p, INT32_MIN, INT32_MAX, values[i])) return false;
  }
  _padding.top = static_cast<int>(values[0]);
  _padding.right = static_cast<int>(values[1]);
  _padding.bottom = static_cast<int>(values[2]);
  _padding.left = static_cast<int>(values[3]);
  return true;
}

bool BMFontConfiguration::parseCommonArguments(const std::string& line) {
  size_t from = 0;
  long long lineHeight = 0;
  // The line height must fall in 0..65535, the range of the binary form's 16-bit field.
  if (!bmfont_configuration_detail::readField(line, from, "lineHeight=", 0, UINT16_MAX, lineHeight)) return false;
  _commonHeight = static_cast<int>(lineHeight);
  return true;
}

bool BMFontConfiguration::parseImageFileName(const std::string& line, const std::string& fntFile) {
  using namespace bmfont_configuration_detail;
  size_t from = 0;
  long long pageId = 0;
  if (!readField(line, from, "page id=", INT32_MIN, INT32_MAX, pageId)) return false;
  // The name lies between the first two double quotes after the id; it may be empty but not longer
  // than kMaxFileNameLength.
  const size_t open = line.find('"', from);
  if (open == std::string::npos) return false;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos || close - open - 1 > kMaxFileNameLength) return false;
  const std::string fileName = line.substr(open + 1, close - open - 1);
  _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(fileName, fntFile);
  return true;
}

bool BMFontConfiguration::parseCharacterDefinition(const std::string& line, BMFontDef& definition) {
  using namespace bmfont_configuration_detail;
  size_t from = 0;
  long long id = 0;
  long long xOffset = 0;
  long long yOffset = 0;
  long long xAdvance = 0;
  // Each search starts after the previous value, so the fields must come in this order; a line
  // giving x before id fails.
  if (!readField(line, from, "id=", 0, UINT32_MAX, id) || !readCoordinate(line, from, "x=", definition.x) ||
      !readCoordinate(line, from, "y=", definition.y) || !readCoordinate(line, from, "width=", definition.width) ||
      !readCoordinate(line, from, "height=", definition.height) ||
      !readField(line, from, "xoffset=", INT16_MIN, INT16_MAX, xOffset) ||
      !readField(line, from, "yoffset=", INT16_MIN, INT16_MAX, yOffset) ||
      !readField(line, from, "xadvance=", INT16_MIN, INT16_MAX, xAdvance)) {
    return false;
  }
  // These casts are exact because every value was range-checked above; x, y, width and height keep
  // any fraction.
  definition.charID = static_cast<unsigned int>(id);
  definition.xOffset = static_cast<short>(xOffset);
  definition.yOffset = static_cast<short>(yOffset);
  definition.xAdvance = static_cast<short>(xAdvance);
  return true;
}

bool BMFontConfiguration::parseKerningEntry(const std::string& line) {
  using namespace bmfont_configuration_detail;
  size_t from = 0;
  long long first = 0;
  long long second = 0;
  long long amount = 0;
  // Letters of 32 bits, as the binary form holds them.
  if (!readField(line, from, "first=", 0, UINT32_MAX, first) ||
      !readField(line, from, "second=", 0, UINT32_MAX, second) ||
      !readField(line, from, "amount=", INT32_MIN, INT32_MAX, amount)) {
    return false;
  }
  addKerning(static_cast<uint32_t>(first), static_cast<uint32_t>(second), static_cast<int>(amount));
  return true;
}

// Blocks: a type byte, a 32-bit size, then that many bytes. A block that
// runs past the data, or a field missing from its block, fails the file.
std::set<unsigned int>* BMFontConfiguration::parseBinaryConfigFile(const unsigned char* data, size_t size,
                                                                   const std::string& fntFile) {
  using namespace bmfont_configuration_detail;
  auto* characterSet = new std::set<unsigned int>();
  _characterSet = characterSet;
  // The first four bytes are skipped, "BMF" and the byte after it; data shorter than four bytes
  // fails.
  bool ok = size >= 4;
  size_t position = 4;
  while (ok && position < size) {
    // Each block needs at least its 5-byte header: the type and a little-endian 32-bit size.
    if (size - position < 5) {
      ok = false;
      break;
    }
    const unsigned char type = data[position];
    const size_t blockSize = readU32(data + position + 1);
    const unsigned char* block = data + position + 5;
    // Compared with the bytes left instead of summing position + 5 + blockSize, which could
    // overflow; a block ending exactly at the data's end is accepted.
    if (blockSize > size - position - 5) {
      ok = false;
      break;
    }
    switch (type) {
      case 1:  // info
        // Padding is at block bytes 7 to 10, one unsigned byte each, so at least 11 bytes are
        // needed.
        ok = blockSize >= 11;
        if (ok) {
          _padding.top = block[7];
          _padding.right = block[8];
          _padding.bottom = block[9];
          _padding.left = block[10];
        }
        break;
      case 2:  // common
        ok = blockSize >= 2;
        if (ok) _commonHeight = readU16(block);
        break;
      case 3: {  // pages: the first name is the font image
        // A zero byte must lie inside the block so the string built next stops within it; only the
        // first name is used.
        const void* end = std::memchr(block, 0, blockSize);
        ok = end != nullptr;
        if (ok) {
          const std::string fileName(reinterpret_cast<const char*>(block));
          _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(fileName, fntFile);
        }
        break;
      }
      case 4:  // chars
        // The budget is charged for every whole 20-byte record before any is added; a trailing
        // part under 20 bytes is ignored.
        ok = admitFontDefs(blockSize / 20, fntFile);
        for (size_t record = 0; ok && record + 20 <= blockSize; record += 20) {
          const unsigned char* p = block + record;
          BMFontDef definition;
          definition.charID = readU32(p);
          // Record offsets: id 0, x 4, y 6, width 8, height 10, xoffset 12, yoffset 14, xadvance
          // 16; bytes 18 and 19 are not read.
          definition.x = readU16(p + 4);
          definition.y = readU16(p + 6);
          definition.width = readU16(p + 8);
          definition.height = readU16(p + 10);
          definition.xOffset = readS16(p + 12);
          definition.yOffset = readS16(p + 14);
          definition.xAdvance = readS16(p + 16);
          addFontDef(definition);
        }
        break;
      case 5:  // kerning pairs
        // Each pair takes 10 bytes, first at 0, second at 4 and a signed 16-bit amount at 8; room
        // for the whole block is reserved at once.
        ok = admitKernings(blockSize / 10, fntFile);
        if (ok) _kernings.reserve(_kernings.size() + blockSize / 10);
        for (size_t record = 0; ok && record + 10 <= blockSize; record += 10) {
          const unsigned char* p = block + record;
          addKerning(readU32(p), readU32(p + 4), readS16(p + 8));
        }
        break;
      default:
        break;
    }
    // Never passes size, since the check above kept blockSize within the bytes left.
    position += 5 + blockSize;
  }
  _characterSet = nullptr;
  if (!ok) {
    delete characterSet;
    return nullptr;
  }
  return characterSet;
}

}  // namespace kite
