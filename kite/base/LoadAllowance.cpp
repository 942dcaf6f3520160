#include "base/LoadAllowance.h"

#include <array>
#include <vector>

#include "base/Log.h"

namespace kite {

namespace {

constexpr size_t kKinds = static_cast<size_t>(LoadAllowance::Kind::COUNT);

struct KindInfo {
  uint64_t budget;
  const char* noun;
};

// Each budget keeps a load at it within a couple of seconds and a few
// hundred megabytes in an optimised build; the comments give the cost that
// was measured per item.
constexpr std::array<KindInfo, kKinds> kKindInfo = {{
    // A node is a kilobyte or more, a widget several.
    {65536, "nodes"},
    // A parsed value keeps 16 to 150 bytes, by parser; documents of one
    // load are parsed one after another. At this number, measured: the XML
    // parser 153 MB and 1.3 s, a property list read into values 184 MB and
    // 1.8 s of processor time, the skeleton parser 83 MB and 0.9 s.
    {uint64_t{1} << 20, "values"},
    // A 2D particle costs about 300 bytes with its quad.
    {250000, "particles"},
    // Four bytes of identifier and, once shown, a quad per cell: a full
    // 1024 x 1024 map took 2 to 2.7 s of processor time and 335 MB with
    // software GL, most of it setting the atlas buffer up; half of it is
    // well within bounds.
    {uint64_t{1} << 19, "cells"},
    // A layer is a node with an atlas of its own, about 9 KB when empty.
    {1024, "layers"},
    // An object is a property map of about a kilobyte.
    {65536, "objects"},
    // A point is a property map of two values, about 800 bytes.
    {uint64_t{1} << 18, "points"},
    // An empty frame is about 340 bytes.
    {uint64_t{1} << 19, "frames"},
    // An affector is about 3.5 KB.
    {4096, "affectors"},
    // A tileset is about 300 bytes, and each layer built looks through them.
    {16384, "tilesets"},
}};

struct Load {
  std::string topFile;
  // The files open below the top one, innermost last.
  std::vector<std::string> files;
  std::array<uint64_t, kKinds> drawn{};
  bool refused = false;
};

thread_local Load* currentLoad = nullptr;

size_t indexOf(LoadAllowance::Kind kind) { return static_cast<size_t>(kind); }

const std::string& innermostFile(const Load& load) { return load.files.empty() ? load.topFile : load.files.back(); }

}  // namespace

uint64_t LoadAllowance::budget(Kind kind) { return kKindInfo[indexOf(kind)].budget; }

const char* LoadAllowance::noun(Kind kind) { return kKindInfo[indexOf(kind)].noun; }

LoadAllowance::Scope::Scope(const std::string& file) {
  if (currentLoad == nullptr) {
    currentLoad = new Load{file, {}, {}, false};
    _top = true;
    return;
  }
  Load& load = *currentLoad;
  load.files.push_back(file);
  if (!load.refused && static_cast<int>(load.files.size()) > kMaxNesting) {
    load.refused = true;
    log("LoadAllowance: %s refused: %s nests deeper than %d files below it", load.topFile.c_str(), file.c_str(),
        kMaxNesting);
  }
}

LoadAllowance::Scope::~Scope() {
  if (_top) {
    delete currentLoad;
    currentLoad = nullptr;
  } else if (currentLoad != nullptr) {
    currentLoad->files.pop_back();
  }
}

bool LoadAllowance::Scope::ok() const { return currentLoad == nullptr || !currentLoad->refused; }

bool LoadAllowance::draw(Kind kind, uint64_t amount) {
  if (currentLoad == nullptr) return amount <= budget(kind);
  return draw(kind, amount, innermostFile(*currentLoad));
}

bool LoadAllowance::draw(Kind kind, uint64_t amount, const std::string& file) {
  const uint64_t limit = budget(kind);
  if (currentLoad == nullptr) {
    if (amount <= limit) return true;
    log("LoadAllowance: %s refused: it passes the budget of %llu %s", file.c_str(),
        static_cast<unsigned long long>(limit), noun(kind));
    return false;
  }
  Load& load = *currentLoad;
  if (load.refused) return false;
  uint64_t& drawnSoFar = load.drawn[indexOf(kind)];
  if (amount <= limit - drawnSoFar) {
    drawnSoFar += amount;
    return true;
  }
  load.refused = true;
  log("LoadAllowance: %s refused: %s passes the load's budget of %llu %s", load.topFile.c_str(), file.c_str(),
      static_cast<unsigned long long>(limit), noun(kind));
  return false;
}

bool LoadAllowance::refused() { return currentLoad != nullptr && currentLoad->refused; }

bool LoadAllowance::active() { return currentLoad != nullptr; }

uint64_t LoadAllowance::remaining(Kind kind) {
  if (currentLoad == nullptr) return budget(kind);
  return budget(kind) - currentLoad->drawn[indexOf(kind)];
}

uint64_t LoadAllowance::drawn(Kind kind) {
  return currentLoad == nullptr ? 0 : currentLoad->drawn[indexOf(kind)];
}

}  // namespace kite
