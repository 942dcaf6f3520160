#pragma once
// MountTable: the mounts this process sees, and which mount points changed
// since it last looked. A mount or unmount changes what a path leads to with
// no inotify event at all, not even a bind mount over a watched folder, but
// the kernel marks /proc/self/mountinfo when the table changes: a poll of
// fd() for POLLPRI tells it without reading the table.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kite {

class MountTable {
 public:
  // Mount id and mount point of every line of a mountinfo text.
  using Mounts = std::set<std::pair<uint64_t, std::string>>;

  MountTable() = default;
  ~MountTable();
  MountTable(const MountTable&) = delete;
  MountTable& operator=(const MountTable&) = delete;

  // Opens the table and reads it; false when it cannot be read.
  bool open();
  int fd() const { return _fd; }
  // Reads the table again: the mount points of mounts added, removed or
  // moved since it was last read. False when it cannot be read.
  bool takeChangedPoints(std::vector<std::string>* points);

  static Mounts parse(const std::string& text);
  // The points of the mounts in one table and not in the other.
  static std::vector<std::string> changedPoints(const Mounts& before, const Mounts& after);

 private:
  bool read(Mounts* mounts);

  int _fd = -1;
  Mounts _mounts;
};

}  // namespace kite
