// kite-map-frames CASE [WIDTH HEIGHT [FRAMES]]: writes one tile map as a map
// editor saves it for a game, opens it with TMXTiledMap::create into a
// running scene in a window of WIDTH x HEIGHT (1920 x 1080), draws FRAMES
// (600) frames, and prints the load's time, the mean and slowest frame,
// the lines the load logged and the process's peak resident memory.
// One case a process, so that each peak is its own. `--list` names the
// cases. SDL_VIDEODRIVER=offscreen runs it without a display.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/base64.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/Image.h"
#include "support/ZstdFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each process gets its own folder named by its pid, so cases run at the same time do not
// overwrite each other's map and pictures.
std::string folder() { return "/tmp/kite-map-frames-" + std::to_string(getpid()); }

// Writes the bytes unchanged in binary mode under folder() and returns the full path, which is
// what the map loader is later given.
std::string writeFile(const std::string& name, const std::string& bytes) {
  const std::string path = folder() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Every byte of the RGBA buffer is 160, so the picture is one flat colour of width * 4 bytes per
// row; the map cuts it into tiles by its size.
void writePicture(const std::string& name, int width, int height) {
  std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 160);
  auto* image = new kite::Image();
  image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8);
  image->saveToFile(folder() + "/" + name, false);
  // The image was made with new, so release() ends it once it is saved.
  image->release();
}

// base64Encode allocates the text and returns its length; the bytes are copied into a string and
// the buffer is freed with free().
std::string base64(const std::string& bytes) {
  char* text = nullptr;
  const int size = kite::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()), &text);
  std::string out(text, size_t(size));
  free(text);
  return out;
}

std::string zlibStream(const std::string& bytes) {
  // compressBound gives the largest size compress2 can produce, so the buffer is big enough;
  // compress2 writes the real length back, and the string is cut to it. Level 9 is zlib's
  // strongest.
  uLongf length = compressBound(uLong(bytes.size()));
  std::string packed(length, '\0');
  compress2(reinterpret_cast<Bytef*>(&packed[0]), &length, reinterpret_cast<const Bytef*>(bytes.data()),
            uLong(bytes.size()), 9);
  packed.resize(length);
  return packed;
}

using kite_test::zstdFrame;

// Cells as little-endian GIDs: one cell in `every` a tile of
// first..first+kinds-1, the rest empty.
std::string cellBytes(int cells, uint32_t first, uint32_t kinds, int every, int seed) {
  // Four zero bytes per cell mean gid 0, an empty cell, unless the loop fills it. With first 1,
  // kinds 64, every 1 and seed 0, cell 3 gets 1 + 21 % 64 = 22, stored as bytes 22, 0, 0, 0.
  std::string bytes(size_t(cells) * 4, '\0');
  for (int cell = 0; cell < cells; ++cell) {
    // With every 23 and seed 1, only cells 22, 45, 68 and so on are filled; with every 1, each
    // cell is.
    if ((cell + seed) % every != 0) continue;
    const uint32_t gid = first + uint32_t(cell * 7 + seed) % kinds;
    for (int b = 0; b < 4; ++b) bytes[size_t(cell) * 4 + size_t(b)] = char((gid >> (8 * b)) & 0xFF);
  }
  return bytes;
}

// A layer's cells as base64 of their zlib stream.
std::string layerData(int cells, uint32_t first, uint32_t kinds, int every, int seed) {
  return base64(zlibStream(cellBytes(cells, first, kinds, every, seed)));
}

// first and kinds pick the gid range, every sets the spacing of filled cells, and visible false
// adds visible="0" to the layer.
struct LayerSpec {
  uint32_t first, kinds;
  int every;
  bool visible;
};

struct MapSpec {
  // Goes into the map element's orientation attribute as written.
  const char* orientation;
  int width, height, tileWidth, tileHeight;
  // Terrain tileset of the grid's tiles (gids 1-64), props of propScale
  // grid tiles (gids 65-72).
  int propScale;
  std::vector<LayerSpec> layers;
};

