#include "platform/AtomicFileWriter.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "base/Log.h"
#include "platform/FileSaveTurn.h"
#include "platform/TemporarySlots.h"

namespace kite {

namespace atomic_file_writer_detail {

std::atomic<bool> unnamedTemporaries{true};

void useUnnamedTemporaries(bool use) { unnamedTemporaries = use; }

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

// The directory of a path, and the name within it.
void splitPath(const std::string& path, std::string& directory, std::string& name) {
  const size_t slash = path.rfind('/');
  directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fills the locked temporary `fd` and gives it the file's permissions; the
// step that failed, or null.
const char* fill(int fd, const void* bytes, size_t size, mode_t mode) {
  if (!writeAll(fd, static_cast<const unsigned char*>(bytes), size)) return "write";
  if (fchmod(fd, mode) != 0) return "chmod";
  if (fsync(fd) != 0) return "fsync";
  return nullptr;
}

// The outcome of a save: done, failed (with one line said), or, for a
// folder that keeps no unnamed files, to be made under a slot's name.
enum class Saved { kDone, kFailed, kNeedsNames };

struct Save {
  const std::string& path;
  const std::string& directory;
  const std::string& name;
  int folder;
  mode_t mode;
  const void* bytes;
  size_t size;
};

// Renames the slot, filled and locked, over the file. Renamed before the
// close drops the lock: an unlocked slot is a dead save's to every other.
Saved replaceWithSlot(const Save& save, int fd, int slot) {
  const std::string entry = temporary_slots::slotName(save.name, slot);
  if (renameat(save.folder, entry.c_str(), save.folder, save.name.c_str()) == 0) {
    close(fd);
    return Saved::kDone;
  }
  kite::log("writeFileAtomically: rename of %s failed: %s", save.path.c_str(), strerror(errno));
  unlinkat(save.folder, entry.c_str(), 0);
  close(fd);
  return Saved::kFailed;
}

void sayHeld(const Save& save) {
  kite::log("writeFileAtomically: %s not saved: other saves hold its %d temporary names", save.path.c_str(),
            temporary_slots::kSlots);
}

// How long a save waits for one of its file's slots that other processes'
// saves hold: long enough for any save beside it to end, short enough that
// none waits on a stuck one for ever.
constexpr std::chrono::milliseconds kSlotWait(5000);
// The longest pause between two looks at the slots.
constexpr std::chrono::microseconds kLongestPause(10000);

std::atomic<long long> slotWaitMilliseconds{kSlotWait.count()};

std::chrono::milliseconds waitForSlotsAtMost(std::chrono::milliseconds wait) {
  return std::chrono::milliseconds(slotWaitMilliseconds.exchange(wait.count()));
}

// Tries `take` until it gives a slot or an error, or the wait's bound has
// passed: what it gave last. Pauses grow, each with a random part, so that
// waiting processes neither poll in step nor stay long behind a slot
// freed.
template <typename Take>
int waitForSlot(Take take) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(slotWaitMilliseconds.load());
  std::minstd_rand random(static_cast<unsigned>(getpid()) ^
                          static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  std::chrono::microseconds pause(200);
  for (;;) {
    const int taken = take();
    const Clock::time_point now = Clock::now();
    if (taken != -1 || now >= end) return taken;
    const auto jittered = pause / 2 + std::chrono::microseconds(random() % (pause.count() / 2 + 1));
    std::this_thread::sleep_for(std::min<Clock::duration>(jittered, end - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

// Fills the slot `fd` holds, then renames it over the file.
Saved fillAndReplace(const Save& save, int fd, int slot) {
  if (const char* failed = fill(fd, save.bytes, save.size, save.mode)) {
    kite::log("writeFileAtomically: %s of %s failed: %s", failed, save.path.c_str(), strerror(errno));
    unlinkat(save.folder, temporary_slots::slotName(save.name, slot).c_str(), 0);
    close(fd);
    return Saved::kFailed;
  }
  return replaceWithSlot(save, fd, slot);
}

// Gives the locked file `own` names a free slot of the file's, waiting for
// one while other saves hold them all. The slot, or -1 with one line said
// and `own` removed.
int takeSlotFor(const Save& save, const std::string& own) {
  const int slot = waitForSlot(
      [&] { return temporary_slots::moveToSlot(save.folder, save.directory, save.name, own); });
  if (slot >= 0) return slot;
  const int error = errno;
  unlinkat(save.folder, own.c_str(), 0);
  if (slot == -1) {
    sayHeld(save);
  } else {
    kite::log("writeFileAtomically: cannot name a file beside %s: %s", save.path.c_str(), strerror(error));
  }
  return -1;
}

// The bytes go to an unnamed file, which takes a name only once it is whole
// and locked: a save killed before then leaves nothing, one killed while it
// waits for a slot a name the sweep at opening removes.
Saved saveUnnamed(const Save& save) {
  const int fd = openat(save.folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return Saved::kNeedsNames;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return Saved::kNeedsNames;
  }
  if (const char* failed = fill(fd, save.bytes, save.size, save.mode)) {
    kite::log("writeFileAtomically: %s of %s failed: %s", failed, save.path.c_str(), strerror(errno));
    close(fd);
    return Saved::kFailed;
  }
  std::string own;
  if (!temporary_slots::nameUnnamed(save.folder, save.name, fd, &own)) {
    close(fd);
    return Saved::kNeedsNames;
  }
  const int slot = takeSlotFor(save, own);
  if (slot < 0) {
    close(fd);
    return Saved::kFailed;
  }
  return replaceWithSlot(save, fd, slot);
}

// The bytes go to a file made under a name, which becomes a slot's once it
// is locked; a save killed before then leaves a name no save looks at, and
// the sweep at opening removes it.
Saved saveNamed(const Save& save) {
  std::string own;
  const int fd = temporary_slots::createOwn(save.folder, save.name, &own);
  if (fd < 0) {
    kite::log("writeFileAtomically: cannot create a file beside %s: %s", save.path.c_str(), strerror(errno));
    return Saved::kFailed;
  }
  const int slot = takeSlotFor(save, own);
  if (slot < 0) {
    close(fd);
    return Saved::kFailed;
  }
  return fillAndReplace(save, fd, slot);
}

}  // namespace atomic_file_writer_detail

void removeStaleTemporaries(const std::string& path) {
  using namespace atomic_file_writer_detail;
  if (path.empty() || path.back() == '/') return;
  std::string directory, name;
  splitPath(path, directory, name);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const int folder = dirfd(dir);
  std::vector<std::string> removed;
  while (const dirent* entry = readdir(dir)) {
    if (temporary_slots::isTemporaryOf(name, entry->d_name) &&
        temporary_slots::removeIfLeft(folder, entry->d_name) == temporary_slots::Found::kRemoved) {
      removed.push_back(entry->d_name);
    }
  }
  closedir(dir);
  temporary_slots::logRemoved(directory, removed);
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size) {
  using namespace atomic_file_writer_detail;
  if (path.empty() || path.back() == '/') return false;
  std::string directory, name;
  splitPath(path, directory, name);

  // Every step names its files from the folder opened here, which is also
  // synced once the rename is made.
  const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat folderInfo;
  if (folder < 0 || fstat(folder, &folderInfo) != 0) {
    kite::log("writeFileAtomically: cannot open the folder of %s: %s", path.c_str(), strerror(errno));
    if (folder >= 0) close(folder);
    return false;
  }
  const FileSaveTurn turn(folderInfo.st_dev, folderInfo.st_ino, name);

  // Keep the permissions of the file being replaced; new files get the
  // usual 0644.
  struct stat existing;
  const mode_t mode = fstatat(folder, name.c_str(), &existing, 0) == 0 ? (existing.st_mode & 07777) : 0644;
  const Save save{path, directory, name, folder, mode, bytes, size};
  Saved saved = unnamedTemporaries ? saveUnnamed(save) : Saved::kNeedsNames;
  if (saved == Saved::kNeedsNames) saved = saveNamed(save);
  // The rename itself only lasts once the directory entry is on disk.
  const bool done = saved == Saved::kDone && fsync(folder) == 0;
  close(folder);
  return done;
}

}  // namespace kite
