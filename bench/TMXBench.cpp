// Building a tile layer from a TMX map held in memory: TMXLayer::create
// and setupTiles for an N × N orthogonal layer with every cell filled (some
// tiles mirrored or turned), beside a hand loop that writes the same quads
// straight into a TextureAtlas grown in the same steps.
// Counters: time per tile; operator-new calls during setupTiles (constant:
// the one reused sprite, whatever N); atlas growth steps (realloc'd, so
// counted from the capacity: the 35 % start reaches N × N in four steps);
// child nodes of the layer (0: no node per tile).
// GL calls are switched off while measuring (kite_bench::NoGL): the buffer
// storage the driver allocates and clears at each growth costs page faults
// that swing with the machine's memory state, the same for both loops.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for the texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "2d/TMXLayer.h"
#include "2d/TMXMapInfo.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/base64.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace tmx_bench {

constexpr int kTile = 16;
constexpr int kImage = 128;  // 8 × 8 tiles
// Absolute, so the texture cache finds it under this key without a file.
const char* const kImageKey = "/kite-bench/tmx-tiles.png";

uint32_t gidOf(int cell) {
  uint32_t gid = uint32_t(cell % 64) + 1;
  if (cell % 7 == 0) gid |= kite::TMXTileFlags::HORIZONTAL;
  if (cell % 11 == 0) gid |= kite::TMXTileFlags::DIAGONAL;
  return gid;
}

kite::Texture2D* tilesetTexture() {
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  std::vector<unsigned char> pixels(size_t(kImage * kImage * 4), 200);
  auto* image = new kite::Image();
  image->initWithRawData(pixels.data(), ssize_t(pixels.size()), kImage, kImage, 8);
  kite::Texture2D* texture = cache->addImage(image, kImageKey);
  image->release();
  return texture;
}

// The map text: one tileset and one base64 layer of side × side cells.
std::string mapText(int side) {
  std::vector<uint32_t> gids(size_t(side * side));
  for (int cell = 0; cell < side * side; ++cell) gids[size_t(cell)] = gidOf(cell);
  char* encoded = nullptr;
  const int length =
      kite::base64Encode(reinterpret_cast<const unsigned char*>(gids.data()), unsigned(gids.size() * 4), &encoded);
  const std::string s = std::to_string(side);
  std::string text = "<map orientation=\"orthogonal\" width=\"" + s + "\" height=\"" + s +
                     "\" tilewidth=\"16\" "
                     "tileheight=\"16\"><tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><image source=\"" +
                     kImageKey + "\"/></tileset><layer name=\"ground\" width=\"" + s + "\" height=\"" + s +
                     "\"><data encoding=\"base64\">" + std::string(encoded, size_t(length)) + "</data></layer></map>";
  free(encoded);
  return text;
}

// A parsed map whose layer description gets a fresh copy of its tiles for
// each layer built from it (the layer takes the array over).
class ParsedMap {
 public:
  explicit ParsedMap(int side) : _cells(size_t(side * side)) {
    _info = kite::TMXMapInfo::createWithXML(mapText(side), "");
    _info->retain();
    kite::TMXLayerInfo* layer = _info->getLayers().at(0);
    _tiles.assign(layer->tiles, layer->tiles + _cells);
  }
  ~ParsedMap() { _info->release(); }
  ParsedMap(const ParsedMap&) = delete;
  ParsedMap& operator=(const ParsedMap&) = delete;

  kite::TMXLayerInfo* freshLayer() {
    kite::TMXLayerInfo* layer = _info->getLayers().at(0);
    auto* tiles = static_cast<uint32_t*>(malloc(_cells * 4));
    std::memcpy(tiles, _tiles.data(), _cells * 4);
    layer->adoptTiles(tiles);
    return layer;
  }
  kite::TMXMapInfo* info() const { return _info; }
  kite::TMXTilesetInfo* tileset() const { return _info->getTilesets().at(0); }

 private:
  size_t _cells;
  kite::TMXMapInfo* _info = nullptr;
  std::vector<uint32_t> _tiles;
};

