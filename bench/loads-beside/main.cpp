// kite-loads-beside CASE [--loads N] [--frames N] [--threads N] [--block-mb MB]
//                   [--huge-threads] [--huge-process]
//
// Loads one case again and again in a running scene while other work goes
// on beside it, and prints how many of the loads were made: what other
// threads and other programs do must not refuse an honest load, and a
// hostile one must still be refused, with one line.
//
// Cases: `pictures-8`, a layout of 8 pictures of 1700 x 1700; `pictures-64`,
// a layout of 64 pictures of 700 x 700; `hostile-huge`, a load that
// estimates a sixteenth of what it holds, its own memory in 32 MiB blocks
// advised to come in huge pages. Each made load is drawn for --frames
// frames (60), then dropped with its pictures.
//
// Beside: --threads other threads (0), each taking a block of --block-mb
// (64), filling it and freeing it, in a loop, advised to come in huge
// pages with --huge-threads; with --huge-process another process maps,
// fills and drops 64 MiB advised huge, in a loop. The environment's
// GLIBC_TUNABLES (glibc.malloc.hugetlb=1) asks glibc for huge pages of its
// own. Run it under `/usr/bin/time -v` for the processor time and the peak.
// SDL_VIDEODRIVER=offscreen runs it without a display.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../BenchScene.h"
#include "../hostile-loads/CaseFiles.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scene.h"
#include "editor-support/SceneLoader.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/TextureCache.h"
#include "support/HugePagesBeside.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;

struct Options {
  std::string name;
  int loads = 10;
  int frames = 60;
  int threads = 0;
  size_t blockMb = 64;
  bool hugeThreads = false;
  bool hugeProcess = false;
};

bool parse(int argc, char** argv, Options* options) {
  if (argc < 2) return false;
  options->name = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--loads" && hasValue) {
      options->loads = std::atoi(argv[++i]);
    } else if (arg == "--frames" && hasValue) {
      options->frames = std::atoi(argv[++i]);
    } else if (arg == "--threads" && hasValue) {
      options->threads = std::atoi(argv[++i]);
    } else if (arg == "--block-mb" && hasValue) {
      options->blockMb = static_cast<size_t>(std::atoi(argv[++i]));
    } else if (arg == "--huge-threads") {
      options->hugeThreads = true;
    } else if (arg == "--huge-process") {
      options->hugeProcess = true;
    } else {
      return false;
    }
  }
  return options->name == "pictures-8" || options->name == "pictures-64" || options->name == "hostile-huge";
}

std::string writeLayout(const std::string& folder, int pictures, int side) {
  ksbwriter::TreeNode root = hostile_loads::node("Node", "root");
  for (int i = 0; i < pictures; ++i) {
    const std::string picture = folder + "/picture" + std::to_string(i) + ".png";
    hostile_loads::writePng(picture, side, side);
    root.children.push_back(hostile_loads::sprite(picture, side));
  }
  return hostile_loads::writeKsb(folder + "/pictures.ksb", root);
}

// Holds 16 times what it estimates, in blocks advised huge, until refused
// or 1 GiB is held.
kite::Node* hostileLoad() {
  constexpr size_t kBlock = 32 * kMiB;
  using Kind = kite::LoadAllowance::Kind;
  kite::LoadAllowance::Scope load("hostile-huge");
  std::vector<std::unique_ptr<char[]>> held;
  bool made = true;
  while (made && held.size() * kBlock < 1024 * kMiB) {
    held.emplace_back(new char[kBlock]);
    huge_pages_beside::adviseHuge(held.back().get(), kBlock);
    std::memset(held.back().get(), 1, kBlock);
    made = kite::LoadAllowance::draw(Kind::NODES, kBlock / 16 / kite::LoadAllowance::costPerItem(Kind::NODES),
                                     "hostile-huge");
  }
  kite::Node* node = made ? kite::Node::create() : nullptr;
  return load.prepareNodes() ? node : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: kite-loads-beside pictures-8|pictures-64|hostile-huge [--loads N] [--frames N] "
                 "[--threads N] [--block-mb MB] [--huge-threads] [--huge-process]\n");
    return 1;
  }
  kite::Scene* scene = bench_scene::start("kite-loads-beside");
  kite::Director* director = kite::Director::getInstance();

  const std::string folder = "/tmp/kite-loads-beside-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  std::string top;
  if (options.name == "pictures-8") top = writeLayout(folder, 8, 1700);
  if (options.name == "pictures-64") top = writeLayout(folder, 64, 700);

  std::unique_ptr<huge_pages_beside::OtherProcess> otherProcess;
  if (options.hugeProcess) otherProcess = std::make_unique<huge_pages_beside::OtherProcess>();
  std::atomic<bool> stop{false};
  std::vector<std::thread> others;
  const size_t block = options.blockMb * kMiB;
  for (int t = 0; t < options.threads; ++t) {
    others.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        char* bytes = static_cast<char*>(std::malloc(block));
        if (bytes == nullptr) continue;
        if (options.hugeThreads) huge_pages_beside::adviseHuge(bytes, block);
        std::memset(bytes, 1, block);
        std::free(bytes);
      }
    });
  }

  int made = 0;
  for (int i = 0; i < options.loads; ++i) {
    kite::Node* loaded = top.empty() ? hostileLoad() : kite::SceneLoader::getInstance()->createNode(top);
    if (loaded == nullptr) continue;
    ++made;
    scene->addChild(loaded);
    for (int frame = 0; frame < options.frames; ++frame) director->mainLoop();
    loaded->removeFromParent();
    director->mainLoop();
    director->getTextureCache()->removeAllTextures();
  }
  stop = true;
  for (std::thread& other : others) other.join();
  otherProcess.reset();
  std::printf("%s: made %d of %d\n", options.name.c_str(), made, options.loads);
  std::fflush(stdout);
  std::filesystem::remove_all(folder);
  director->end();
  director->mainLoop();
  return 0;
}
