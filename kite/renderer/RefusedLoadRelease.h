#pragma once
// How a cache lets go of what a refused load put into it.
//
// When a load is refused, the nodes it built are already autoreleased and
// still hold the textures, frames and models they use; they go when the
// current autorelease pool is next cleared. So `release` runs twice: when
// the load ends refused (what nothing holds goes at once), and again when
// that pool is cleared, after the load's nodes (what only they held goes
// then). Each run must drop only entries that nothing but the cache (and
// the release itself) holds. Outside a load, or when the load succeeds,
// nothing runs.
#include <functional>

namespace kite {

void releaseWhenLoadRefused(std::function<void()> release);

}  // namespace kite
