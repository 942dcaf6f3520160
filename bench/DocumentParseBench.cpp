// What a document's reader spends on a byte and on a value, against what a
// picture's read does: each document kind is written at a few megabytes in
// the shapes its files take (many small values, or a few long texts) and
// read by its own reader, from the file to the reader's result. Times are
// the thread's processor time, which a busy machine leaves as it is. The
// counter "ns/B" is the time a byte of the file costs, "ns/value" the time a value
// the census counts in it costs (DocumentCensus; a binary container's one a
// 64 bytes of body); "x picture read" is the time against reading a
// picture's file of the same size (its decode is bounded apart), measured
// in the same run. These figures set LoadAllowance's document weights
// (valueWeight, byteWeight): each reader's share of the costliest's.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for layouts.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <time.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ArmatureWriter.h"
#include "GLBenchSupport.h"
#include "honest/HonestScenes.h"
#include "2d/TMXMapInfo.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/DocumentCensus.h"
#include "platform/FileUtils.h"

namespace document_parse_bench {

namespace aw = armaturewriter;

std::string folder() {
  static const std::string made = [] {
    char pattern[] = "/tmp/kite-bench-documents-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? std::string(dir) + "/" : std::string();
  }();
  return made;
}

std::string write(const std::string& name, const std::string& text) {
  const std::string path = folder() + name;
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  return path;
}

// Text of `bytes` letters and digits, as base64 of a picture looks.
std::string letters(size_t bytes) {
  std::string text(bytes, 'A');
  uint32_t state = 1;
  for (char& c : text) {
    state = state * 1664525u + 1013904223u;
    c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[state >> 26];
  }
  return text;
}

constexpr size_t kMiB = size_t{1} << 20;

std::string plistOf(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

// A particle list whose picture is embedded: one long string.
std::string plistLongString(size_t bytes) {
  return write("string.plist", plistOf(" <key>maxParticles</key><integer>100</integer>\n"
                                       " <key>textureImageData</key><string>" +
                                       letters(bytes) + "</string>\n"));
}

// A sprite sheet's frames: many small dicts.
std::string plistFrames(size_t bytes) {
  std::string body = " <key>frames</key>\n <dict>\n";
  for (int i = 0; body.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    body += "  <key>frame" + n + ".png</key>\n  <dict>\n   <key>frame</key><string>{{" + n +
            ",0},{32,32}}</string>\n   <key>offset</key><string>{0,0}</string>\n"
            "   <key>rotated</key><false/>\n   <key>sourceSize</key><string>{32,32}</string>\n  </dict>\n";
  }
  return write("frames.plist", plistOf(body + " </dict>\n"));
}

std::string mapOf(int width, int height, const std::string& layers) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">\n"
         "  <image source=\"missing.png\" width=\"64\" height=\"64\"/>\n </tileset>\n" + layers + "</map>\n";
}

// A map of one layer of cells as XML elements, the form of the most bytes a
// cell; `bytes` sets the cells.
std::string mapXmlTiles(size_t bytes) {
  const int width = 512;
  std::string data;
  int rows = 0;
  while (data.size() < bytes) {
    for (int x = 0; x < width; ++x) data += "   <tile gid=\"" + std::to_string(1 + (x + rows) % 64) + "\"/>\n";
    ++rows;
  }
  return write("tiles.tmx", mapOf(width, rows, " <layer name=\"l\" width=\"512\" height=\"" + std::to_string(rows) +
                                                   "\">\n  <data>\n" + data + "  </data>\n </layer>\n"));
}

// A map of layers of CSV cells.
std::string mapCsv(size_t bytes) {
  const int side = 256;
  std::string layers;
  for (int l = 0; layers.size() < bytes; ++l) {
    std::string data;
    for (int c = 0; c < side * side; ++c) data += std::to_string(1 + c % 64) + (c + 1 < side * side ? "," : "");
    layers += " <layer name=\"l" + std::to_string(l) + "\" width=\"256\" height=\"256\">\n  <data encoding=\"csv\">" +
              data + "</data>\n </layer>\n";
  }
  return write("csv.tmx", mapOf(side, side, layers));
}

// A map whose one property holds a long text.
std::string mapLongProperty(size_t bytes) {
  return write("property.tmx", mapOf(4, 4, " <properties><property name=\"notes\" value=\"" + letters(bytes) +
                                               "\"/></properties>\n"));
}

std::string jsonLayout(const std::string& children) {
  return R"({"kiteVersion": "", "nodeTree": {"classname": "Node", "options": {}, "children": [)" + children + "]}}\n";
}

// A JSON layout of many plain nodes, each with its options.
std::string layoutNodes(size_t bytes) {
  std::string children;
  for (int i = 0; children.size() < bytes && i < 4000; ++i) {
    children += std::string(i == 0 ? "" : ",\n") + R"({"classname": "Node", "options": {"name": "node)" +
                std::to_string(i) + R"(", "x": )" + std::to_string(i % 640) + R"(, "y": )" + std::to_string(i % 480) +
                R"(, "scaleX": 1, "scaleY": 1, "rotation": 0, "visible": true, "tag": )" + std::to_string(i) +
                R"(}, "children": []})";
  }
  return write("nodes.json", jsonLayout(children));
}

