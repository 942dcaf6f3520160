#include "platform/AtomicFileWriter.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Whether `entry` is a temporary of a save: "<name>.tmp." and six letters or
// digits. With `name` empty, of any file's save.
bool isTemporaryOf(const std::string& name, const char* entry) {
  const size_t length = strlen(entry);
  const size_t infix = strlen(kTemporaryInfix);
  if (length < infix + kTemporarySuffixLength + 1) return false;
  const size_t nameLength = length - infix - kTemporarySuffixLength;
  if (strncmp(entry + nameLength, kTemporaryInfix, infix) != 0) return false;
  if (!name.empty() && (nameLength != name.size() || name.compare(0, name.size(), entry, nameLength) != 0))
    return false;
  for (size_t i = nameLength + infix; i < length; ++i)
    if (!isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

// A writer holds a lock on its temporary from creation to rename, so one
// that can be locked belongs to a writer that died: removed while locked,
// and only when the name still leads to the file that was locked.
bool removeIfStale(int dirFd, const char* entry) {
  const int fd = openat(dirFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened, named;
  bool removed = false;
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(dirFd, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
      named.st_dev == opened.st_dev) {
    removed = unlinkat(dirFd, entry, 0) == 0;
  }
  close(fd);
  return removed;
}

// Removes the stale temporaries in `directory` of the file `name`, or of
// every file when `name` is empty.
void removeStaleTemporariesIn(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (isTemporaryOf(name, entry->d_name) && removeIfStale(dirFd, entry->d_name)) {
      kite::log("Removed %s/%s, left by an interrupted save", directory.c_str(), entry->d_name);
    }
  }
  closedir(dir);
}

// A new temporary beside `path`, locked; -1 on failure with errno set. A
// sweep can remove a temporary between its creation and its lock: then
// another is made.
int createLockedTemporary(const std::string& path, std::string& temporaryName) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::vector<char> nameBuffer(path.begin(), path.end());
    nameBuffer.insert(nameBuffer.end(), kTemporaryInfix, kTemporaryInfix + strlen(kTemporaryInfix));
    nameBuffer.insert(nameBuffer.end(), kTemporarySuffixLength, 'X');
    nameBuffer.push_back('\0');
    const int fd = mkostemp(nameBuffer.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) {
      temporaryName = nameBuffer.data();
      return fd;
    }
    close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace atomic_file_writer_detail

void removeStaleTemporaries(const std::string& path) {
  using namespace atomic_file_writer_detail;
  if (path.empty() || path.back() == '/') return;
  std::string directory, name;
  splitPath(path, directory, name);
  removeStaleTemporariesIn(directory, name);
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size) {
  using namespace atomic_file_writer_detail;
  if (path.empty() || path.back() == '/') return false;
  std::string directory, name;
  splitPath(path, directory, name);

  // Saves killed mid-write anywhere in the folder leave their temporaries;
  // each write clears them, so no user has to.
  removeStaleTemporariesIn(directory, std::string());

  std::string temporaryName;
  const int fd = createLockedTemporary(path, temporaryName);
  if (fd < 0) {
    kite::log("writeFileAtomically: cannot create a file beside %s: %s", path.c_str(), strerror(errno));
    return false;
  }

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
  // Renamed before the close drops the lock: an unlocked temporary is a
  // stale one to every other writer's sweep. The bytes are on disk already,
  // so the close has nothing left to fail on.
  if (failedStep == nullptr && rename(temporaryName.c_str(), path.c_str()) != 0) failedStep = "rename";
  if (failedStep != nullptr) {
    kite::log("writeFileAtomically: %s of %s failed: %s", failedStep, path.c_str(), strerror(errno));
    unlink(temporaryName.c_str());
    close(fd);
    return false;
  }
  close(fd);
  // The rename itself only lasts once the directory entry is on disk.
  return syncDirectory(directory);
}

}  // namespace kite
