#pragma once
// FolderListings: what the folders a lookup probes hold, read once and kept
// up to date from the changes the kernel reports (inotify).
//
// A name missing from many search paths would otherwise cost a stat on
// every path at every lookup. Here a folder is read once, and a folder that
// does not exist is known from its parent's listing, so a miss costs lookups
// in memory. Changes made by anyone (the engine, another program, a test's
// own writes) are queued by the kernel before the call that made them
// returns, and catchUp() applies each to the listing it touches, so nothing
// kept is ever stale once it has run. Only absence is answered from memory:
// a name a listing holds is still checked with stat, so links, permissions
// and the like answer as the system does.
//
// A listing is kept only where every change that could make it wrong is
// reported: every folder on the way to it is watched too, so a rename or
// removal above it is seen; no folder on the way may be a symbolic link
// (what a link leads to changes with no event where its target is watched);
// every folder is on a local file system (changes made elsewhere to a
// network file system are not reported); and mounts and unmounts are seen
// from the mount table (MountTable), which drops the listings at and below
// each changed mount point. Elsewhere the answer is "may exist" and the
// caller stats, as it does for paths that are not plain absolute ones or
// when there is no inotify or mount table at all.
//
// Reading is bounded: a lookup reads at most kStepBytes of a folder's
// entries, and its candidates there are stat'ed until the folder is read
// whole, so a miss never costs more than a stat and a step whatever the
// folder holds. Folders are read again only when changes were lost (the
// kernel's queue overflowed), and then in the same bounded steps. Past
// kMaxFolders folders everything kept is dropped and read again as it is
// needed.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/linux/MountTable.h"

struct inotify_event;

namespace kite {

class FolderListings {
 public:
  // Far above the folders of any game's search paths; each holds a watch,
  // of which a user has a limited number system-wide.
  static constexpr size_t kMaxFolders = 4096;
  // Entries of a folder one lookup reads: about a hundred names, one block
  // of most file systems.
  static constexpr size_t kStepBytes = 4096;
  // Folders read part way hold a descriptor each between lookups.
  static constexpr size_t kMostReadsUnderWay = 16;

  FolderListings() = default;
  ~FolderListings();
  FolderListings(const FolderListings&) = delete;
  FolderListings& operator=(const FolderListings&) = delete;

  // Applies the changes reported since the last call.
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
  // Changes each time a listing gains a folder or a link, or something kept
  // is dropped: an answer drawn from the listings, together with
  // anyFolderHolds(), holds while it stays the same.
  uint64_t generation() const { return _generation; }

  // Folders whose reading began, since construction: what the kept
  // listings save shows here.
  uint64_t foldersRead() const { return _foldersRead; }
  // Entries read from folders, since construction.
  uint64_t entriesRead() const { return _entriesRead; }
  // Folders read part way now.
  size_t readsUnderWay() const { return _readsUnderWay; }

 private:
  enum class State { LISTED, ABSENT, UNKNOWN };
  enum class Listing { NONE, READING, WHOLE };
  struct Folder {
    // -1 for a path refused (see `refusal`).
    int watch = -1;
    // Why no listing is kept at or below this path (not a real folder, or
    // on a file system whose changes are not all reported); 0 when one can.
    int refusal = 0;
    Listing listing = Listing::NONE;
    // Open while the folder is read part way.
    int reading = -1;
    std::unordered_set<std::string> names;
  };

  bool ready();
  State stateOf(const std::string& folder, int climb);
  // Watches the folder and every folder above it, top down, each before
  // the next is reached through it, so no change on the way slips by.
  // False, with the error of the first that cannot be, otherwise.
  bool watch(const std::string& folder, int* error);
  // Reads the next step of the folder's entries, starting the read first.
  void readStep(const std::string& path, Folder& folder);
  void stopReading(Folder& folder);
  void apply(const inotify_event& event);
  void add(const std::string& path, Folder& folder, const std::string& name, bool isFolder);
  void remove(const std::string& path, Folder& folder, const std::string& name);
  void unindex(const std::string& path, const Folder& folder);
  // What lies at or below `path` may now be other folders: forget it.
  void forgetFrom(const std::string& path);
  void forgetAll();
  // Drops the entry and, when no other path shares it, its watch.
  void forget(const std::string& folder);

  int _inotify = -1;
  bool _tried = false;
  MountTable _mounts;
  // Keyed by the folder's path without its trailing "/"; every folder
  // above a kept one is kept too, watched, if not read.
  std::unordered_map<std::string, Folder> _folders;
  // Two paths can lead to one folder (a bind mount), which has one watch
  // for both.
  std::unordered_map<int, std::unordered_set<std::string>> _foldersOfWatch;
  // Every name a listing holds, with the folders that hold it.
  std::unordered_map<std::string, std::unordered_set<std::string>> _foldersHolding;
  size_t _readsUnderWay = 0;
  uint64_t _foldersRead = 0;
  uint64_t _entriesRead = 0;
  uint64_t _generation = 0;
};

}  // namespace kite
