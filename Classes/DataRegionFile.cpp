#include "DataRegionFile.h"

#include "base/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"

namespace data_region_file {

namespace data_region_file_detail {

// The file's bytes when they hold the whole region; null otherwise. A file
// cut short is always logged, a missing one when `missingIsNews`.
kite::Data readHolding(const std::string& path, const data_file_layout::Region& region, const char* purpose,
                       bool missingIsNews) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  kite::Data data = files ? files->getDataFromFile(path) : kite::Data();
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
  // A missing file is the normal state before the first launch's copy.
  kite::Data data = data_region_file_detail::readHolding(path, region, "data file not loaded", false);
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
  kite::Data data = data_region_file_detail::readHolding(path, region, "data file not saved", true);
  if (data.isNull()) return false;
  encode(data.getBytes() + region.offset);
  return kite::writeFileAtomically(path, data.getBytes(), static_cast<size_t>(data.getSize()));
}

}  // namespace data_region_file

