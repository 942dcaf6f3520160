#include "editor-support/rig/Atlas.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "editor-support/rig/Allocation.h"

namespace rig {
namespace atlas_detail {

const char* const kFormatNames[] = {"Alpha",  "Intensity", "LuminanceAlpha", "RGB565",
                                    "RGBA4444", "RGB888",  "RGBA8888"};
const char* const kFilterNames[] = {"Nearest",
                                    "Linear",
                                    "MipMap",
                                    "MipMapNearestNearest",
                                    "MipMapLinearNearest",
                                    "MipMapNearestLinear",
                                    "MipMapLinearLinear"};

// A view into the atlas text.
struct Str {
  const char* begin = nullptr;
  const char* end = nullptr;

  int length() const { return static_cast<int>(end - begin); }
  bool empty() const { return begin == end; }
};

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

Str trim(Str s) {
  while (s.begin < s.end && isSpace(*s.begin)) ++s.begin;
  while (s.end > s.begin && isSpace(s.end[-1])) --s.end;
  return s;
}

// Whether the value is a prefix of word (an empty value is one of any word).
bool isPrefixOf(Str value, const char* word) {
  size_t length = static_cast<size_t>(value.length());
  return length == 0 || (length <= strlen(word) && memcmp(word, value.begin, length) == 0);
}

// The leading integer of a value, as strtol reads it.
int toInt(Str value) {
  char digits[32];
  size_t length = static_cast<size_t>(value.length());
  if (length >= sizeof(digits)) length = sizeof(digits) - 1;
  if (length > 0) memcpy(digits, value.begin, length);
  digits[length] = '\0';
  return static_cast<int>(strtol(digits, nullptr, 10));
}

char* copyStr(Str s) {
  auto* copy = allocateArray<char>(s.length() + 1);
  if (!s.empty()) memcpy(copy, s.begin, static_cast<size_t>(s.length()));
  return copy;
}

// Names tried from the last: "MipMap" thus means MipMapLinearLinear.
int indexOfName(const char* const* names, int count, Str value) {
  for (int i = count - 1; i >= 0; --i) {
    if (isPrefixOf(value, names[i])) return i;
  }
  return -1;
}

class LineReader {
 public:
  LineReader(const char* text, int length) : _position(text), _end(text + length) {}

  bool readLine(Str* line) {
    if (_position >= _end) return false;
    const char* newline = static_cast<const char*>(memchr(_position, '\n', static_cast<size_t>(_end - _position)));
    const char* lineEnd = newline ? newline : _end;
    *line = trim(Str{_position, lineEnd});
    _position = newline ? newline + 1 : _end;
    return true;
  }

  // The trimmed text after the colon of the next line; false without one.
  bool readValue(Str* value) {
    Str line;
    if (!readLine(&line)) return false;
    const char* colon = static_cast<const char*>(memchr(line.begin, ':', static_cast<size_t>(line.length())));
    if (!colon) return false;
    *value = trim(Str{colon + 1, line.end});
    return true;
  }

  // Up to four comma-separated values of the next line, the fourth taking
  // the rest; the number read, 0 when the line has no colon.
  int readTuple(Str tuple[4]) {
    for (int i = 0; i < 4; ++i) tuple[i] = Str{};
    Str rest;
    if (!readValue(&rest)) return 0;
    int count = 0;
    for (; count < 3; ++count) {
      const char* comma = static_cast<const char*>(memchr(rest.begin, ',', static_cast<size_t>(rest.length())));
      if (!comma) break;
      tuple[count] = trim(Str{rest.begin, comma});
      rest.begin = comma + 1;
    }
    tuple[count] = trim(rest);
    return count + 1;
  }

