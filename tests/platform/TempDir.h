#pragma once
// A scratch directory for one test, removed with everything in it.
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace kite {
namespace testing_support {

class TempDir {
 public:
  // In `parent`, "/tmp" unless a test needs another file system.
  explicit TempDir(const std::string& parent = "/tmp") {
    std::string pattern = parent + "/kite-files-XXXXXX";
    const char* made = mkdtemp(&pattern[0]);
    EXPECT_NE(made, nullptr);
    // Without a folder of our own there is nothing to remove later.
    _path = made ? std::string(made) + "/" : std::string();
  }
  ~TempDir() {
    if (_path.empty()) return;
    nftw(_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return _path; }
  std::string operator/(const std::string& name) const { return _path + name; }

  // Writes a file, creating its parent directories.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string full = _path + name;
    for (size_t i = _path.size(); i < full.size(); ++i)
      if (full[i] == '/') mkdir(full.substr(0, i).c_str(), 0755);
    FILE* f = fopen(full.c_str(), "wb");
    EXPECT_NE(f, nullptr) << full;
    if (f) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return full;
  }

  // A sparse file of `size` zero bytes: the length is there without the
  // disk space, so readers can be shown huge files cheaply.
  std::string sparse(const std::string& name, long long size) const {
    const std::string full = write(name, "");
    EXPECT_EQ(truncate(full.c_str(), static_cast<off_t>(size)), 0) << full;
    return full;
  }

  static std::string read(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.append(chunk, n);
    fclose(f);
    return bytes;
  }

 private:
  std::string _path;
};

}  // namespace testing_support
}  // namespace kite
