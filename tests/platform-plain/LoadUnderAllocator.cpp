// A program that links the engine with an allocator of its own choosing
// loads a picture in a load, whose heap measure sees the decoded pixels,
// and exits 0.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "renderer/Image.h"

namespace {

constexpr int kSide = 1024;

int fail(const char* why) {
  fprintf(stderr, "load-under-allocator: %s\n", why);
  return 1;
}

}  // namespace

int main() {
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (libc == nullptr || dlsym(RTLD_DEFAULT, "malloc") == dlsym(libc, "malloc")) {
    return fail("the process runs glibc's malloc, not the allocator it linked");
  }
  char folder[] = "/tmp/kite-load-under-allocator-XXXXXX";
  if (mkdtemp(folder) == nullptr) return fail("no temporary folder");
  const std::string path = std::string(folder) + "/picture.png";
  // Written by a child, so no page the writing freed is left for the load
  // to reuse: the load must take its pixels' pages anew.
  const pid_t writer = fork();
  if (writer < 0) return fail("no child to write the picture");
  if (writer == 0) {
    std::vector<unsigned char> pixels(size_t{kSide} * kSide * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 / 5);
    kite::Image* source = new kite::Image();
    const bool saved = source->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kSide, kSide, 8) &&
                       source->saveToFile(path, false);
    _exit(saved ? 0 : 1);
  }
  int status = 0;
  if (waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return fail("the picture could not be written");
  }
  const uint64_t before = kite::LoadAllowance::heapInUse();
  uint64_t grown = 0;
  bool loaded = false;
  {
    const kite::LoadAllowance::Scope load(path);
    kite::Image* image = new kite::Image();
    loaded = image->initWithImageFile(path) && image->getWidth() == kSide;
    const uint64_t held = kite::LoadAllowance::heapInUse();
    grown = held > before ? held - before : 0;
    image->release();
  }
  unlink(path.c_str());
  rmdir(folder);
  if (!loaded) return fail("the picture did not load");
  if (grown < uint64_t{kSide} * kSide * 4) return fail("the load's heap measure missed the decoded pixels");
  printf("load-under-allocator: a %dx%d picture loaded, the heap grew by %llu KiB\n", kSide, kSide,
         static_cast<unsigned long long>(grown >> 10));
  return 0;
}