// A JSON layout of one node whose custom property is a long text.
std::string layoutLongString(size_t bytes) {
  return write("string.json", jsonLayout(R"({"classname": "Node", "options": {"name": "n", "customProperty": ")" +
                                         letters(bytes) + R"("}, "children": []})"));
}

// An armature export of bones whose movement has many key frames.
aw::Export armatureFrames(size_t frames) {
  aw::Export data;
  aw::Armature armature;
  armature.name = "Hero";
  aw::Animation animation;
  animation.name = "Hero";
  aw::Movement move;
  move.name = "walk";
  const int bones = 200;
  for (int b = 0; b < bones; ++b) {
    aw::Bone bone;
    bone.name = "b" + std::to_string(b);
    if (b > 0) bone.parent = "b" + std::to_string(b - 1);
    bone.x = 10;
    bone.displays.push_back(aw::Display::sprite("part" + std::to_string(b) + ".png"));
    armature.bones.push_back(bone);
    aw::MovementBone track;
    track.name = bone.name;
    for (size_t f = 0; f < frames / bones; ++f) {
      aw::Frame frame;
      frame.frameIndex = int(f);
      frame.x = float(f % 7);
      frame.skewX = 0.01f * float(f % 13);
      track.frames.push_back(frame);
    }
    move.bones.push_back(track);
  }
  move.duration = int(frames / bones);
  animation.movements.push_back(move);
  data.armatures.push_back(armature);
  data.animations.push_back(animation);
  return data;
}

// The same export with one long event text on a frame.
aw::Export armatureLongString(size_t bytes) {
  aw::Export data = armatureFrames(200);
  data.animations[0].movements[0].bones[0].frames[0].event = letters(bytes);
  return data;
}

std::string armatureJson(const aw::Export& data, const std::string& name) {
  std::string text;
  std::string error;
  if (!aw::ArmatureWriter::writeJson(data, &text, &error)) abort();
  return write(name + ".ExportJson", text);
}

std::string armatureBinary(const aw::Export& data, const std::string& name) {
  std::string bytes;
  std::string error;
  if (!aw::ArmatureWriter::writeBinary(data, false, &bytes, &error)) abort();
  return write(name + ".ksb", bytes);
}

