#include "data/DataRegionFile.h"

#include <errno.h>

#include "base/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"

namespace data_region_file {

namespace data_region_file_detail {

// The one data file played from memory, if any (main thread only, as every
// table is).
struct StandIn {
  std::string path;
  kite::Data bytes;
  int cause = 0;
};
StandIn standIn;

bool isStoodIn(const std::string& path, const data_file_layout::Region& region) {
  return !path.empty() && path == standIn.path && static_cast<size_t>(standIn.bytes.getSize()) >= region.end();
}

// The file's first `length` bytes (never more: bytes past the layout belong
// to no table) when they hold the whole region; null otherwise. A file cut
// short is always logged, a missing one when `missingIsNews`.
kite::Data readHolding(const std::string& path, size_t length, const data_file_layout::Region& region,
                       const char* purpose, bool missingIsNews) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string fullPath = files ? files->fullPathForFilename(path) : std::string();
  kite::Data data = fullPath.empty() ? kite::Data()
                                     : kite::FileUtils::readRegularFilePrefix(files->toOpenablePath(fullPath),
                                                                              static_cast<int64_t>(length));
  if (data.isNull()) {
    if (missingIsNews) kite::log("%s: %s is missing or empty", purpose, path.c_str());
    return kite::Data();
  }
  if (static_cast<size_t>(data.getSize()) < region.end()) {
    kite::log("%s: %s holds %zd bytes, the region ends at byte %zu", purpose, path.c_str(), data.getSize(),
              region.end());
    return kite::Data();
  }
  return data;
}

}  // namespace data_region_file_detail

bool readRegion(const std::string& path, const data_file_layout::Region& region,
                const std::function<void(const uint8_t*)>& decode) {
  if (data_region_file_detail::isStoodIn(path, region)) {
    decode(data_region_file_detail::standIn.bytes.getBytes() + region.offset);
    return true;
  }
  // A missing file is the normal state before the first launch's copy.
  kite::Data data = data_region_file_detail::readHolding(path, region.end(), region, "data file not loaded", false);
  if (data.isNull()) return false;
  decode(data.getBytes() + region.offset);
  return true;
}

bool writeRegion(const std::string& path, const data_file_layout::Region& region,
                 const std::function<void(uint8_t*)>& encode) {
  if (path.empty()) {
    kite::log("data file not saved: the table was never loaded");
    return false;
  }
  if (data_region_file_detail::isStoodIn(path, region)) {
    encode(data_region_file_detail::standIn.bytes.getBytes() + region.offset);
    errno = data_region_file_detail::standIn.cause;
    return false;
  }
  kite::Data data =
      data_region_file_detail::readHolding(path, data_file_layout::kFileSize, region, "data file not saved", true);
  if (data.isNull()) return false;
  encode(data.getBytes() + region.offset);
  return kite::writeFileAtomically(path, data.getBytes(), static_cast<size_t>(data.getSize()));
}

void standInFor(const std::string& path, const kite::Data& bytes, int cause) {
  data_region_file_detail::standIn = {path, bytes, cause};
}

void endStandIn() { data_region_file_detail::standIn = {}; }

}  // namespace data_region_file
