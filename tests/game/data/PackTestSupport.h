#pragma once
// The resource pack the build wrote beside the game, as the game tests read
// it back: paths into it and its manifest.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileUtils.h"

namespace pack_test_support {

// The game's "res" folder of the build tree.
inline std::string packPath(const std::string& name) { return std::string(KITE_PACK_DIR) + "/" + name; }

inline bool packHas(const std::string& name) {
  return !name.empty() && kite::FileUtils::getInstance()->isFileExist(packPath(name));
}

// One line of manifest.txt: its kind, path and, for pictures, the size and
// the signature colour.
struct ManifestEntry {
  std::string kind;
  std::string path;
  int width = 0;
  int height = 0;
  unsigned rgb = 0;
};

inline std::vector<ManifestEntry> readManifest() {
  std::vector<ManifestEntry> entries;
  std::ifstream file(packPath("manifest.txt"));
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    ManifestEntry entry;
    std::string colour;
    std::getline(fields, entry.kind, '\t');
    std::getline(fields, entry.path, '\t');
    if (entry.kind == "picture") {
      fields >> entry.width >> entry.height >> colour;
      entry.rgb = colour.size() == 7 ? static_cast<unsigned>(std::stoul(colour.substr(1), nullptr, 16)) : 0xffffffffu;
    }
    entries.push_back(entry);
  }
  return entries;
}

inline std::vector<ManifestEntry> manifestOfKind(const std::string& kind) {
  std::vector<ManifestEntry> found;
  for (const ManifestEntry& entry : readManifest())
    if (entry.kind == kind) found.push_back(entry);
  return found;
}

}  // namespace pack_test_support