// The processor time of this thread: the figures hold on a busy machine.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Times `read` on the file at `path`, with the load's limits lifted so that
// each form is measured at its size, and reports its cost a byte beside a
// picture's read of as many bytes.
void timeRead(benchmark::State& state, const std::string& path, const std::function<void()>& read) {
  kite::LoadAllowance::setMaxTotalBytes(uint64_t{4} << 30);
  for (int k = 0; k < int(kite::LoadAllowance::Kind::COUNT); ++k) {
    kite::LoadAllowance::setBudget(kite::LoadAllowance::Kind(k), uint64_t{1} << 40);
  }
  const double bytes = double(kite::FileUtils::getInstance()->getFileSize(path));
  double seconds = 0;
  double pictureSeconds = 0;
  for (auto _ : state) {
    double start = threadSeconds();
    read();
    seconds += threadSeconds() - start;
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    state.PauseTiming();
    start = threadSeconds();
    {
      kite::LoadAllowance::Scope load("picture");
      const kite::Data data = kite::FileUtils::readRegularFile(path, false, -1, kite::FileUtils::Holding::ONCE);
      benchmark::DoNotOptimize(data.getSize());
    }
    pictureSeconds += threadSeconds() - start;
    state.ResumeTiming();
  }
  kite::LoadAllowance::resetLimits();
  const kite::Data data = kite::FileUtils::readRegularFile(path, false, -1, kite::FileUtils::Holding::ONCE);
  const char* text = reinterpret_cast<const char*>(data.getBytes());
  const size_t size = size_t(data.getSize());
  const std::string suffix = path.substr(path.rfind('.'));
  const double values = suffix == ".ksb"                            ? double(size / 64)
                        : suffix == ".json" || suffix == ".ExportJson" ? double(kite::DocumentCensus::countJson(text, size, UINT64_MAX))
                                                                        : double(kite::DocumentCensus::countXml(text, size, UINT64_MAX));
  state.counters["values"] = values;
  state.counters["ns/value"] = seconds * 1e9 / values / double(state.iterations());
  state.counters["MB"] = bytes / 1e6;
  state.counters["ns/B"] = seconds * 1e9 / bytes / double(state.iterations());
  state.counters["picture ns/B"] = pictureSeconds * 1e9 / bytes / double(state.iterations());
  state.counters["x picture read"] = seconds / pictureSeconds;
}

constexpr size_t kDocumentBytes = 8 * kMiB;

void BM_PlistLongString(benchmark::State& state) {
  const std::string path = plistLongString(kDocumentBytes);
  timeRead(state, path, [&] { benchmark::DoNotOptimize(kite::FileUtils::getInstance()->getValueMapFromFile(path)); });
}
void BM_PlistFrames(benchmark::State& state) {
  const std::string path = plistFrames(kDocumentBytes);
  timeRead(state, path, [&] { benchmark::DoNotOptimize(kite::FileUtils::getInstance()->getValueMapFromFile(path)); });
}

template <std::string (*Write)(size_t)>
void BM_Map(benchmark::State& state) {
  const std::string path = Write(kDocumentBytes);
  timeRead(state, path, [&] {
    kite::TMXMapInfo* map = kite::TMXMapInfo::create(path);
    benchmark::DoNotOptimize(map);
  });
}

template <std::string (*Write)(size_t)>
void BM_JsonLayout(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) {
    state.SkipWithError("no GL context");
    return;
  }
  const std::string path = Write(kDocumentBytes);
  timeRead(state, path, [&] {
    kite::Node* node = kite::SceneLoader::getInstance()->createNode(path);
    if (node == nullptr) abort();
  });
}

void readArmature(const std::string& path) {
  editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
  manager->addArmatureFileInfo(path);
  manager->removeArmatureFileInfo(path);
}

// Characters as a game's armature scene holds them: 40 bones, 8 movements
// of every bone's key frames (tests/honest/HonestScenes.h), about 420 KB
// each in the JSON export; the file read holds as many as fill the size.
void BM_ArmatureCharacters(benchmark::State& state) {
  const bool binary = state.range(0) != 0;
  aw::Export data;
  for (int i = 0; i < 16; ++i) {
    aw::Export one = honest_scenes::character("c" + std::to_string(i), 10);
    data.armatures.push_back(one.armatures[0]);
    data.animations.push_back(one.animations[0]);
  }
  const std::string path = binary ? armatureBinary(data, "characters") : armatureJson(data, "characters");
  timeRead(state, path, [&] { readArmature(path); });
}
BENCHMARK(BM_ArmatureCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

template <bool Binary, bool LongString>
void BM_Armature(benchmark::State& state) {
  const aw::Export data = LongString ? armatureLongString(kDocumentBytes) : armatureFrames(48000);
  const std::string name = LongString ? "string" : "frames";
  const std::string path = Binary ? armatureBinary(data, name) : armatureJson(data, name);
  timeRead(state, path, [&] { readArmature(path); });
}

BENCHMARK(BM_PlistLongString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlistFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Map, mapXmlTiles)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Map, mapCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Map, mapLongProperty)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_JsonLayout, layoutNodes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_JsonLayout, layoutLongString)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Armature, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Armature, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Armature, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Armature, true, true)->Unit(benchmark::kMillisecond);

}  // namespace document_parse_bench
