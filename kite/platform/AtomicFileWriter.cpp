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

// Whether `entry` is a temporary of a save of `name`: "<name>.tmp." and six
// letters or digits (a slot, or a random name older saves gave).
bool isTemporaryOf(const std::string& name, const char* entry) {
  const size_t length = strlen(entry);
  const size_t infix = strlen(kTemporaryInfix);
  if (length < infix + kTemporarySuffixLength + 1) return false;
  const size_t nameLength = length - infix - kTemporarySuffixLength;
  if (strncmp(entry + nameLength, kTemporaryInfix, infix) != 0) return false;
  if (nameLength != name.size() || name.compare(0, name.size(), entry, nameLength) != 0) return false;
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

// Removes the stale temporaries in `directory` of the file `name`.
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

// A target's temporaries take these names, "<name>.tmp.slot00" and on, so
// that a write finds its own target's by name instead of reading the
// folder: a save costs the same whatever else the folder holds. More
// writers of one file at once than slots wait for one.
constexpr int kTemporarySlots = 4;

std::string temporarySlot(const std::string& path, int slot) {
  return path + kTemporaryInfix + "slot0" + std::to_string(slot);
}

// Takes the slot's temporary for a write: created, or left by a writer that
// died and reused. -1 when a live writer holds it (or, with `wait`, held it
// and renamed it away), or with errno set when it cannot be made at all.
int takeSlot(const std::string& name, bool wait, bool* unusable) {
  const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A link or a folder under the name is no temporary: another slot.
    *unusable = errno != ELOOP && errno != EISDIR && errno != ENXIO;
    return -1;
  }
  // Locked, the name must still lead to the file opened, its only name: the
  // writer that held it may have renamed it over the target meanwhile, and
  // no file with another name may be truncated.
  struct stat opened, named;
  if (flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      opened.st_nlink == 1 && lstat(name.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
      named.st_dev == opened.st_dev && ftruncate(fd, 0) == 0) {
    return fd;
  }
  close(fd);
  return -1;
}

// A temporary beside `path`, locked and empty; -1 on failure with errno
// set. The target's other slots left by writers that died are removed, so
// none outlives the next save of its file.
int createLockedTemporary(const std::string& path, std::string& temporaryName) {
  constexpr int kAttempts = 64;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // A first pass takes any free slot; after it, a writer waits on one.
    const bool wait = attempt >= kTemporarySlots;
    const int slot = attempt % kTemporarySlots;
    const std::string name = temporarySlot(path, slot);
    bool unusable = false;
    const int fd = takeSlot(name, wait, &unusable);
    if (unusable) return -1;
    if (fd < 0) continue;
    for (int other = 0; other < kTemporarySlots; ++other) {
      const std::string otherName = temporarySlot(path, other);
      if (other != slot && removeIfStale(AT_FDCWD, otherName.c_str())) {
        kite::log("Removed %s, left by an interrupted save", otherName.c_str());
      }
    }
    temporaryName = name;
    return fd;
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
