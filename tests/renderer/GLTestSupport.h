#pragma once
// GL helpers for tests: the one GL context of the test process, a fixture
// for tests that draw through the engine's GL state, and a recorder that
// swaps every entry of the engine's GL table for one that logs the call
// before forwarding it. Header-only so any test folder can use it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace kite_test {

// A hidden offscreen view made on first use and kept to the end of the
// process: GL is never torn down while tests run.
inline kite::GLViewImpl* glContext() {
  static kite::GLViewImpl* const view = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kite::GLViewImpl* created = kite::GLViewImpl::create("kite-tests");
    if (created != nullptr) created->retain();
    return created;
  }();
  return view;
}

// Reads the driver's capabilities into the configuration again (a director
// teardown drops them).
inline void gatherGPUInfo() { kite::Configuration::getInstance()->gatherGPUInfo(); }

// Tests that draw through the engine's GL state: the context and a director
// ready, and the state cache forgotten before and after, so that no test sees
// what another left bound; what the test loaded is dropped after it.
class GLDrawTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(glContext(), nullptr);
    kite::Director::getInstance();
    gatherGPUInfo();
    kite::GL::invalidateStateCache();
  }
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::GL::enableVertexAttribs(0);
    kite::GL::invalidateStateCache();
  }

 private:
  LoadStateRestorer _loadState;
};

// One enumerator per entry of the GL table, named like it.
enum class GLCall {
#define KITE_TEST_GL_CALL_ENUM(type, name) name,
  KITE_GL_ALL_FUNCTIONS(KITE_TEST_GL_CALL_ENUM)
#undef KITE_TEST_GL_CALL_ENUM
      Count
};

inline const char* glCallName(GLCall call) {
  static const char* const names[] = {
#define KITE_TEST_GL_CALL_NAME(type, name) #name,
      KITE_GL_ALL_FUNCTIONS(KITE_TEST_GL_CALL_NAME)
#undef KITE_TEST_GL_CALL_NAME
  };
  return names[static_cast<int>(call)];
}

struct RecordedGLCall {
  GLCall call;
  // Integer and enum arguments in order; floats and pointers read as 0.
  std::vector<int64_t> args;
};

// Records every GL call the engine makes while it lives, then puts the table
// back. One at a time.
class GLCallRecorder {
 public:
  GLCallRecorder() {
    EXPECT_EQ(active(), nullptr) << "GL call recorders do not nest";
    saved() = kite::gl;
    active() = this;
#define KITE_TEST_GL_WRAP(type, name) \
  if (kite::gl.name != nullptr) kite::gl.name = &Thunk<type>::template call<GLCall::name, &kite::GLFunctions::name>;
    KITE_GL_ALL_FUNCTIONS(KITE_TEST_GL_WRAP)
#undef KITE_TEST_GL_WRAP
  }

  ~GLCallRecorder() {
    kite::gl = saved();
    active() = nullptr;
  }

  GLCallRecorder(const GLCallRecorder&) = delete;
  GLCallRecorder& operator=(const GLCallRecorder&) = delete;

  void clear() { _calls.clear(); }
  size_t total() const { return _calls.size(); }
  const std::vector<RecordedGLCall>& calls() const { return _calls; }

  int count(GLCall call) const {
    int n = 0;
    for (const RecordedGLCall& recorded : _calls) n += recorded.call == call ? 1 : 0;
    return n;
  }

  // Calls of the entry whose first argument is firstArg, e.g. Enable(GL_BLEND).
  int count(GLCall call, int64_t firstArg) const {
    int n = 0;
    for (const RecordedGLCall& recorded : _calls) {
      n += recorded.call == call && !recorded.args.empty() && recorded.args[0] == firstArg ? 1 : 0;
    }
    return n;
  }

  // The entries called, in order, separated by spaces: "Enable BlendFunc".
  std::string sequence() const {
    std::string text;
    for (const RecordedGLCall& recorded : _calls) {
      if (!text.empty()) text += ' ';
      text += glCallName(recorded.call);
    }
    return text;
  }

 private:
  static GLCallRecorder*& active() {
    static GLCallRecorder* recorder = nullptr;
    return recorder;
  }
  // The table as it was before recording; the thunks forward to it.
  static kite::GLFunctions& saved() {
    static kite::GLFunctions table{};
    return table;
  }

  template <typename T>
  static int64_t argValue(T value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      return static_cast<int64_t>(value);
    } else {
      return 0;
    }
  }

  template <typename Fn>
  struct Thunk;

  template <typename R, typename... A>
  struct Thunk<R (*)(A...)> {
    using Fn = R (*)(A...);
    template <GLCall Id, Fn kite::GLFunctions::*Member>
    static R call(A... args) {
      if (GLCallRecorder* recorder = active()) recorder->_calls.push_back({Id, {argValue(args)...}});
      return (saved().*Member)(args...);
    }
  };

  std::vector<RecordedGLCall> _calls;
};

}  // namespace kite_test
