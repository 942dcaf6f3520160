#include "platform/linux/FolderListings.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <poll.h>
#include <stddef.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <vector>

namespace kite {

namespace folder_listings_detail {

// Every change that adds or takes away a name, or the folder itself.
constexpr uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// How many missing folders up a path is followed to one that exists.
constexpr int kMostMissingFolders = 32;
// Room for the longest entry: getdents refuses a buffer that holds none.
constexpr size_t kLargestEntry = (offsetof(dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;
static_assert(FolderListings::kStepBytes >= kLargestEntry, "a step must hold an entry");
// Refused: on a file system whose changes are not all reported.
constexpr int kNotReported = EXDEV;

// Absolute, with no empty, "." or ".." part: its text then names its folders
// one by one, so a folder's parent is the text before its last "/".
bool isPlainAbsolute(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const size_t length = end - start;
    if (length == 0 && end != path.size()) return false;
    if (length == 1 && path[start] == '.') return false;
    if (length == 2 && path.compare(start, 2, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string parentOf(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

std::string nameIn(const std::string& folder) { return folder.substr(folder.rfind('/') + 1); }

std::string childOf(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Local file systems, on which every change goes through this kernel and is
// reported. Network and user-space ones (NFS, FUSE, SMB, ...) change
// elsewhere unseen, and /proc and its like change with no event at all.
bool reportsEveryChange(decltype(statfs::f_type) type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    // Its layers are not to be changed beneath it while mounted.
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace folder_listings_detail

FolderListings::~FolderListings() {
  for (auto& kept : _folders) stopReading(kept.second);
  if (_inotify >= 0) close(_inotify);
}

bool FolderListings::ready() {
  if (!_tried) {
    _tried = true;
    _inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without the mount table a mount could change a kept folder unseen.
    if (_inotify >= 0 && !_mounts.open()) {
      close(_inotify);
      _inotify = -1;
    }
  }
  return _inotify >= 0;
}

FolderListings::Answer FolderListings::lookup(const std::string& path) {
  using namespace folder_listings_detail;
  if (!ready() || !isPlainAbsolute(path) || path.back() == '/') return Answer::UNKNOWN;
  const std::string folder = parentOf(path);
  switch (stateOf(folder, kMostMissingFolders)) {
    case State::ABSENT:
      return Answer::ABSENT;
    case State::UNKNOWN:
      return Answer::UNKNOWN;
    case State::LISTED:
      break;
  }
  return _folders[folder].names.count(path.substr(path.rfind('/') + 1)) != 0 ? Answer::LISTED : Answer::ABSENT;
}

FolderListings::State FolderListings::stateOf(const std::string& folder, int climb) {
  using namespace folder_listings_detail;
  const auto kept = _folders.find(folder);
  if (kept != _folders.end() && kept->second.listing == Listing::WHOLE) return State::LISTED;
  // A folder its parent's listing lacks does not exist: no call needed.
  if (folder != "/") {
    const auto parent = _folders.find(parentOf(folder));
    if (parent != _folders.end() && parent->second.listing == Listing::WHOLE &&
        parent->second.names.count(nameIn(folder)) == 0)
      return State::ABSENT;
  }
  int error = 0;
  if (!watch(folder, &error)) {
    if ((error != ENOENT && error != ENOTDIR) || climb <= 0 || folder == "/") return State::UNKNOWN;
    // Missing, or not a folder: known from the parent's listing.
    const std::string parent = parentOf(folder);
    const State above = stateOf(parent, climb - 1);
    if (above == State::ABSENT) return State::ABSENT;
    if (above == State::LISTED && _folders[parent].names.count(nameIn(folder)) == 0) return State::ABSENT;
    return State::UNKNOWN;
  }
  Folder& watched = _folders[folder];
  readStep(folder, watched);
  return watched.listing == Listing::WHOLE ? State::LISTED : State::UNKNOWN;
}

bool FolderListings::watch(const std::string& folder, int* error) {
  using namespace folder_listings_detail;
  // The folders on the way not watched yet, deepest first.
  std::vector<std::string> unwatched;
  std::string at = folder;
  auto above = _folders.find(at);
  while (above == _folders.end()) {
    unwatched.push_back(at);
    if (at == "/") break;
    at = parentOf(at);
    above = _folders.find(at);
  }
  if (above != _folders.end()) {
    if (above->second.refusal != 0) {
      *error = above->second.refusal;
      return false;
    }
    if (unwatched.empty()) return true;
    // The nearest watched folder's listing already tells the next is missing.
    if (above->second.listing == Listing::WHOLE && above->second.names.count(nameIn(unwatched.back())) == 0) {
      *error = ENOENT;
      return false;
    }
  }
  if (_folders.size() + unwatched.size() > kMaxFolders) {
    if (_folders.empty()) {
      *error = ENAMETOOLONG;
      return false;
    }
    forgetAll();
    return _inotify >= 0 && watch(folder, error);
  }
  for (auto path = unwatched.rbegin(); path != unwatched.rend(); ++path) {
    // Not through a link: a link's target could change with no change seen.
    const int watch = inotify_add_watch(_inotify, path->c_str(), kWatchedChanges | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (watch < 0) {
      *error = errno;
      // Not a real folder (a link, a file): kept as such while its parent,
      // watched, reports no change of the name.
      if (*error == ENOTDIR) _folders[*path].refusal = ENOTDIR;
      return false;
    }
    struct statfs system;
    if (statfs(path->c_str(), &system) != 0 || !reportsEveryChange(system.f_type)) {
      if (_foldersOfWatch.count(watch) == 0) inotify_rm_watch(_inotify, watch);
      *error = kNotReported;
      _folders[*path].refusal = kNotReported;
      return false;
    }
    _folders[*path].watch = watch;
    _foldersOfWatch[watch].insert(*path);
  }
  return true;
}

void FolderListings::readStep(const std::string& path, Folder& folder) {
  using namespace folder_listings_detail;
  if (folder.listing == Listing::WHOLE) return;
  if (folder.listing == Listing::NONE) {
    // The others read part way are finished first; until then, stat.
    if (_readsUnderWay >= kMostReadsUnderWay) return;
    folder.reading = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder.reading < 0) return;
    folder.listing = Listing::READING;
    ++_readsUnderWay;
    ++_foldersRead;
  }
  // Changes reported meanwhile are applied to the names read so far, and a
  // name read after its change was applied is read as it is then: no
  // change is lost between steps.
  alignas(dirent64) char buffer[kStepBytes];
  size_t used = 0;
  while (kStepBytes - used >= kLargestEntry) {
    const ssize_t length = getdents64(folder.reading, buffer + used, kStepBytes - used);
    if (length < 0) {
      stopReading(folder);
      unindex(path, folder);
      folder.names.clear();
      folder.listing = Listing::NONE;
      return;
    }
    if (length == 0) {
      stopReading(folder);
      folder.listing = Listing::WHOLE;
      return;
    }
    for (size_t at = used; at < used + static_cast<size_t>(length);) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      ++_entriesRead;
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      folder.names.insert(name);
      _foldersHolding[name].insert(path);
    }
    used += static_cast<size_t>(length);
  }
}

void FolderListings::stopReading(Folder& folder) {
  if (folder.reading < 0) return;
  close(folder.reading);
  folder.reading = -1;
  --_readsUnderWay;
}

void FolderListings::catchUp() {
  if (_inotify < 0) return;
  pollfd changes[2] = {{_inotify, POLLIN, 0}, {_mounts.fd(), POLLPRI, 0}};
  if (poll(changes, 2, 0) <= 0) return;
  if ((changes[1].revents & (POLLPRI | POLLERR)) != 0) {
    // A mount or unmount: what lies at or below its point may be another
    // folder now.
    std::vector<std::string> points;
    if (!_mounts.takeChangedPoints(&points)) forgetAll();
    for (const std::string& point : points) forgetFrom(point);
  }
  if ((changes[0].revents & POLLIN) == 0) return;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t length = ::read(_inotify, buffer, sizeof(buffer));
    if (length <= 0) return;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        // Changes were lost: nothing kept can be trusted, and the watches
        // go too; folders are watched and read again as they are needed.
        forgetAll();
        return;
      }
      apply(*event);
    }
  }
}

void FolderListings::apply(const inotify_event& event) {
  using namespace folder_listings_detail;
  const auto watched = _foldersOfWatch.find(event.wd);
  if (watched == _foldersOfWatch.end()) return;
  const std::vector<std::string> paths(watched->second.begin(), watched->second.end());
  // The kernel dropped the watch: its folder went, or its file system.
  if ((event.mask & IN_IGNORED) != 0) _foldersOfWatch.erase(watched);
  for (const std::string& path : paths) {
    const auto kept = _folders.find(path);
    if (kept == _folders.end()) continue;
    if ((event.mask & (IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
      forgetFrom(path);
      continue;
    }
    if (event.len == 0) continue;
    const std::string name = event.name;
    if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) add(path, kept->second, name, (event.mask & IN_ISDIR) != 0);
    if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) remove(path, kept->second, name);
    // A folder kept below by this name is not the one the path leads to now.
    const std::string child = childOf(path, name);
    if (_folders.count(child) != 0) forgetFrom(child);
  }
}

void FolderListings::add(const std::string& path, Folder& folder, const std::string& name, bool isFolder) {
  using namespace folder_listings_detail;
  if (folder.listing == Listing::NONE) return;
  if (folder.names.insert(name).second) _foldersHolding[name].insert(path);
  // A file shows in anyFolderHolds(); a folder or a link may lead to what
  // was answered absent, so answers drawn before no longer hold. Gone
  // already, it leads nowhere: its removal is queued.
  struct stat entry;
  if (isFolder || (lstat(childOf(path, name).c_str(), &entry) == 0 ? !S_ISREG(entry.st_mode) : errno != ENOENT))
    ++_generation;
}

void FolderListings::remove(const std::string& path, Folder& folder, const std::string& name) {
  if (folder.names.erase(name) == 0) return;
  const auto holding = _foldersHolding.find(name);
  if (holding == _foldersHolding.end()) return;
  holding->second.erase(path);
  if (holding->second.empty()) _foldersHolding.erase(holding);
}

void FolderListings::unindex(const std::string& path, const Folder& folder) {
  for (const std::string& name : folder.names) {
    const auto holding = _foldersHolding.find(name);
    if (holding == _foldersHolding.end()) continue;
    holding->second.erase(path);
    if (holding->second.empty()) _foldersHolding.erase(holding);
  }
}

void FolderListings::forgetFrom(const std::string& path) {
  const std::string below = path == "/" ? path : path + "/";
  std::vector<std::string> gone;
  for (const auto& kept : _folders)
    if (kept.first == path || kept.first.compare(0, below.size(), below) == 0) gone.push_back(kept.first);
  if (gone.empty()) return;
  ++_generation;
  for (const std::string& folder : gone) forget(folder);
}

void FolderListings::forgetAll() {
  ++_generation;
  for (auto& kept : _folders) stopReading(kept.second);
  // A new instance in place of the old: closing drops every watch at once,
  // where taking them out one by one waits on the kernel for each.
  close(_inotify);
  _inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  _foldersOfWatch.clear();
  _folders.clear();
  _foldersHolding.clear();
}

void FolderListings::forget(const std::string& folder) {
  const auto kept = _folders.find(folder);
  if (kept == _folders.end()) return;
  const int watch = kept->second.watch;
  stopReading(kept->second);
  unindex(kept->first, kept->second);
  _folders.erase(kept);
  const auto watched = _foldersOfWatch.find(watch);
  if (watched == _foldersOfWatch.end()) return;
  watched->second.erase(folder);
  // Two paths can lead to one folder, which then has one watch for both.
  if (watched->second.empty()) {
    _foldersOfWatch.erase(watched);
    inotify_rm_watch(_inotify, watch);
  }
}

}  // namespace kite
