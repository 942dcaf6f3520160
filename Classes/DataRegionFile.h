#pragma once
// Whole-file access for the table loaders: every load reads the whole data
// file and copies one region out; every save re-reads it, patches one region
// and replaces the whole file atomically, so other regions (the reserved one
// included) and other loaders' saves survive.
#include <cstdint>
#include <functional>
#include <string>

#include "DataFileLayout.h"

namespace data_region_file {

// Calls `decode` with the region's bytes. False, without calling it, when the
// file cannot be read, is empty or ends before the region does.
bool readRegion(const std::string& path, const data_file_layout::Region& region,
                const std::function<void(const uint8_t*)>& decode);

// Re-reads the file, lets `encode` overwrite the region's bytes and writes the
// file back whole. Nothing is written, with a log line, when the path is
// empty, the file cannot be read or ends before the region does, or the write
// fails.
bool writeRegion(const std::string& path, const data_file_layout::Region& region,
                 const std::function<void(uint8_t*)>& encode);

}  // namespace data_region_file
