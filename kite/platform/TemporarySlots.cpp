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
// it, before the slot counts as taken.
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

// Opens `entry` to try its lock. A file without read permission (as older
// saves made their slots, or anything else may) is given owner read when it
// is this user's own, through a handle on the file itself, so that no link
// put there meanwhile is followed.
int openToLock(int folder, const char* entry) {
  const int fd = openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  const int handle = openat(folder, entry, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return -1;
  char itself[32];
  snprintf(itself, sizeof itself, "/proc/self/fd/%d", handle);
  struct stat info;
  int opened = -1;
  if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
      chmod(itself, (info.st_mode & 07777) | S_IRUSR) == 0) {
    opened = open(itself, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  close(handle);
  return opened;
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

// Where the folder neither renames without replacing nor links, a rename
// replaces: saves take turns at the folder's lock to find the slot's name
// free and take it. A slot's name still only ever leads to a locked file,
// so removing dead saves' slots needs no such turn.
Claim renameUnderFolderLock(int folder, const char* entry, const char* slot) {
  int tries = 0;
  while (flock(folder, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return Claim::kFailed;
    // Held a moment by another save's claim; or long by something else,
    // and then the slot waits as a held one does.
    if (++tries == kFolderLockTries) return Claim::kExists;
    sched_yield();
  }
  struct stat there;
  Claim claimed = Claim::kExists;
  if (fstatat(folder, slot, &there, AT_SYMLINK_NOFOLLOW) != 0) {
    claimed = errno == ENOENT && renameat(folder, entry, folder, slot) == 0 ? Claim::kTaken : Claim::kFailed;
  }
  const int error = errno;
  flock(folder, LOCK_UN);
  errno = error;
  return claimed;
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
  const int fd = openToLock(folder, entry);
  if (fd < 0) return errno == ENOENT ? Found::kNothing : Found::kNoTemporary;
  struct stat opened;
  Found found = Found::kNoTemporary;
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
    // Only a live save holds the lock: no mark a dead one could leave
    // (a mode, a size) keeps a slot.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      found = Found::kLiveSave;
    } else if (!stillNamed(folder, entry, fd)) {
      // Its save renamed it over its file before the lock was ours.
      found = Found::kNothing;
    } else if (unlinkat(folder, entry, 0) == 0) {
      found = Found::kRemoved;
    }
  }
  close(fd);
  return found;
}

int linkAtSlot(int folder, const std::string& folderPath, const std::string& name, int fd) {
  return takeSlot(folder, folderPath, name, [&](const char* entry) {
    if (linkat(fd, "", folder, entry, AT_EMPTY_PATH) == 0) return Claim::kTaken;
    if (errno == EEXIST) return Claim::kExists;
    // Without the right to link a descriptor, its name under /proc links.
    char descriptor[32];
    snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, descriptor, folder, entry, AT_SYMLINK_FOLLOW) == 0) return Claim::kTaken;
    return errno == EEXIST ? Claim::kExists : Claim::kFailed;
  });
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

int moveToSlot(int folder, const std::string& folderPath, const std::string& name, const std::string& entry) {
  const Naming first = firstNaming.load();
  return takeSlot(folder, folderPath, name, [&](const char* slot) {
    if (first == Naming::kRenameWithoutReplacing) {
      if (renameat2(folder, entry.c_str(), folder, slot, RENAME_NOREPLACE) == 0) return Claim::kTaken;
      if (errno == EEXIST) return Claim::kExists;
    }
    if (first != Naming::kRenameUnderFolderLock) {
      if (linkat(folder, entry.c_str(), folder, slot, 0) == 0) {
        unlinkat(folder, entry.c_str(), 0);
        return Claim::kTaken;
      }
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
