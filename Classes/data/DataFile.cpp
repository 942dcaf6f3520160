#include "data/DataFile.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>

#include "data/DataFileLayout.h"
#include "data/DataRegionFile.h"
#include "data/ProgressSaveReport.h"
#include "data/SaveFolderProblem.h"
#include "base/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/KeepFileAside.h"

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

  // Something else holding the name is left as it is; the caller says why.
  const int nameProblem = saveFileNameProblem(path);
  if (nameProblem != 0) {
    errno = nameProblem;
    return false;
  }
  // Only the length is looked at: the tables read their regions later. A
  // longer file holds every region and a save writes the layout alone, so it
  // is played on; only the bytes past the layout are lost, at the next save.
  const size_t size = data_file_detail::regularFileSize(path);
  if (size > data_file_layout::kFileSize) {
    kite::log("data file %s is longer than the layout (%zu bytes): the bytes past it are not read", path.c_str(),
              size);
  }
  if (size >= data_file_layout::kFileSize) return true;

  const kite::Data seed = files->getBoundedDataFromFile(templateName, data_file_layout::kFileSize);
  if (seed.isNull()) {
    kite::log("data file %s not created: the resource %s is missing, empty or too long", path.c_str(),
              templateName.c_str());
    return false;
  }
  // A folder that cannot take the file is named as it is, by the caller:
  // the write would only find a file it cannot make.
  const int folderProblem = saveFolderProblem(folderOfPath(path));
  if (folderProblem != 0) {
    errno = folderProblem;
    return false;
  }
  if (size > 0) {
    // Some tables cannot be read from a short file: it is kept for the
    // player, never overwritten, and a fresh copy is played.
    const std::string aside = kite::keepFileAside(path);
    if (aside.empty()) {
      kite::log("data file %s is too short (%zu bytes) and cannot be moved aside", path.c_str(), size);
      return false;
    }
    kite::log("data file %s was too short (%zu bytes): kept as %s, copied afresh", path.c_str(), size,
              aside.c_str());
  }
  return kite::writeFileAtomically(path, seed.getBytes(), static_cast<size_t>(seed.getSize()));
}

void startDataFile(const std::string& path, const std::string& templateName) {
  data_region_file::endStandIn();
  errno = 0;
  if (seedDataFile(path, templateName)) return;
  const int error = errno;
  const kite::Data seed =
      kite::FileUtils::getInstance()->getBoundedDataFromFile(templateName, data_file_layout::kFileSize);
  if (seed.isNull()) return;
  data_region_file::standInFor(path, seed, error);
  kite::log("data file %s cannot be had (%s): the game plays %s from memory and keeps nothing this run",
            path.c_str(), error != 0 ? std::strerror(error) : "no cause known", templateName.c_str());
  reportProgressSave(ProgressSaveReport::Subject::kProgress, path, false, error);
}
