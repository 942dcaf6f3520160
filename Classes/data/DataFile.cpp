#include "data/DataFile.h"

#include <sys/stat.h>

#include <cstdio>

#include "data/DataFileLayout.h"
#include "base/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"

namespace data_file_detail {

// The length of the regular file at `path`; 0 for anything else.
size_t regularFileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0;
}

}  // namespace data_file_detail

std::string dataFilePath(const std::string& folder) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string directory = files->getWritablePath() + folder;
  if (!files->isDirectoryExist(directory)) files->createDirectory(directory);
  return directory + "/data.zqm";
}

bool seedDataFile(const std::string& path, const std::string& templateName) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  // A save killed mid-write leaves its temporary beside the file.
  kite::removeStaleTemporaries(path);

  // Only the length is looked at: the tables read their regions later.
  const size_t size = data_file_detail::regularFileSize(path);
  if (size == data_file_layout::kFileSize) return true;

  const kite::Data seed = files->getBoundedDataFromFile(templateName, data_file_layout::kFileSize);
  if (seed.isNull()) {
    kite::log("data file %s not created: the resource %s is missing, empty or too long", path.c_str(),
              templateName.c_str());
    return false;
  }
  if (size > 0) {
    const char* fault = size < data_file_layout::kFileSize ? "too short" : "longer than the layout";
    const std::string aside = path + ".bad";
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
      kite::log("data file %s is %s (%zu bytes) and cannot be moved aside", path.c_str(), fault, size);
      return false;
    }
    kite::log("data file %s was %s (%zu bytes): kept as %s, copied afresh", path.c_str(), fault, size,
              aside.c_str());
  }
  return kite::writeFileAtomically(path, seed.getBytes(), static_cast<size_t>(seed.getSize()));
}
