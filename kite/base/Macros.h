/*
 * Defines KTASSERT, which logs its message with file and line before asserting in debug builds,
 * and helpers that delete, free or release a pointer, most of them then nulling it.
 */
#pragma once
// Small macros shared by the whole engine.
#include <cassert>

#include "base/Log.h"

// Debug assertion with a message; compiled out in release builds.
#ifndef NDEBUG
#define KTASSERT(cond, msg)                                                     \
  do {                                                                          \
    if (!(cond)) {                                                              \
      kite::log("Assert failed: %s (%s:%d)", (msg), __FILE__, __LINE__);        \
      assert(cond);                                                             \
    }                                                                           \
  } while (0)
#else
// Under NDEBUG neither the condition nor the message is evaluated, so neither may carry needed
// side effects.
#define KTASSERT(cond, msg) ((void)0)
#endif

// A bare if-break: use it only inside a loop or switch.
#define KT_BREAK_IF(cond) \
  if (cond) break
// The do-while(0) wrapper makes each macro one statement, safe after an unbraced if.
#define KT_SAFE_DELETE(p) \
  do {                    \
    delete (p);           \
    (p) = nullptr;        \
  } while (0)
#define KT_SAFE_DELETE_ARRAY(p) \
  do {                          \
    delete[] (p);               \
    (p) = nullptr;              \
  } while (0)
#define KT_SAFE_FREE(p) \
  do {                  \
    free(p);            \
    (p) = nullptr;      \
  } while (0)
#define KT_SAFE_RELEASE(p)      \
  do {                          \
    if (p) (p)->release();      \
  } while (0)
#define KT_SAFE_RELEASE_NULL(p) \
  do {                          \
    if (p) {                    \
      (p)->release();           \
      (p) = nullptr;            \
    }                           \
  } while (0)
#define KT_SAFE_RETAIN(p)  \
  do {                     \
    if (p) (p)->retain();  \
  } while (0)
