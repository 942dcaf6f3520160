// A 3D particle system that multiplies its renderers through emitted
// clones, tile maps whose every layer brings a tileset page of 4096², and
// cameras that each render a map's cells, a system's particles or a text's
// letters again.
#include <zlib.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

// 1,000 clones of a technique whose Sphere renderer holds 40 spheres.
std::string writeSphereClones(const std::string& folder) {
  // The launcher's emitter emits technique particles that carry `carried`, so the clone count is
  // capped by emitted_technique_quota; each clone's own emitter fills its quota of 40 spheres,
  // 1,000 × 40 = 40,000 in all.
  return write(folder + "/spheres.pu",
               "system spheres {\n technique launcher {\n  visual_particle_quota 10\n  emitted_technique_quota 1000\n"
               "  emitter Point e {\n   emission_rate 1000\n   emits technique_particle carried\n  }\n }\n"
               " technique carried {\n  visual_particle_quota 40\n  renderer Sphere { }\n"
               "  emitter Point c { emission_rate 40 }\n }\n}\n");
}

// A 16 × 16 map of 64² tiles; layer i shows the first tile of tileset i,
// a one-bit page of 4096² (4,096 tiles).
std::string tilesetMap(const std::string& folder, int layers) {
  // 16 × 16 = 256 cells a layer, each holding one tile id.
  constexpr int kCells = 16;
  // A 4096² page cut into 64² tiles gives (4096 / 64)² = 64 × 64 = 4,096 tiles, so each tileset
  // claims that many ids.
  constexpr int kTilesPerSet = 4096;
  std::string tilesets;
  std::string layerText;
  for (int i = 0; i < layers; ++i) {
    // Each layer gets a page of its own, so the map's picture cost grows with `layers` while the
    // map text stays small.
    writeOneBitPng(folder + "/set" + n(i) + ".png", 4096, 4096);
    // Id ranges follow one another without overlap: layer 0 starts at 1, layer 1 at 4,097, layer 2
    // at 8,193.
    const int firstGid = 1 + i * kTilesPerSet;
    tilesets += " <tileset firstgid=\"" + n(firstGid) + "\" name=\"set" + n(i) +
                "\" tilewidth=\"64\" tileheight=\"64\">\n  <image source=\"set" + n(i) +
                ".png\" width=\"4096\" height=\"4096\"/>\n </tileset>\n";
    std::string cells;
    for (int c = 0; c < kCells * kCells; ++c) {
      // Each cell is its tile id as four bytes, least significant first: 4,097 (0x1001) becomes 01
      // 10 00 00. The layer's 256 cells make 1,024 bytes, 1,368 base64 characters.
      for (int b = 0; b < 4; ++b) cells += static_cast<char>((firstGid >> (8 * b)) & 0xff);
    }
    // This layer's data is not compressed, unlike the layer in bigMap.
    layerText += " <layer name=\"layer" + n(i) + "\" width=\"" + n(kCells) + "\" height=\"" + n(kCells) +
                 "\">\n  <data encoding=\"base64\">" + base64(cells) + "</data>\n </layer>\n";
  }
  return write(folder + "/map.tmx",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" "
               "orientation=\"orthogonal\" width=\"" +
                   n(kCells) + "\" height=\"" + n(kCells) + "\" tilewidth=\"64\" tileheight=\"64\">\n" + tilesets +
                   layerText + "</map>\n");
}

// The root, `content`, then `cameras` cameras that see it.
std::string underCameras(const std::string& folder, ksbwriter::TreeNode content, int cameras) {
  ksbwriter::TreeNode root = node("Node", "root");
  // The content goes in first; the cameras follow it as its siblings under the root.
  root.children.push_back(std::move(content));
  for (int i = 0; i < cameras; ++i) root.children.push_back(userCamera());
  return writeKsb(folder + "/cameras.ksb", root);
}

// A 512 × 512 map of 8² tiles, every cell the first tile; its layer's data
// is compressed, so the map weighs under 2 KB.
ksbwriter::TreeNode bigMap(const std::string& folder) {
  // 512² = 262,144 cells, 1,048,576 bytes of ids before compression.
  constexpr int kCells = 512;
  // A 16² page of 8² tiles holds four tiles; only tile 1 is used.
  writePng(folder + "/tiles.png", 16, 16);
  std::string cells;
  cells.reserve(size_t{kCells} * kCells * 4);
  // The length 4 is needed: the literal holds NULs, so a call without a count would stop after the
  // first byte.
  for (int c = 0; c < kCells * kCells; ++c) cells.append("\1\0\0\0", 4);
  const std::string map =
      write(folder + "/map.tmx",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
                n(kCells) + "\" height=\"" + n(kCells) +
                "\" tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" "
                "tileheight=\"8\">\n  <image source=\"tiles.png\" width=\"16\" height=\"16\"/>\n </tileset>\n"
                " <layer name=\"ground\" width=\"" +
                n(kCells) + "\" height=\"" + n(kCells) + "\">\n  <data encoding=\"base64\" compression=\"zlib\">" +
                base64(zlibOf(cells)) + "</data>\n </layer>\n</map>\n");
  // The map file reaches the layout only through the GameMap node's class table.
  ksbwriter::TreeNode result = node("GameMap", "map");
  ksbwriter::GameMapTable table;
  table.fileData = ksbwriter::Resource{map, "", 0};
  result.classTable = ksbwriter::gameMapTable(table);
  return result;
}

