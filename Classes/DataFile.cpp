/*
 * Finds the game's data file under the writable folder and makes sure it is at least one full
 * layout long, copying the bundled template in when it is missing or short. dataFilePath creates
 * the folder when it is missing, so a caller can write to the path straight away.
 */
#include "DataFile.h"

#include <cstdio>

#include "DataFileLayout.h"
#include "base/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"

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

  const kite::Data current = files->getDataFromFile(path);
  const size_t size = current.isNull() ? 0 : static_cast<size_t>(current.getSize());
  // A file already at the layout's size or longer is kept as it is, whatever its bytes hold.
  if (size >= data_file_layout::kFileSize) return true;

  const kite::Data seed = files->getDataFromFile(templateName);
  if (seed.isNull()) {
    kite::log("data file %s not created: the resource %s is missing or empty", path.c_str(), templateName.c_str());
    return false;
  }
  // A short but non-empty file is renamed to .bad rather than overwritten, so its bytes are kept;
  // a missing or empty one is replaced directly.
  if (size > 0) {
    const std::string aside = path + ".bad";
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
      kite::log("data file %s is too short (%zu bytes) and cannot be moved aside", path.c_str(), size);
      return false;
    }
    kite::log("data file %s was too short (%zu bytes): kept as %s, copied afresh", path.c_str(), size,
              aside.c_str());
  }
  return kite::writeFileAtomically(path, seed.getBytes(), static_cast<size_t>(seed.getSize()));
}
