#pragma once
// The game's data file "data/data.db", laid out field by field at the
// offsets of the shared layout header (little-endian, NUL-terminated text).
#include <cstdint>
#include <string>
#include <vector>

namespace respack {

// The whole file. False, with `error` set, when a text does not fit its
// field (its NUL included).
bool buildDataFile(std::vector<uint8_t>& bytes, std::string& error);

}  // namespace respack
