#include "platform/TemporarySlots.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/Log.h"

namespace kite {
namespace temporary_slots {

namespace {

constexpr char kTemporaryInfix[] = ".tmp.";
// mkostemp's replacement for "XXXXXX", which older saves used.
constexpr size_t kTemporarySuffixLength = 6;

// A slot is tried again only once its name went: removed as left by a dead
// save, or renamed by a live one over its file. Another save may take it
// meanwhile, so the tries are counted.
constexpr int kTriesPerSlot = 3;

// What `claim` made of a slot's name: taken, already there, or an error.
enum class Claim { kTaken, kExists, kFailed };

// Takes the first slot `claim` can make its own and removes the other
// slots dead saves left, so that none outlives the next save of its file.
template <typename ClaimSlot>
int takeSlot(int folder, const std::string& folderPath, const std::string& name, ClaimSlot claim) {
  int taken = -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    const std::string entry = slotName(name, slot);
    for (int attempt = 0; attempt < kTriesPerSlot; ++attempt) {
      if (taken < 0) {
        const Claim claimed = claim(entry.c_str());
        if (claimed == Claim::kTaken) {
          taken = slot;
          break;
        }
        if (claimed == Claim::kFailed) return -2;
      }
      const Found found = removeIfLeft(folder, folderPath, entry.c_str());
      if (taken >= 0 || found == Found::kLiveSave || found == Found::kNoTemporary) break;
    }
  }
  return taken;
}

}  // namespace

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

Found removeIfLeft(int folder, const std::string& folderPath, const char* entry) {
  const int fd = openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Found::kNothing : Found::kNoTemporary;
  struct stat opened, named;
  Found found = Found::kNoTemporary;
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
    // A slot without permissions is one a save is still making: it locks
    // it next, so it is neither locked nor removed here.
    if ((opened.st_mode & 07777) == 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
      found = Found::kLiveSave;
    } else if (fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != opened.st_ino ||
               named.st_dev != opened.st_dev) {
      // Its save renamed it over its file before the lock was ours.
      found = Found::kNothing;
    } else if (unlinkat(folder, entry, 0) == 0) {
      kite::log("Removed %s/%s, left by an interrupted save", folderPath.c_str(), entry);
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

int createAtSlot(int folder, const std::string& folderPath, const std::string& name, int* slot) {
  int fd = -1;
  *slot = takeSlot(folder, folderPath, name, [&](const char* entry) {
    // Made without permissions, the slot is left alone by every other save
    // until it is locked and given them.
    fd = openat(folder, entry, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) return errno == EEXIST ? Claim::kExists : Claim::kFailed;
    struct stat opened, named;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fchmod(fd, 0600) == 0) {
      // A program that keeps no such rule may have put another file there.
      if (fstat(fd, &opened) == 0 && fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
        return Claim::kTaken;
      }
      close(fd);
      fd = -1;
      return Claim::kExists;
    }
    // Some other program locked it first: ours to remove, as no save does.
    const int error = errno;
    unlinkat(folder, entry, 0);
    close(fd);
    fd = -1;
    if (error == EWOULDBLOCK) return Claim::kExists;
    errno = error;
    return Claim::kFailed;
  });
  return *slot >= 0 ? fd : *slot;
}

}  // namespace temporary_slots
}  // namespace kite
