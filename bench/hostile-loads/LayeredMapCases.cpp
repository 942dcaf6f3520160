// Tile maps of many small layers stacked at one place, against one layer of
// as many cells: each layer is a batch of its own, drawn wherever the
// camera sees it.

#include <string>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

constexpr int kTile = 32;

// `layers` layers of width x height cells of 32² tiles, every cell the
// first tile, each layer's data compressed.
std::string layeredMap(const std::string& folder, int layers, int width, int height) {
  writePng(folder + "/tiles.png", 2 * kTile, 2 * kTile);
  std::string cells;
  cells.reserve(size_t(width) * size_t(height) * 4);
  for (int c = 0; c < width * height; ++c) cells.append("\1\0\0\0", 4);
  const std::string data = base64(zlibOf(cells));
  return write(folder + "/map.tmx",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
               "width=\"" + n(width) + "\" height=\"" + n(height) + "\" tilewidth=\"" + n(kTile) +
                   "\" tileheight=\"" + n(kTile) + "\">\n <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" +
                   n(kTile) + "\" tileheight=\"" + n(kTile) + "\">\n  <image source=\"tiles.png\"/>\n </tileset>\n" +
                   repeat(layers, [&](int i) {
                     return " <layer name=\"l" + n(i) + "\" width=\"" + n(width) + "\" height=\"" + n(height) +
                            "\">\n  <data encoding=\"base64\" compression=\"zlib\">" + data + "</data>\n </layer>\n";
                   }) +
                   "</map>\n");
}

std::string inLayout(const std::string& folder, const std::string& map) {
  ksbwriter::TreeNode root = node("Node", "root");
  ksbwriter::TreeNode gameMap = node("GameMap", "map");
  ksbwriter::GameMapTable table;
  table.fileData = ksbwriter::Resource{map, "", 0};
  gameMap.classTable = ksbwriter::gameMapTable(table);
  root.children.push_back(gameMap);
  return writeKsb(folder + "/map.ksb", root);
}

}  // namespace

std::string manyLayersMap(const std::string& folder) { return layeredMap(folder, 1024, 16, 32); }

std::string mostLayersMap(const std::string& folder) { return layeredMap(folder, 63, 16, 32); }

std::string manyLayersLayout(const std::string& folder) { return inLayout(folder, manyLayersMap(folder)); }

std::string flatLayersMap(const std::string& folder) { return layeredMap(folder, 1, 512, 1024); }

std::string mapInLayout(const std::string& folder, const std::string& map) { return inLayout(folder, map); }

}  // namespace hostile_loads
