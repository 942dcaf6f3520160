#include "platform/AtomicFileWriter.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "base/Log.h"

namespace kite {

namespace atomic_file_writer_detail {

bool writeAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool syncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// The directory of a path, and the name within it.
void splitPath(const std::string& path, std::string& directory, std::string& name) {
  const size_t slash = path.rfind('/');
  directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr char kTemporaryInfix[] = ".tmp.";
// mkostemp's replacement for "XXXXXX".
constexpr size_t kTemporarySuffixLength = 6;

bool isTemporaryOf(const std::string& name, const char* entry) {
  const size_t length = strlen(entry);
  const size_t prefix = name.size() + strlen(kTemporaryInfix);
  if (length != prefix + kTemporarySuffixLength || name.compare(0, name.size(), entry, name.size()) != 0 ||
      strncmp(entry + name.size(), kTemporaryInfix, strlen(kTemporaryInfix)) != 0)
    return false;
  for (size_t i = prefix; i < length; ++i)
    if (!isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

}  // namespace atomic_file_writer_detail

void removeStaleTemporaries(const std::string& path) {
  using namespace atomic_file_writer_detail;
  if (path.empty() || path.back() == '/') return;
  std::string directory, name;
  splitPath(path, directory, name);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!isTemporaryOf(name, entry->d_name)) continue;
    struct stat info;
    // Only files: never follow a link or remove a directory of that name.
    if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (unlinkat(dirFd, entry->d_name, 0) == 0) {
      kite::log("Removed %s/%s, left by an interrupted save", directory.c_str(), entry->d_name);
    }
  }
  closedir(dir);
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size) {
  using namespace atomic_file_writer_detail;
  if (path.empty() || path.back() == '/') return false;
  std::string directory, name;
  splitPath(path, directory, name);

  std::string temporaryName = path + kTemporaryInfix + std::string(kTemporarySuffixLength, 'X');
  std::vector<char> nameBuffer(temporaryName.begin(), temporaryName.end());
  nameBuffer.push_back('\0');
  const int fd = mkostemp(nameBuffer.data(), O_CLOEXEC);
  if (fd < 0) {
    kite::log("writeFileAtomically: cannot create a file beside %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  temporaryName = nameBuffer.data();

  // Keep the permissions of the file being replaced; new files get the
  // usual 0644.
  struct stat existing;
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;

  const char* failedStep = nullptr;
  if (fchmod(fd, mode) != 0) {
    failedStep = "chmod";
  } else if (!writeAll(fd, static_cast<const unsigned char*>(bytes), size)) {
    failedStep = "write";
  } else if (fsync(fd) != 0) {
    failedStep = "fsync";
  }
  if (close(fd) != 0 && failedStep == nullptr) failedStep = "close";
  if (failedStep == nullptr && rename(temporaryName.c_str(), path.c_str()) != 0) failedStep = "rename";
  if (failedStep != nullptr) {
    kite::log("writeFileAtomically: %s of %s failed: %s", failedStep, path.c_str(), strerror(errno));
    unlink(temporaryName.c_str());
    return false;
  }
  // The rename itself only lasts once the directory entry is on disk.
  return syncDirectory(directory);
}

}  // namespace kite
