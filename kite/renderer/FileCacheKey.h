#pragma once
// The key of a cache entry made from a file.
//
// Every spelling of one file ("big.png", "./big.png", "a/../big.png", a
// link) gives the same key, so that one file makes one entry however often
// and however a load names it. A name that resolves to no file (a generated
// texture's key, a missing file) is its own key.
#include <string>

namespace kite {

std::string fileCacheKey(const std::string& name);

}  // namespace kite
