/*
 * Keeps a snapshot of /proc/self/mountinfo as a set of (mount id, unescaped mount point) pairs and
 * reports the points that differ between snapshots. open takes the first snapshot; each
 * takeChangedPoints rereads the table through the same descriptor, compares it with the stored set
 * and replaces that set, so the next comparison is against the table last read. Without a
 * successful open, every read fails at its seek. The descriptor stays open as long as the object
 * does.
 */
#include "platform/linux/MountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace kite {

namespace mount_table_detail {

// Mount points write space, tab, newline and backslash as \ooo.
std::string unescaped(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // The first digit is kept to 0–3 so the value fits a byte, and i + 3 < size makes sure all
    // three digits exist. For example, "\040" gives 0*64 + 4*8 + 0 = 32, a space. A backslash
    // without three octal digits after it is kept as written.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

}  // namespace mount_table_detail

MountTable::~MountTable() {
  if (_fd >= 0) close(_fd);
}

bool MountTable::open() {
  _fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  return _fd >= 0 && read(&_mounts);
}

// If the read fails, both the stored set and *points are left as they were.
bool MountTable::takeChangedPoints(std::vector<std::string>* points) {
  Mounts now;
  if (!read(&now)) return false;
  *points = changedPoints(_mounts, now);
  _mounts = std::move(now);
  return true;
}

bool MountTable::read(Mounts* mounts) {
  // The descriptor is reused for every read, so it has to go back to the start each time.
  if (lseek(_fd, 0, SEEK_SET) != 0) return false;
  std::string text;
  char buffer[16 * 1024];
  // Reads until end of file, because the table can be larger than the buffer. On a read error
  // *mounts is left unchanged.
  for (;;) {
    const ssize_t length = ::read(_fd, buffer, sizeof(buffer));
    if (length < 0) return false;
    if (length == 0) break;
    text.append(buffer, static_cast<size_t>(length));
  }
  *mounts = parse(text);
  return true;
}

MountTable::Mounts MountTable::parse(const std::string& text) {
  Mounts mounts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // id, parent id, device, root within the file system, mount point, ...
    std::istringstream fields(line);
    uint64_t id = 0;
    std::string parent, device, root, point;
    // Lines with fewer than five fields, or with an id that is not a number, are skipped. The
    // parent id is read as text only to step past it.
    if (fields >> id >> parent >> device >> root >> point) mounts.emplace(id, mount_table_detail::unescaped(point));
  }
  return mounts;
}

// Pairs are compared whole. A mount that keeps its id but moves shows up twice, with its old point
// from the first loop and its new one from the second, so the result can hold the same point more
// than once.
std::vector<std::string> MountTable::changedPoints(const Mounts& before, const Mounts& after) {
  std::vector<std::string> points;
  for (const auto& mount : before)
    if (after.count(mount) == 0) points.push_back(mount.second);
  for (const auto& mount : after)
    if (before.count(mount) == 0) points.push_back(mount.second);
  return points;
}

}  // namespace kite