std::string writeMap(const MapSpec& spec) {
  const auto n = [](int v) { return std::to_string(v); };
  // The terrain picture is 8 x 8 tiles, matching tilecount 64 and columns 8 below. The props
  // picture is 4 x 2 tiles of propScale times the tile size, matching tilecount 8 and columns 4.
  // With 32 px tiles and propScale 4 it is 512 x 256, cut into 128 px props.
  writePicture("terrain.png", 8 * spec.tileWidth, 8 * spec.tileHeight);
  writePicture("props.png", 4 * spec.propScale * spec.tileWidth, 2 * spec.propScale * spec.tileHeight);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"" +
                     std::string(spec.orientation) + "\" renderorder=\"right-down\" width=\"" + n(spec.width) +
                     "\" height=\"" + n(spec.height) + "\" tilewidth=\"" + n(spec.tileWidth) + "\" tileheight=\"" +
                     n(spec.tileHeight) + "\">\n";
  // Terrain gids start at 1 and props at 65, right after terrain's 64 tiles, so a LayerSpec range
  // such as 1 to 72 reaches into both sets.
  text += " <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"" + n(spec.tileWidth) + "\" tileheight=\"" +
          n(spec.tileHeight) + "\" tilecount=\"64\" columns=\"8\">\n  <image source=\"terrain.png\"/>\n </tileset>\n";
  text += " <tileset firstgid=\"65\" name=\"props\" tilewidth=\"" + n(spec.propScale * spec.tileWidth) +
          "\" tileheight=\"" + n(spec.propScale * spec.tileHeight) +
          "\" tilecount=\"8\" columns=\"4\">\n  <image source=\"props.png\"/>\n </tileset>\n";
  int index = 0;
  // The layer's index is both its name suffix and the seed for its cells, so stacked layers hold
  // different gids and, when every is above 1, different filled cells.
  for (const LayerSpec& layer : spec.layers) {
    text += " <layer name=\"layer " + n(index) + "\" width=\"" + n(spec.width) + "\" height=\"" + n(spec.height) +
            "\"" + (layer.visible ? "" : " visible=\"0\"") + ">\n  <data encoding=\"base64\" compression=\"zlib\">" +
            layerData(spec.width * spec.height, layer.first, layer.kinds, layer.every, index) + "</data>\n </layer>\n";
    ++index;
  }
  // Each case writes to the same name, map.tmx, which works because each process runs one case.
  return writeFile("map.tmx", text + "</map>\n");
}

// Each layer draws all 64 terrain gids in every cell; the seeds from writeMap keep the layers
// apart.
std::vector<LayerSpec> full(int count, bool visible = true) { return std::vector<LayerSpec>(size_t(count), {1, 64, 1, visible}); }

