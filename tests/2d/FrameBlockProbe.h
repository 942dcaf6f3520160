#pragma once
// While a probe is open: every block of kLeastBytes or more that any thread
// takes, and whether the engine took it. The engine's are those its own
// code takes (the first caller past the allocator and the C and C++
// runtimes lies in the test program, which links the engine) and those the
// GL driver takes inside a call whose size the engine chose (buffer and
// texture storage and their updates). The rest are the driver's own work,
// such as the scratch it bins each draw into, whatever the engine sends.
// Counted through the address sanitizer's allocation hooks, so only in the
// sanitized build; counted() is false otherwise. One probe at a time.
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/GLFunctions.h"
#include "support/SanitizerAllocatorHooks.h"

namespace frame_block_probe {

struct Block {
  size_t size = 0;
  bool engines = false;
  // The object and, where it exports one, the function that took it.
  std::string takenBy;
};

class FrameBlockProbe {
 public:
  static constexpr size_t kLeastBytes = 8 * 1024;

  static bool counted() {
#ifdef KITE_TEST_ASAN
    static const bool installed = [] {
      // The first unwind loads its library, which allocates: not in a hook.
      void* warm[2];
      backtrace(warm, 2);
      return __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    }();
    return installed;
#else
    return false;
#endif
  }

  FrameBlockProbe() {
    counted();
    taken().store(0);
    Upload<PFNGLBUFFERDATAPROC, &kite::GLFunctions::BufferData>::wrap();
    Upload<PFNGLBUFFERSUBDATAPROC, &kite::GLFunctions::BufferSubData>::wrap();
    Upload<PFNGLTEXIMAGE2DPROC, &kite::GLFunctions::TexImage2D>::wrap();
    Upload<PFNGLTEXSUBIMAGE2DPROC, &kite::GLFunctions::TexSubImage2D>::wrap();
    open().store(true);
  }
  ~FrameBlockProbe() { close(); }
  FrameBlockProbe(const FrameBlockProbe&) = delete;
  FrameBlockProbe& operator=(const FrameBlockProbe&) = delete;

  // Closes the probe and tells who took each block, in the order taken.
  std::vector<Block> close() {
    if (open().exchange(false)) {
      Upload<PFNGLBUFFERDATAPROC, &kite::GLFunctions::BufferData>::restore();
      Upload<PFNGLBUFFERSUBDATAPROC, &kite::GLFunctions::BufferSubData>::restore();
      Upload<PFNGLTEXIMAGE2DPROC, &kite::GLFunctions::TexImage2D>::restore();
      Upload<PFNGLTEXSUBIMAGE2DPROC, &kite::GLFunctions::TexSubImage2D>::restore();
    }
    std::vector<Block> blocks;
    const size_t count = std::min<size_t>(taken().load(), kMostRecords);
    for (size_t i = 0; i < count; ++i) blocks.push_back(describe(records()[i]));
    return blocks;
  }
  // Blocks taken past what the probe can keep: a probe that lost any cannot
  // answer.
  size_t lost() const { return taken().load() > kMostRecords ? taken().load() - kMostRecords : 0; }

 private:
  static constexpr size_t kMostRecords = 4096;
  static constexpr int kDepth = 24;

  struct Record {
    size_t size;
    bool upload;
    int depth;
    void* frames[kDepth];
  };

  // Set on a thread while it is inside a GL call whose size the engine chose.
  static bool& uploading() {
    static thread_local bool inside = false;
    return inside;
  }

  template <typename Entry, Entry kite::GLFunctions::*Member>
  struct Upload;
  template <typename... Args, void (*kite::GLFunctions::*Member)(Args...)>
  struct Upload<void (*)(Args...), Member> {
    static inline void (*original)(Args...) = nullptr;
    static void call(Args... args) {
      uploading() = true;
      original(args...);
      uploading() = false;
    }
    static void wrap() {
      original = kite::gl.*Member;
      kite::gl.*Member = &call;
    }
    static void restore() { kite::gl.*Member = original; }
  };

  static std::atomic<bool>& open() {
    static std::atomic<bool> on{false};
    return on;
  }
  static std::atomic<size_t>& taken() {
    static std::atomic<size_t> count{0};
    return count;
  }
  static Record* records() {
    static Record kept[kMostRecords];
    return kept;
  }

#ifdef KITE_TEST_ASAN
  static void onMalloc(const volatile void*, size_t size) {
    static thread_local bool inHook = false;
    if (size < kLeastBytes || !open().load() || inHook) return;
    inHook = true;
    const size_t slot = taken().fetch_add(1);
    if (slot < kMostRecords) {
      Record& record = records()[slot];
      record.size = size;
      record.upload = uploading();
      record.depth = backtrace(record.frames, kDepth);
    }
    inHook = false;
  }
  static void onFree(const volatile void*) {}
#endif

  // The object a return address lies in, or null.
  static const char* objectOf(void* address, Dl_info* info) {
    return dladdr(address, info) != 0 && info->dli_fname != nullptr ? info->dli_fname : nullptr;
  }
  static bool isRuntime(const char* object) {
    for (const char* name : {"libasan", "libubsan", "libstdc++", "libc.so", "libgcc_s", "ld-linux"})
      if (object != nullptr && std::strstr(object, name) != nullptr) return true;
    return false;
  }

  static Block describe(const Record& record) {
    Block block;
    block.size = record.size;
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&describe), &self);
    // Past the unwinder (the sanitizer's), the hook (the program's), then
    // past the allocator and the runtimes.
    int at = 0;
    Dl_info info{};
    while (at < record.depth && isRuntime(objectOf(record.frames[at], &info))) ++at;
    while (at < record.depth && !isRuntime(objectOf(record.frames[at], &info))) ++at;
    while (at < record.depth && isRuntime(objectOf(record.frames[at], &info))) ++at;
    if (at < record.depth && objectOf(record.frames[at], &info) != nullptr) {
      block.engines = info.dli_fbase == self.dli_fbase;
      char offset[64];
      std::snprintf(offset, sizeof(offset), "+0x%zx (%p)",
                    static_cast<size_t>(static_cast<char*>(record.frames[at]) - static_cast<char*>(info.dli_fbase)),
                    record.frames[at]);
      block.takenBy = std::string(info.dli_fname) + offset +
                      (info.dli_sname != nullptr ? std::string(" ") + info.dli_sname : "");
    } else {
      block.takenBy = "(unknown)";
    }
    block.engines = block.engines || record.upload;
    if (record.upload) block.takenBy += " (inside a buffer or texture upload)";
    return block;
  }
};

}  // namespace frame_block_probe