 private:
  const char* _position;
  const char* _end;
};

// Appends at *tail, the end of a list, and moves it past the item: walking
// the list for every item would cost n squared over a file.
template <typename T>
void append(T*** tail, T* item) {
  **tail = item;
  *tail = &item->next;
}

int* copyFour(Str tuple[4]) {
  auto* values = allocateArray<int>(4);
  for (int i = 0; i < 4; ++i) values[i] = toInt(tuple[i]);
  return values;
}

// Reads the page lines after its name and loads its texture.
bool readPage(LineReader& reader, AtlasPage* page, const std::string& imagePath) {
  Str tuple[4];
  int count = reader.readTuple(tuple);
  if (count == 2) {
    // The optional size line; the texture's own size replaces it.
    page->width = toInt(tuple[0]);
    page->height = toInt(tuple[1]);
    count = reader.readTuple(tuple);
  }
  if (count == 0) return false;
  page->format = indexOfName(kFormatNames, 7, tuple[0]);

  if (reader.readTuple(tuple) == 0) return false;
  page->minFilter = indexOfName(kFilterNames, 7, tuple[0]);
  page->magFilter = indexOfName(kFilterNames, 7, tuple[1]);

  Str repeat;
  if (!reader.readValue(&repeat)) return false;
  if (!isPrefixOf(repeat, "none")) {
    char axis = repeat.empty() ? '\0' : *repeat.begin;
    page->uWrap = axis == 'y' ? AtlasWrapClampToEdge : AtlasWrapRepeat;
    page->vWrap = axis == 'x' ? AtlasWrapClampToEdge : AtlasWrapRepeat;
  }

  AtlasPage::createTexture(page, imagePath.c_str());
  // Region texture coordinates divide by the page size.
  if (!page->rendererObject || page->width <= 0 || page->height <= 0) {
    // A page past the load's budget has refused the load with its line.
    if (!kite::LoadAllowance::refused()) kite::log("Atlas page image cannot be loaded: %s", imagePath.c_str());
    return false;
  }
  return true;
}

bool readRegion(LineReader& reader, AtlasRegion* region) {
  Str value;
  if (!reader.readValue(&value)) return false;
  region->rotate = isPrefixOf(value, "true");

  Str tuple[4];
  if (reader.readTuple(tuple) != 2) return false;
  region->x = toInt(tuple[0]);
  region->y = toInt(tuple[1]);
  if (reader.readTuple(tuple) != 2) return false;
  region->width = toInt(tuple[0]);
  region->height = toInt(tuple[1]);

  const AtlasPage* page = region->page;
  float pageWidth = static_cast<float>(page->width);
  float pageHeight = static_cast<float>(page->height);
  region->u = region->x / pageWidth;
  region->v = region->y / pageHeight;
  if (region->rotate) {
    region->u2 = (region->x + region->height) / pageWidth;
    region->v2 = (region->y + region->width) / pageHeight;
  } else {
    region->u2 = (region->x + region->width) / pageWidth;
    region->v2 = (region->y + region->height) / pageHeight;
  }

  int count = reader.readTuple(tuple);
  if (count == 0) return false;
  if (count == 4) {
    region->splits = copyFour(tuple);
    count = reader.readTuple(tuple);
    if (count == 0) return false;
    if (count == 4) {
      region->pads = copyFour(tuple);
      if (reader.readTuple(tuple) == 0) return false;
    }
  }
  region->originalWidth = toInt(tuple[0]);
  region->originalHeight = toInt(tuple[1]);

  reader.readTuple(tuple);
  region->offsetX = toInt(tuple[0]);
  region->offsetY = toInt(tuple[1]);

  if (!reader.readValue(&value)) return false;
  region->index = toInt(value);
  return true;
}

}  // namespace atlas_detail

AtlasPage* AtlasPage::create(Atlas* atlas, const char* name) {
  auto* self = allocateArray<AtlasPage>(1);
  self->atlas = atlas;
  self->name = copyText(name);
  return self;
}

void AtlasPage::dispose(AtlasPage* self) {
  if (!self) return;
  disposeTexture(self);
  deallocate(self->name);
  deallocate(self);
}

void AtlasPage::createTexture(AtlasPage* self, const char* path) { createTextureHook(self, path); }

void AtlasPage::disposeTexture(AtlasPage* self) {
  if (self->rendererObject) disposeTextureHook(self);
  self->rendererObject = nullptr;
}

AtlasRegion* AtlasRegion::create() { return allocateArray<AtlasRegion>(1); }

void AtlasRegion::dispose(AtlasRegion* self) {
  if (!self) return;
  deallocate(self->name);
  deallocate(self->splits);
  deallocate(self->pads);
  deallocate(self);
}

Atlas* Atlas::create(const char* text, int length, const char* directory, void* rendererObject) {
  using namespace atlas_detail;
  auto* self = allocateArray<Atlas>(1);
  self->rendererObject = rendererObject;

  std::string prefix = directory ? directory : "";
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';

  LineReader reader(text, length);
  AtlasPage* page = nullptr;
  AtlasPage** pagesEnd = &self->pages;
  AtlasRegion** regionsEnd = &self->regions;
  Str line;
  while (reader.readLine(&line)) {
    if (line.empty()) {
      page = nullptr;
      continue;
    }
    // Pages and regions are values of the atlas text.
    bool ok = kite::LoadAllowance::draw(kite::LoadAllowance::Kind::VALUES, 1);
    if (ok && !page) {
      char* name = copyStr(line);
      page = AtlasPage::create(self, name);
      deallocate(name);
      append(&pagesEnd, page);
      ok = readPage(reader, page, prefix + page->name);
    } else if (ok) {
      AtlasRegion* region = AtlasRegion::create();
      region->page = page;
      region->name = copyStr(line);
      append(&regionsEnd, region);
      ok = readRegion(reader, region);
    }
    if (!ok) {
      dispose(self);
      return nullptr;
    }
  }
  return self;
}

Atlas* Atlas::createFromFile(const char* path, void* rendererObject) {
  // The directory keeps a separator at the very start ("/a.atlas" -> "/").
  const char* slash = strrchr(path, '/');
  const char* backslash = strrchr(path, '\\');
  const char* separator = slash > backslash ? slash : backslash;
  std::string directory;
  if (separator) directory.assign(path, separator == path ? 1 : static_cast<size_t>(separator - path));

  // The text, its pages and their pictures are one load, or part of the
  // one open.
  const kite::LoadAllowance::Scope scope(path);
  int length = 0;
  char* text = readFile(path, &length);
  if (!text) return nullptr;
  Atlas* self = create(text, length, directory.c_str(), rendererObject);
  deallocate(text);
  return self;
}

void Atlas::dispose(Atlas* self) {
  if (!self) return;
  AtlasPage* page = self->pages;
  while (page) {
    AtlasPage* next = page->next;
    AtlasPage::dispose(page);
    page = next;
  }
  AtlasRegion* region = self->regions;
  while (region) {
    AtlasRegion* next = region->next;
    AtlasRegion::dispose(region);
    region = next;
  }
  deallocate(self);
}

AtlasRegion* Atlas::findRegion(const Atlas* self, const char* name) {
  for (AtlasRegion* region = self->regions; region; region = region->next) {
    if (strcmp(region->name, name) == 0) return region;
  }
  return nullptr;
}

}  // namespace rig
