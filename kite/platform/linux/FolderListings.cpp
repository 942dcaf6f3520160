#include "platform/linux/FolderListings.h"

#include <dirent.h>
#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <vector>

namespace kite {

namespace folder_listings_detail {

// Every change that adds or takes away a name, or the folder itself.
constexpr uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// How many missing folders up a path is followed to one that exists.
constexpr int kMostMissingFolders = 32;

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

}  // namespace folder_listings_detail

FolderListings::~FolderListings() {
  if (_inotify >= 0) close(_inotify);
}

bool FolderListings::ready() {
  if (!_tried) {
    _tried = true;
    _inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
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
  if (kept != _folders.end() && kept->second.current) return State::LISTED;
  // A folder its parent's listing lacks does not exist: no call needed.
  if (folder != "/") {
    const auto parent = _folders.find(parentOf(folder));
    if (parent != _folders.end() && parent->second.current && parent->second.names.count(nameIn(folder)) == 0)
      return State::ABSENT;
  }
  return read(folder, climb);
}

FolderListings::State FolderListings::read(const std::string& folder, int climb) {
  using namespace folder_listings_detail;
  if (_folders.size() >= kMaxFolders && _folders.count(folder) == 0) forgetAll();
  // Not through a link: a link's target could change with no change seen.
  const int watch = inotify_add_watch(_inotify, folder.c_str(), kWatchedChanges | IN_ONLYDIR | IN_DONT_FOLLOW);
  if (watch < 0) {
    const int error = errno;
    forget(folder);
    if ((error != ENOENT && error != ENOTDIR) || climb <= 0 || folder == "/") return State::UNKNOWN;
    // Missing: known from the parent, which is watched in its place.
    const std::string parent = parentOf(folder);
    const State above = stateOf(parent, climb - 1);
    if (above == State::ABSENT) return State::ABSENT;
    if (above == State::LISTED && _folders[parent].names.count(nameIn(folder)) == 0) return State::ABSENT;
    return State::UNKNOWN;
  }
  Folder& kept = _folders[folder];
  if (kept.watch >= 0 && kept.watch != watch) {
    // The path names another folder than before: the old one's watch goes.
    forget(folder);
    return read(folder, climb);
  }
  kept.watch = watch;
  _foldersOfWatch[watch].insert(folder);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    forget(folder);
    return State::UNKNOWN;
  }
  unindex(folder, kept);
  kept.names.clear();
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    kept.names.insert(name);
    _foldersHolding[name].insert(folder);
  }
  closedir(dir);
  kept.current = true;
  ++_foldersRead;
  return State::LISTED;
}

void FolderListings::catchUp() {
  if (_inotify < 0) return;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t length = ::read(_inotify, buffer, sizeof(buffer));
    if (length <= 0) return;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        // Changes were lost: nothing kept can be trusted.
        for (auto& kept : _folders) markStale(kept.first, kept.second);
        continue;
      }
      const auto watched = _foldersOfWatch.find(event->wd);
      if (watched == _foldersOfWatch.end()) continue;
      const std::vector<std::string> folders(watched->second.begin(), watched->second.end());
      if ((event->mask & IN_IGNORED) != 0) {
        // The kernel dropped the watch (the folder went): so do the listings.
        _foldersOfWatch.erase(watched);
        for (const std::string& folder : folders) {
          const auto kept = _folders.find(folder);
          if (kept == _folders.end()) continue;
          markStale(kept->first, kept->second);
          _folders.erase(kept);
        }
        continue;
      }
      for (const std::string& folder : folders) {
        const auto kept = _folders.find(folder);
        if (kept != _folders.end()) markStale(kept->first, kept->second);
        if (event->len > 0 && (event->mask & IN_ISDIR) != 0) folderRenamedOrGone(folder + "/" + event->name);
      }
    }
  }
}

void FolderListings::markStale(const std::string& path, Folder& folder) {
  ++_generation;
  unindex(path, folder);
  folder.current = false;
  folder.names.clear();
}

void FolderListings::unindex(const std::string& path, const Folder& folder) {
  for (const std::string& name : folder.names) {
    const auto holding = _foldersHolding.find(name);
    if (holding == _foldersHolding.end()) continue;
    holding->second.erase(path);
    if (holding->second.empty()) _foldersHolding.erase(holding);
  }
}

void FolderListings::folderRenamedOrGone(const std::string& path) {
  // Listings below it were kept by path: the path may now lead elsewhere.
  const std::string below = path + "/";
  for (auto& kept : _folders) {
    if (kept.first == path || kept.first.compare(0, below.size(), below) == 0) markStale(kept.first, kept.second);
  }
}

void FolderListings::forgetAll() {
  ++_generation;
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
  markStale(kept->first, kept->second);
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
