// A 3D particle system that multiplies its renderers through emitted
// clones, and tile maps whose every layer brings a tileset page of 4096².
#include <string>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

// 1,000 clones of a technique whose Sphere renderer holds 40 spheres.
std::string writeSphereClones(const std::string& folder) {
  return write(folder + "/spheres.pu",
               "system spheres {\n technique launcher {\n  visual_particle_quota 10\n  emitted_technique_quota 1000\n"
               "  emitter Point e {\n   emission_rate 1000\n   emits technique_particle carried\n  }\n }\n"
               " technique carried {\n  visual_particle_quota 40\n  renderer Sphere { }\n"
               "  emitter Point c { emission_rate 40 }\n }\n}\n");
}

std::string base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[(value >> 18) & 63];
    text += kDigits[(value >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
  }
  return text;
}

// A 16 × 16 map of 64² tiles; layer i shows the first tile of tileset i,
// a one-bit page of 4096² (4,096 tiles).
std::string tilesetMap(const std::string& folder, int layers) {
  constexpr int kCells = 16;
  constexpr int kTilesPerSet = 4096;
  std::string tilesets;
  std::string layerText;
  for (int i = 0; i < layers; ++i) {
    writeOneBitPng(folder + "/set" + n(i) + ".png", 4096, 4096);
    const int firstGid = 1 + i * kTilesPerSet;
    tilesets += " <tileset firstgid=\"" + n(firstGid) + "\" name=\"set" + n(i) +
                "\" tilewidth=\"64\" tileheight=\"64\">\n  <image source=\"set" + n(i) +
                ".png\" width=\"4096\" height=\"4096\"/>\n </tileset>\n";
    std::string cells;
    for (int c = 0; c < kCells * kCells; ++c) {
      for (int b = 0; b < 4; ++b) cells += static_cast<char>((firstGid >> (8 * b)) & 0xff);
    }
    layerText += " <layer name=\"layer" + n(i) + "\" width=\"" + n(kCells) + "\" height=\"" + n(kCells) +
                 "\">\n  <data encoding=\"base64\">" + base64(cells) + "</data>\n </layer>\n";
  }
  return write(folder + "/map.tmx",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" "
               "orientation=\"orthogonal\" width=\"" +
                   n(kCells) + "\" height=\"" + n(kCells) + "\" tilewidth=\"64\" tileheight=\"64\">\n" + tilesets +
                   layerText + "</map>\n");
}

}  // namespace

std::string sphereClonesScript(const std::string& folder) { return writeSphereClones(folder); }

std::string sphereClonesLayout(const std::string& folder) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(particle3D(writeSphereClones(folder)));
  return writeKsb(folder + "/spheres.ksb", root);
}

std::string threeSphereClonesLayout(const std::string& folder) {
  const std::string script = writeSphereClones(folder);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < 3; ++i) root.children.push_back(particle3D(script));
  return writeKsb(folder + "/spheres.ksb", root);
}

std::string fourTilesetMap(const std::string& folder) { return tilesetMap(folder, 4); }

std::string eightTilesetMap(const std::string& folder) { return tilesetMap(folder, 8); }

}  // namespace hostile_loads
