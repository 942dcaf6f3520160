#pragma once
// FolderListings: what the folders a lookup probes hold, read once and kept
// for as long as the kernel reports no change in them (inotify).
//
// A name missing from many search paths would otherwise cost a stat on
// every path at every lookup. Here a folder is read once, and a folder that
// does not exist is known from its parent's listing, so a miss costs lookups
// in memory. Changes made by anyone (the engine, another program, a test's
// own writes) are queued by the kernel before the call that made them
// returns, and catchUp() applies them, so nothing kept is ever stale once it
// has run. Only absence is answered from memory: a name a listing holds is
// still checked with stat, so links, permissions and the like answer as
// the system does.
//
// Falls back to "may exist" (the caller stats) wherever it cannot be sure:
// paths that are not plain absolute ones, symbolic links to folders, or no
// inotify at all. Past kMaxFolders folders everything kept is dropped and
// read again as it is needed.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kite {

class FolderListings {
 public:
  // Far above the folders of any game's search paths; each holds a watch,
  // of which a user has a limited number system-wide.
  static constexpr size_t kMaxFolders = 4096;

  FolderListings() = default;
  ~FolderListings();
  FolderListings(const FolderListings&) = delete;
  FolderListings& operator=(const FolderListings&) = delete;

  // Drops what the changes reported since the last call made stale.
  void catchUp();

  enum class Answer {
    // Surely nothing: the folder's listing lacks the name, or the folder
    // surely does not exist.
    ABSENT,
    // The folder's listing holds the name: stat it to know what it is.
    LISTED,
    // Not known from memory: stat it.
    UNKNOWN,
  };
  Answer lookup(const std::string& path);
  // Whether a kept listing holds an entry named `name`, in any folder.
  bool anyFolderHolds(const std::string& name) const { return _foldersHolding.count(name) != 0; }
  // Changes each time something kept goes stale: an answer drawn from the
  // listings holds while it stays the same.
  uint64_t generation() const { return _generation; }

  // Folders read since construction: what the kept listings save shows here.
  uint64_t foldersRead() const { return _foldersRead; }

 private:
  enum class State { LISTED, ABSENT, UNKNOWN };
  struct Folder {
    int watch = -1;
    // False once a change was reported: read again before use.
    bool current = false;
    std::unordered_set<std::string> names;
  };

  bool ready();
  State stateOf(const std::string& folder, int climb);
  // Reads the folder, watched first so that no change slips in between.
  State read(const std::string& folder, int climb);
  void markStale(const std::string& path, Folder& folder);
  void unindex(const std::string& path, const Folder& folder);
  // A folder at `path` was made, renamed or removed: listings kept by path
  // at or below it may now name other folders.
  void folderRenamedOrGone(const std::string& path);
  void forgetAll();
  // Drops the listing and, when no other path shares it, its watch.
  void forget(const std::string& folder);

  int _inotify = -1;
  bool _tried = false;
  // Keyed by the folder's path without its trailing "/".
  std::unordered_map<std::string, Folder> _folders;
  // Two paths can lead to one folder (a link above them), which has one
  // watch for both.
  std::unordered_map<int, std::unordered_set<std::string>> _foldersOfWatch;
  // Every name a current listing holds, with the folders that hold it.
  std::unordered_map<std::string, std::unordered_set<std::string>> _foldersHolding;
  uint64_t _foldersRead = 0;
  uint64_t _generation = 0;
};

}  // namespace kite