// Takes the left vector by value, appends the right one and returns it, so full(15) + full(9,
// false) gives 15 visible layers, then 9 hidden ones.
std::vector<LayerSpec> operator+(std::vector<LayerSpec> a, const std::vector<LayerSpec>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Opens the map element and adds the one terrain tileset of 64 tiles; extra attributes such as
// infinite go in more, just before the element closes.
std::string mapHeader(int width, int height, int tile, const std::string& more = "") {
  const auto n = [](int v) { return std::to_string(v); };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
         "renderorder=\"right-down\" width=\"" +
         n(width) + "\" height=\"" + n(height) + "\" tilewidth=\"" + n(tile) + "\" tileheight=\"" + n(tile) + "\"" +
         more + ">\n <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"" + n(tile) + "\" tileheight=\"" + n(tile) +
         "\" tilecount=\"64\" columns=\"8\">\n  <image source=\"terrain.png\"/>\n </tileset>\n";
}

// An infinite map of 256 x 256 cells of 32 px tiles, 3 layers in 16 x 16
// chunks, CSV or base64 + zlib, as the editor saves one.
std::string writeInfiniteMap(bool csv) {
  // 256 / 16 gives 16 x 16 = 256 chunks per layer, each of 256 cells.
  constexpr int kSide = 256, kChunk = 16;
  writePicture("terrain.png", 8 * 32, 8 * 32);
  std::string text = mapHeader(kSide, kSide, 32, " infinite=\"1\"");
  for (int layer = 0; layer < 3; ++layer) {
    text += " <layer id=\"" + std::to_string(layer + 1) + "\" name=\"layer " + std::to_string(layer) +
            "\" width=\"256\" height=\"256\">\n  <data encoding=\"" + (csv ? "csv\"" : "base64\" compression=\"zlib\"") +
            ">\n";
    for (int y = 0; y < kSide; y += kChunk) {
      for (int x = 0; x < kSide; x += kChunk) {
        // Layer 0 fills every cell, layer 1 every second and layer 2 every third; the seed x + y
        // shifts the pattern from chunk to chunk.
        const std::string bytes = cellBytes(kChunk * kChunk, 1, 64, 1 + layer, x + y);
        text += "   <chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"16\" height=\"16\">";
        if (csv) {
          text += "\n";
          for (int cell = 0; cell < kChunk * kChunk; ++cell) {
            uint32_t gid = 0;
            // Reads back the little-endian gid that cellBytes stored, so the CSV and zlib cases
            // hold the same cells.
            for (int b = 0; b < 4; ++b) gid |= uint32_t(uint8_t(bytes[size_t(cell * 4 + b)])) << (8 * b);
            // A comma follows each gid, a line break ends each row of 16, and the last cell gets a
            // line break with no comma.
            text += std::to_string(gid) + (cell + 1 == kChunk * kChunk ? "\n" : (cell + 1) % kChunk == 0 ? ",\n" : ",");
          }
        } else {
          text += base64(zlibStream(bytes));
        }
        text += "</chunk>\n";
      }
    }
    text += "  </data>\n </layer>\n";
  }
  return writeFile("map.tmx", text + "</map>\n");
}

// A 500 x 500 map of 2 layers whose data is zstd compressed.
std::string writeZstdMap() {
  writePicture("terrain.png", 8 * 32, 8 * 32);
  // 500 x 500 cells of 4 bytes come to 1,000,000 bytes per layer before compression.
  std::string text = mapHeader(500, 500, 32);
  for (int layer = 0; layer < 2; ++layer) {
    text += " <layer id=\"" + std::to_string(layer + 1) + "\" name=\"layer " + std::to_string(layer) +
            "\" width=\"500\" height=\"500\">\n  <data encoding=\"base64\" compression=\"zstd\">" +
            base64(zstdFrame(cellBytes(500 * 500, 1, 64, 1 + layer, layer))) + "</data>\n </layer>\n";
  }
  return writeFile("map.tmx", text + "</map>\n");
}

// A parallax background of 4 image layers of 1920 x 1080 under 3 tile
// layers of 60 x 34 cells of 32 px tiles.
std::string writeImageLayerMap() {
  writePicture("terrain.png", 8 * 32, 8 * 32);
  std::string text = mapHeader(60, 34, 32);
  // Image layer ids start at 10, so they stay apart from the tile layer ids 1 to 3.
  for (int i = 0; i < 4; ++i) {
    const std::string picture = "bg" + std::to_string(i) + ".png";
    writePicture(picture, 1920, 1080);
    text += " <imagelayer id=\"" + std::to_string(i + 10) + "\" name=\"bg " + std::to_string(i) +
            "\">\n  <image source=\"" + picture + "\" width=\"1920\" height=\"1080\"/>\n </imagelayer>\n";
  }
  // The tile layers thin out as they rise: layer 0 fills every cell, layer 1 every 4th and layer 2
  // every 7th.
  for (int layer = 0; layer < 3; ++layer) {
    text += " <layer id=\"" + std::to_string(layer + 1) + "\" name=\"layer " + std::to_string(layer) +
            "\" width=\"60\" height=\"34\">\n  <data encoding=\"base64\" compression=\"zlib\">" +
            layerData(60 * 34, 1, 64, 1 + layer * 3, layer) + "</data>\n </layer>\n";
  }
  return writeFile("map.tmx", text + "</map>\n");
}

// Maps written as text of their own, beside the layer specs.
const std::map<std::string, std::pair<const char*, std::function<std::string()>>>& textCases() {
  // Built on the first call and then kept. The writer functions run only when a case is chosen, so
  // listing writes no files.
  static const std::map<std::string, std::pair<const char*, std::function<std::string()>>> all = {
      {"infinite-csv", {"256 x 256 infinite map, 3 layers in 16 x 16 CSV chunks", [] { return writeInfiniteMap(true); }}},
      {"infinite-zlib",
       {"256 x 256 infinite map, 3 layers in 16 x 16 base64 + zlib chunks", [] { return writeInfiniteMap(false); }}},
      {"zstd-500", {"500 x 500 map, 2 layers of base64 + zstd", writeZstdMap}},
      {"image-layers", {"4 image layers of 1920 x 1080 under 3 tile layers of 60 x 34", writeImageLayerMap}},
  };
  return all;
}

const std::map<std::string, std::pair<const char*, MapSpec>>& cases() {
  // Each entry pairs the --list description with the spec that writeMap turns into a file:
  // orientation, width, height, tile width, tile height, propScale, layers. mixed uses kinds 72 to
  // put ground gids 1 to 64 and 64 px props 65 to 72 in one layer; layers-1024 uses gid 1 alone.
  static const std::map<std::string, std::pair<const char*, MapSpec>> all = {
      {"wide-15", {"100 x 100 orthogonal, 32 px, 24 layers painted whole, 15 visible",
                   {"orthogonal", 100, 100, 32, 32, 4, full(15) + full(9, false)}}},
      {"orthogonal-30", {"64 x 64 orthogonal, 32 px, 30 visible layers painted whole",
                         {"orthogonal", 64, 64, 32, 32, 4, full(30)}}},
      {"isometric-4", {"64 x 64 isometric, 64 x 32 tiles, 4 visible layers", {"isometric", 64, 64, 64, 32, 4, full(4)}}},
      {"isometric-30", {"64 x 64 isometric, 64 x 32 tiles, 30 visible layers painted whole",
                        {"isometric", 64, 64, 64, 32, 4, full(30)}}},
      {"isometric-wide", {"96 x 32 isometric, 64 x 32 tiles, 30 visible layers painted whole",
                          {"isometric", 96, 32, 64, 32, 4, full(30)}}},
      {"staggered-30", {"40 x 80 staggered, 64 x 32 tiles, 30 visible layers painted whole",
                        {"staggered", 40, 80, 64, 32, 4, full(30)}}},
      {"hexagonal-30", {"64 x 48 hexagonal, 32 x 28 tiles, 30 visible layers painted whole",
                        {"hexagonal", 64, 48, 32, 28, 4, full(30)}}},
      {"mixed", {"100 x 100 orthogonal, one layer of 32 px ground and 64 px props from two tilesets, every cell",
                 {"orthogonal", 100, 100, 32, 32, 2, {{1, 72, 1, true}}}}},
      {"props", {"100 x 100 orthogonal, 32 px ground under a layer of 128 px props, one cell in 23",
                 {"orthogonal", 100, 100, 32, 32, 4, full(1) + std::vector<LayerSpec>{{65, 8, 23, true}}}}},
      {"layers-1024", {"1,024 stacked layers of 16 x 32 cells of 32 px tiles (refused)",
                       {"orthogonal", 16, 32, 32, 32, 4, std::vector<LayerSpec>(1024, {1, 1, 1, true})}}},
      {"flat", {"one layer of 512 x 1024 cells of 32 px tiles", {"orthogonal", 512, 1024, 32, 32, 4, full(1)}}},
  };
  return all;
}

// VmHWM in /proc/self/status is the peak resident set in kB, and strtol skips the spaces after the
// label. Returns 0 when the line is absent.
long peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  // With no case the list is printed and the exit code is 1; with --list the exit code is 0.
  if (argc < 2 || std::string(argv[1]) == "--list") {
    for (const auto& entry : cases()) std::printf("%-14s %s\n", entry.first.c_str(), entry.second.first);
    for (const auto& entry : textCases()) std::printf("%-14s %s\n", entry.first.c_str(), entry.second.first);
    return argc < 2 ? 1 : 0;
  }
  // The name is looked up in both tables. If both held it, the spec table would win, since the
  // description and the map writer below check it first.
  const auto found = cases().find(argv[1]);
  const auto foundText = textCases().find(argv[1]);
  if (found == cases().end() && foundText == textCases().end()) {
    std::fprintf(stderr, "kite-map-frames: no case %s\n", argv[1]);
    return 1;
  }
  const char* description = found != cases().end() ? found->second.first : foundText->second.first;
  // WIDTH and HEIGHT are read only when both are given, so a lone WIDTH falls back to 1920 x 1080.
  // atoi turns a non-number into 0.
  const int width = argc > 3 ? std::atoi(argv[2]) : 1920;
  const int height = argc > 3 ? std::atoi(argv[3]) : 1080;
  const int frames = argc > 4 ? std::atoi(argv[4]) : 600;

  kite::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
  kite::GLView::setGLContextAttrs(attrs);
  kite::GLViewImpl* view =
      kite::GLViewImpl::createWithRect("kite-map-frames", kite::Rect(0, 0, float(width), float(height)));
  if (view == nullptr) {
    std::fprintf(stderr, "kite-map-frames: no GL window\n");
    return 2;
  }
  // Swap interval 0 stops waiting for the display, so frame times are not held to the refresh
  // rate.
  view->setSwapInterval(0);
  kite::Director* director = kite::Director::getInstance();
  director->setOpenGLView(view);
  view->setDesignResolutionSize(float(width), float(height), kite::ResolutionPolicy::SHOW_ALL);
  kite::Scene* scene = kite::Scene::create();
  director->runWithScene(scene);
  // One frame runs before the map is written and loaded, so the first frame's setup falls outside
  // the timings.
  director->mainLoop();

  // The folder is made through the shell's mkdir -p before any picture or map is written into it.
  std::system(("mkdir -p " + folder()).c_str());
  // The map and its pictures are written before the clock starts, so the load time covers only
  // create and addChild.
  const std::string map = found != cases().end() ? writeMap(found->second.second) : foundText->second.second();
  const Clock::time_point start = Clock::now();
  kite::TMXTiledMap* tiled = kite::TMXTiledMap::create(map);
  // When create returns null, the frames below draw the empty scene and the outcome reads refused.
  if (tiled != nullptr) scene->addChild(tiled);
  const double load = seconds(Clock::now() - start);
  double slowest = 0;
  double total = 0;
  // Each mainLoop call is one frame, and total and slowest gather their wall times. With FRAMES 0
  // the mean prints as 0.
  for (int frame = 0; frame < frames; ++frame) {
    const Clock::time_point frameStart = Clock::now();
    director->mainLoop();
    const double took = seconds(Clock::now() - frameStart);
    slowest = std::max(slowest, took);
    total += took;
  }
  const std::string outcome =
      tiled != nullptr ? "loaded with " + std::to_string(tiled->getChildrenCount()) + " children" : "refused";
  // The peak is kB divided by 1024 in whole numbers, so 1,535 kB prints as 1 MB.
  std::printf("%s: %s at %d x %d: load %.3f s, %d frames of mean %.1f ms (slowest %.1f ms), peak %ld MB, %s\n",
              argv[1], description, width, height, load, frames, frames > 0 ? 1000 * total / frames : 0.0,
              1000 * slowest, peakKb() / 1024, outcome.c_str());
  // The files are removed only after the peak has been read and printed.
  std::system(("rm -rf " + folder()).c_str());
  director->end();
  director->mainLoop();
  return 0;
}