// A 2D particle system of 100,000 slots, emitting for ever.
ksbwriter::TreeNode bigParticleSystem(const std::string& folder) {
  // Each particle lives one second, so at 100,000 slots the system keeps every slot busy.
  const std::string list = write(
      folder + "/sparks.plist",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      " <key>maxParticles</key><integer>100000</integer>\n <key>duration</key><real>-1</real>\n"
      " <key>particleLifespan</key><real>1</real>\n <key>emitterType</key><integer>0</integer>\n"
      " <key>startParticleSize</key><real>4</real>\n <key>speed</key><real>50</real>\n"
      " <key>angleVariance</key><real>180</real>\n <key>startColorRed</key><real>1</real>\n"
      " <key>startColorAlpha</key><real>1</real>\n</dict>\n</plist>\n");
  ksbwriter::TreeNode result = node("Particle", "sparks");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{list, "", 0};
  result.classTable = ksbwriter::particleTable(table);
  return result;
}

// A character-map text of 200,000 letters over ten 8² cells.
ksbwriter::TreeNode bigText(const std::string& folder) {
  ksbwriter::TextAtlasTable table;
  // 80 × 8 holds ten 8-wide cells side by side.
  table.charMapFileData = ksbwriter::Resource{writePng(folder + "/digits.png", 80, 8), "", 0};
  // Every letter is the same character, one past the start character, so each draws the same cell.
  table.stringValue = std::string(200000, '1');
  table.startCharMap = "0";
  table.itemWidth = table.itemHeight = 8;
  ksbwriter::TreeNode result = node("TextAtlas", "digits");
  result.classTable = ksbwriter::textAtlasTable(table);
  return result;
}

}  // namespace

std::string zlibOf(const std::string& bytes) {
  // compressBound gives the largest size the output can take, so one call always has room; the
  // string is cut to the real length after.
  uLongf packedLength = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(packedLength, '\0');
  // Level 9 trades speed for the smallest output, which keeps the case file small.
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedLength, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), 9) != Z_OK) {
    throw std::runtime_error("cannot compress");
  }
  packed.resize(packedLength);
  return packed;
}

std::string base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Every started group of three bytes becomes four characters: 4 bytes reserve (6 / 3) × 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Up to three bytes are packed into 24 bits, read as four 6-bit digits.
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[(value >> 18) & 63];
    text += kDigits[(value >> 12) & 63];
    // Past the input's end the digit is padding: one byte left over ends in "==", two end in "=".
    text += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
  }
  return text;
}

// Gives the script alone, without a layout around it.
std::string sphereClonesScript(const std::string& folder) { return writeSphereClones(folder); }

std::string sphereClonesLayout(const std::string& folder) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(particle3D(writeSphereClones(folder)));
  return writeKsb(folder + "/spheres.ksb", root);
}

std::string threeSphereClonesLayout(const std::string& folder) {
  // The script is written once and shared by three nodes, tripling the clones without growing the
  // files.
  const std::string script = writeSphereClones(folder);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < 3; ++i) root.children.push_back(particle3D(script));
  return writeKsb(folder + "/spheres.ksb", root);
}

// Four pages of 4096², one per layer.
std::string fourTilesetMap(const std::string& folder) { return tilesetMap(folder, 4); }

std::string eightTilesetMap(const std::string& folder) { return tilesetMap(folder, 8); }

// 200 cameras, each drawing the 262,144 cells again.
std::string camerasOverMap(const std::string& folder) { return underCameras(folder, bigMap(folder), 200); }

std::string camerasOverParticles(const std::string& folder) {
  return underCameras(folder, bigParticleSystem(folder), 200);
}

// Fewer cameras than over the map or particles: 150 over 200,000 letters.
std::string camerasOverLetters(const std::string& folder) { return underCameras(folder, bigText(folder), 150); }

}  // namespace hostile_loads
