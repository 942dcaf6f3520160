#include "data/SaveFolderProblem.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace save_folder_problem_detail {

namespace {

int readFreeSpace(const char* folder, unsigned long long* freeBlocks, unsigned long long* freeFiles,
                  bool* countsFiles) {
  struct statvfs info;
  if (statvfs(folder, &info) != 0) return errno;
  // The blocks kept for the superuser are free to a save run by it.
  *freeBlocks = geteuid() == 0 ? info.f_bfree : info.f_bavail;
  *freeFiles = geteuid() == 0 ? info.f_ffree : info.f_favail;
  // Some file systems keep no count of files and report none.
  *countsFiles = info.f_files > 0;
  return 0;
}

FreeSpaceReader freeSpaceReader = readFreeSpace;

}  // namespace

FreeSpaceReader setFreeSpaceReader(FreeSpaceReader reader) {
  FreeSpaceReader previous = freeSpaceReader;
  freeSpaceReader = reader != nullptr ? reader : readFreeSpace;
  return previous;
}

// A folder that exists: can a new file go into it?
int problemOfFolder(const std::string& folder) {
  if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  unsigned long long blocks = 0;
  unsigned long long files = 0;
  bool countsFiles = false;
  if (freeSpaceReader(folder.c_str(), &blocks, &files, &countsFiles) != 0) return 0;
  return blocks == 0 || (countsFiles && files == 0) ? ENOSPC : 0;
}

}  // namespace save_folder_problem_detail

std::string folderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int saveFolderProblem(const std::string& folder) {
  if (folder.empty()) return ENOENT;
  struct stat info;
  if (stat(folder.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) ? save_folder_problem_detail::problemOfFolder(folder) : ENOTDIR;
  }
  const int missing = errno;
  if (missing != ENOENT) return missing;
  // A name that is there but leads nowhere (a link to nothing) takes the
  // folder's place as surely as a file does.
  if (lstat(folder.c_str(), &info) == 0) return ENOTDIR;
  // Missing: it would be made in its parent, which decides.
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::string parent = folderOfPath(trimmed);
  if (parent == trimmed) return ENOENT;
  return saveFolderProblem(parent);
}

int saveFileNameProblem(const std::string& path) {
  struct stat info;
  // A save replaces a link itself, wherever it leads.
  if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : EEXIST;
}
