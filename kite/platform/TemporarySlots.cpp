#include "platform/TemporarySlots.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <vector>

#include "base/Log.h"

namespace kite {
namespace temporary_slots {

namespace {

constexpr char kTemporaryInfix[] = ".tmp.";
// Six letters or digits: slots ("slot0N") and random names alike.
constexpr size_t kTemporarySuffixLength = 6;

// A slot is tried again only once its name went: removed as left by a dead
// save, or renamed by a live one over its file. Another save may take it
// meanwhile, so the tries are counted.
constexpr int kTriesPerSlot = 3;

// Looks at the folder's lock, held a moment by each claim of a slot under
// it and each removal of a name with other links, before giving up for now.
constexpr int kFolderLockTries = 100;

// Random names that are already there, met in a row, before a save gives up.
constexpr int kOwnNameTries = 16;

std::atomic<Naming> firstNaming{Naming::kRenameWithoutReplacing};

// What `claim` made of a slot's name: taken, already there, or an error.
enum class Claim { kTaken, kExists, kFailed };

// Takes the first slot `claim` can make its own and removes the other
// slots dead saves left, so that none outlives the next save of its file.
template <typename ClaimSlot>
int takeSlot(int folder, const std::string& folderPath, const std::string& name, ClaimSlot claim) {
  int taken = -1;
  std::vector<std::string> removed;
  for (int slot = 0; slot < kSlots; ++slot) {
    const std::string entry = slotName(name, slot);
    for (int attempt = 0; attempt < kTriesPerSlot; ++attempt) {
      if (taken < 0) {
        const Claim claimed = claim(entry.c_str());
        if (claimed == Claim::kTaken) {
          taken = slot;
          break;
        }
        if (claimed == Claim::kFailed) {
          taken = -2;
          break;
        }
      }
      const Found found = removeIfLeft(folder, entry.c_str());
      if (found == Found::kRemoved) removed.push_back(entry);
      if (taken >= 0 || found == Found::kLiveSave || found == Found::kNoTemporary) break;
    }
    if (taken == -2) break;
  }
  const int error = errno;
  logRemoved(folderPath, removed);
  errno = error;
  return taken;
}

// Whether `entry` still names the file open as `fd`.
bool stillNamed(int folder, const char* entry, int fd) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
}

// Opens `entry`, the file `handle` is on, to try its lock. A file without
// read permission (as older saves made their slots, or anything else may)
// is given owner read when it is this user's own, through the handle on
// the file itself, so that no link put there meanwhile is followed.
int openToLock(int folder, const char* entry, int handle, const struct stat& file) {
  const int fd = openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  char itself[32];
  snprintf(itself, sizeof itself, "/proc/self/fd/%d", handle);
  if (file.st_uid != geteuid() || chmod(itself, (file.st_mode & 07777) | S_IRUSR) != 0) return -1;
  return open(itself, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Six letters or digits no slot is named by.
std::string randomSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned> drawn{0};
  unsigned char bytes[kTemporarySuffixLength];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No random bytes yet so early after boot: the process, a count and
    // the time tell saves apart well enough, as the name is made exclusively.
    unsigned long long mix = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull ^
                             static_cast<unsigned long long>(
                                 std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             (static_cast<unsigned long long>(++drawn) << 40);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
    }
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  if (suffix.compare(0, 5, "slot0") == 0) suffix[0] = 'S';
  return suffix;
}

// The folder's lock, held a moment by each claim of a slot under it and
// by each removal of a name whose file has other names.
enum class FolderLock { kTaken, kBusy, kRefused };

FolderLock lockFolder(int folder) {
  for (int tries = 0; flock(folder, LOCK_EX | LOCK_NB) != 0; sched_yield()) {
    if (errno != EWOULDBLOCK) return FolderLock::kRefused;
    // Held a moment by another save; or long by something else, and then
    // what waits for it waits as for a held slot.
    if (++tries == kFolderLockTries) return FolderLock::kBusy;
  }
  return FolderLock::kTaken;
}

void unlockFolder(int folder) {
  const int error = errno;
  flock(folder, LOCK_UN);
  errno = error;
}

// Where the folder does not rename without replacing, a rename replaces:
// saves take turns at the folder's lock to find the slot's name free and
// take it. A slot's name still only ever leads to a locked file, so
// removing dead saves' slots needs no such turn.
Claim renameUnderFolderLock(int folder, const char* entry, const char* slot) {
  // A slot seen taken needs no lock: saves waiting for slots would
  // otherwise keep the lock busy among themselves.
  struct stat there;
  if (fstatat(folder, slot, &there, AT_SYMLINK_NOFOLLOW) == 0) return Claim::kExists;
  const FolderLock lock = lockFolder(folder);
  if (lock != FolderLock::kTaken) return lock == FolderLock::kBusy ? Claim::kExists : Claim::kFailed;
  Claim claimed = Claim::kExists;
  if (fstatat(folder, slot, &there, AT_SYMLINK_NOFOLLOW) != 0) {
    claimed = errno == ENOENT && renameat(folder, entry, folder, slot) == 0 ? Claim::kTaken : Claim::kFailed;
  }
  unlockFolder(folder);
  return claimed;
}

// A file with other names is no save's, as a save's file has one name at
// all times: its name is unlinked, and the file is never opened. Under the
// folder's lock, so that another removal of the same name cannot, in
// between, have made room for a slot a live save claimed since.
Found unlinkOnly(int folder, const char* entry, const struct stat& file) {
  const FolderLock lock = lockFolder(folder);
  if (lock != FolderLock::kTaken) return lock == FolderLock::kBusy ? Found::kLiveSave : Found::kNoTemporary;
  struct stat named;
  Found found = Found::kNothing;
  if (fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == file.st_ino &&
      named.st_dev == file.st_dev) {
    found = unlinkat(folder, entry, 0) == 0 ? Found::kRemoved : Found::kNoTemporary;
  }
  unlockFolder(folder);
  return found;
}

// Removes `entry`, the one name of the regular file `handle` is on, when
// no live save holds its lock.
Found removeIfUnlocked(int folder, const char* entry, int handle, const struct stat& file) {
  const int fd = openToLock(folder, entry, handle, file);
  if (fd < 0) return errno == ENOENT ? Found::kNothing : Found::kNoTemporary;
  Found found = Found::kNothing;
  // Only a live save holds the lock: no mark a dead one could leave (a
  // mode, a size) keeps a slot.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    found = Found::kLiveSave;
  } else if (!stillNamed(folder, entry, fd)) {
    // Its save renamed it over its file before the lock was ours.
    found = Found::kNothing;
  } else if (unlinkat(folder, entry, 0) == 0) {
    found = Found::kRemoved;
  }
  close(fd);
  return found;
}

}  // namespace

void logRemoved(const std::string& folderPath, const std::vector<std::string>& entries) {
  if (entries.empty()) return;
  if (entries.size() == 1) {
    kite::log("Removed %s/%s, left by an interrupted save", folderPath.c_str(), entries[0].c_str());
    return;
  }
  std::string names;
  for (const std::string& entry : entries) names += (names.empty() ? "" : ", ") + entry;
  kite::log("Removed %zu files in %s, left by interrupted saves: %s", entries.size(), folderPath.c_str(),
            names.c_str());
}

std::string slotName(const std::string& name, int slot) {
  return name + kTemporaryInfix + "slot0" + std::to_string(slot);
}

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

Found removeIfLeft(int folder, const char* entry) {
  // A handle on the name tells what it leads to without opening the file.
  const int handle = openat(folder, entry, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return errno == ENOENT ? Found::kNothing : Found::kNoTemporary;
  struct stat file;
  Found found = Found::kNoTemporary;
  if (fstat(handle, &file) == 0 && S_ISREG(file.st_mode)) {
    found = file.st_nlink > 1 ? unlinkOnly(folder, entry, file) : removeIfUnlocked(folder, entry, handle, file);
  }
  close(handle);
  return found;
}

int createOwn(int folder, const std::string& name, std::string* entry) {
  for (int attempt = 0; attempt < kOwnNameTries; ++attempt) {
    *entry = name + kTemporaryInfix + randomSuffix();
    const int fd = openat(folder, entry->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(folder, entry->c_str(), fd)) return fd;
    // The sweep at opening took it for a dead save's in the moment before
    // the lock, and removes it: another name is made.
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool nameUnnamed(int folder, const std::string& name, int fd, std::string* entry) {
  char descriptor[32];
  snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", fd);
  for (int attempt = 0; attempt < kOwnNameTries; ++attempt) {
    *entry = name + kTemporaryInfix + randomSuffix();
    // Without the right to link a descriptor, its name under /proc links.
    if (linkat(fd, "", folder, entry->c_str(), AT_EMPTY_PATH) != 0 &&
        linkat(AT_FDCWD, descriptor, folder, entry->c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The lock was taken through no name: it must be seen through this
    // one, as other saves look at it (and so through the slot this name is
    // renamed to).
    const int named = openat(folder, entry->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool seen = named >= 0 && flock(named, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
                      stillNamed(folder, entry->c_str(), fd);
    if (named >= 0) close(named);
    if (seen) return true;
    if (stillNamed(folder, entry->c_str(), fd)) unlinkat(folder, entry->c_str(), 0);
    errno = EOPNOTSUPP;
    return false;
  }
  errno = EEXIST;
  return false;
}

int moveToSlot(int folder, const std::string& folderPath, const std::string& name, const std::string& entry) {
  const Naming first = firstNaming.load();
  return takeSlot(folder, folderPath, name, [&](const char* slot) {
    if (first == Naming::kRenameWithoutReplacing) {
      if (renameat2(folder, entry.c_str(), folder, slot, RENAME_NOREPLACE) == 0) return Claim::kTaken;
      if (errno == EEXIST) return Claim::kExists;
    }
    return renameUnderFolderLock(folder, entry.c_str(), slot);
  });
}

namespace detail {
void startNamingWith(Naming first) { firstNaming = first; }
}  // namespace detail

}  // namespace temporary_slots
}  // namespace kite