// Growth steps from the layer's starting capacity to the one it ended with.
int growthSteps(ssize_t from, ssize_t to) {
  int steps = 0;
  for (ssize_t capacity = from; capacity < to; capacity = (capacity + 1) * 4 / 3) ++steps;
  return steps;
}

void BM_TMXLayerBuild(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo() || tilesetTexture() == nullptr) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  const int side = int(state.range(0));
  const ssize_t cells = ssize_t(side) * side;
  ParsedMap map(side);
  const kite_bench::NoGL noGL;
  std::uint64_t news = 0;
  int steps = 0;
  size_t children = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kite::TMXLayerInfo* layerInfo = map.freshLayer();
    state.ResumeTiming();

    kite::TMXLayer* layer = kite::TMXLayer::create(map.tileset(), layerInfo, map.info());
    const std::uint64_t before = kite_bench::allocationCount();
    layer->setupTiles();
    news += kite_bench::allocationCount() - before;

    state.PauseTiming();
    steps = growthSteps(ssize_t(float(cells) * 0.35f + 1.0f), layer->getTextureAtlas()->getCapacity());
    children = layer->getChildren().size();
    if (layer->getTextureAtlas()->getTotalQuads() != cells) state.SkipWithError("a tile made no quad");
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    state.ResumeTiming();
  }
  state.counters["time/tile"] =
      benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["news/setupTiles"] = benchmark::Counter(double(news), benchmark::Counter::kAvgIterations);
  state.counters["atlas growths"] = steps;
  state.counters["child nodes"] = double(children);
}

// The quads a layer makes, written by hand: position from the cell, texture
// coordinates from the tile's rectangle, mirrored or transposed by the flags.
void BM_TMXHandQuads(benchmark::State& state) {
  kite::Texture2D* texture = kite_bench::haveGLContextWithGPUInfo() ? tilesetTexture() : nullptr;
  if (texture == nullptr) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  const int side = int(state.range(0));
  const ssize_t cells = ssize_t(side) * side;
  ParsedMap map(side);
  kite::TMXTilesetInfo* tileset = map.tileset();
  tileset->imageSize = kite::Size(kImage, kImage);
  const uint32_t* tiles = map.info()->getLayers().at(0)->tiles;
  const kite_bench::NoGL noGL;

  for (auto _ : state) {
    auto* atlas = new kite::TextureAtlas();
    atlas->initWithTexture(texture, ssize_t(float(cells) * 0.35f + 1.0f));
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const uint32_t gid = tiles[size_t(x + y * side)];
        const kite::Rect rect = tileset->getRectForGID(gid);
        float left = rect.origin.x / kImage, right = (rect.origin.x + rect.size.width) / kImage;
        float top = rect.origin.y / kImage, bottom = (rect.origin.y + rect.size.height) / kImage;
        if ((gid & kite::TMXTileFlags::HORIZONTAL) != 0) std::swap(left, right);
        if ((gid & kite::TMXTileFlags::VERTICAL) != 0) std::swap(top, bottom);
        const float x0 = float(x * kTile), y0 = float((side - y - 1) * kTile);
        const kite::Color4B white(255, 255, 255, 255);
        kite::V3F_C4B_T2F_Quad quad;
        quad.bl = {kite::Vec3(x0, y0, 0), white, {left, bottom}};
        quad.br = {kite::Vec3(x0 + kTile, y0, 0), white, {right, bottom}};
        quad.tl = {kite::Vec3(x0, y0 + kTile, 0), white, {left, top}};
        quad.tr = {kite::Vec3(x0 + kTile, y0 + kTile, 0), white, {right, top}};
        if ((gid & kite::TMXTileFlags::DIAGONAL) != 0) std::swap(quad.br.texCoords, quad.tl.texCoords);
        const ssize_t index = atlas->getTotalQuads();
        if (index == atlas->getCapacity()) atlas->resizeCapacity((index + 1) * 4 / 3);
        atlas->insertQuad(&quad, index);
      }
    }
    benchmark::DoNotOptimize(atlas->getQuads());
    atlas->release();
  }
  state.counters["time/tile"] =
      benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TMXLayerBuild)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMXHandQuads)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace tmx_bench
