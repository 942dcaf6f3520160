#pragma once
// Region access for the table loaders: every load reads the data file up to
// the end of its region and copies the region out; every save re-reads the
// layout, patches one region and replaces the file atomically with the
// layout, so other regions (the reserved one included) and other loaders'
// saves survive. Bytes past the layout are never read and not written back.
// A data file that cannot be had on disk is played from memory for the run
// (a stand-in), and the path is not touched again.
#include <cstdint>
#include <functional>
#include <string>

#include "data/DataFileLayout.h"
#include "base/Data.h"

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

// From now on loads of `path` read `bytes` (the layout's length) and saves
// patch them, never the disk; each save still answers false, with errno set
// to `cause`: nothing of it outlives the run. A new stand-in replaces the
// last.
void standInFor(const std::string& path, const kite::Data& bytes, int cause);
// Loads and saves of every path go to the disk again.
void endStandIn();

}  // namespace data_region_file
