#pragma once
// kite::unpackZstd unpacks zstd frames (Debian's libzstd) into a buffer of
// a size the caller knows beforehand, as a tile layer knows its cells. The
// work is linear in the input and the output: the output stops at the
// buffer's end, and the decoder's window is held to what that output needs
// (or a common encoder's, at most kMaxZstdWindowLog), so a frame declaring
// a window of gigabytes is refused before any buffer is made for it.
#include <cstddef>

namespace kite {

// 8 MiB: the largest window a streaming encoder writes below its "ultra"
// levels.
constexpr unsigned kMaxZstdWindowLog = 23;

enum class ZstdUnpacked {
  // The frames held exactly `capacity` bytes.
  EXACT,
  // They hold more.
  OVER_LIMIT,
  // Damaged, cut short, holding fewer bytes, or asking for a larger window.
  DAMAGED,
};

// One or more frames of `in`, one after the other, into `into`.
ZstdUnpacked unpackZstd(const unsigned char* in, size_t length, unsigned char* into, size_t capacity);

}  // namespace kite
