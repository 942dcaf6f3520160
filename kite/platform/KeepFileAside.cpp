#include "platform/KeepFileAside.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kite {

namespace keep_file_aside_detail {

// Enough for years of damaged starts; past it the file stays where it is.
constexpr int kMaxKeptCopies = 1000;

std::string keptName(const std::string& path, int number) {
  return number == 0 ? path + ".bad" : path + ".bad." + std::to_string(number);
}

// Renames `from` to `to` only when `to` is free. A hard link refuses an
// existing name atomically; where the filesystem has no hard links, the
// name is checked first.
bool renameToFreeName(const std::string& from, const std::string& to, bool& taken) {
  taken = false;
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) {
    taken = true;
    return false;
  }
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) {
    taken = true;
    return false;
  }
  return errno == ENOENT && std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace keep_file_aside_detail

std::string keepFileAside(const std::string& path) {
  using namespace keep_file_aside_detail;
  for (int number = 0; number < kMaxKeptCopies; ++number) {
    const std::string name = keptName(path, number);
    bool taken = false;
    if (renameToFreeName(path, name, taken)) return name;
    if (!taken) return std::string();
  }
  return std::string();
}

}  // namespace kite
