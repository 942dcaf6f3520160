#include "platform/AtomicFileWriter.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "base/Log.h"

namespace kite {

namespace atomic_file_writer_detail {

bool writeAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool syncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace atomic_file_writer_detail

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size) {
  using namespace atomic_file_writer_detail;
  if (path.empty() || path.back() == '/') return false;
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

  std::string temporaryName = path + ".tmp.XXXXXX";
  std::vector<char> nameBuffer(temporaryName.begin(), temporaryName.end());
  nameBuffer.push_back('\0');
  const int fd = mkostemp(nameBuffer.data(), O_CLOEXEC);
  if (fd < 0) {
    kite::log("writeFileAtomically: cannot create a file beside %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  temporaryName = nameBuffer.data();

  // Keep the permissions of the file being replaced; new files get the
  // usual 0644.
  struct stat existing;
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;

  const char* failedStep = nullptr;
  if (fchmod(fd, mode) != 0) {
    failedStep = "chmod";
  } else if (!writeAll(fd, static_cast<const unsigned char*>(bytes), size)) {
    failedStep = "write";
  } else if (fsync(fd) != 0) {
    failedStep = "fsync";
  }
  if (close(fd) != 0 && failedStep == nullptr) failedStep = "close";
  if (failedStep == nullptr && rename(temporaryName.c_str(), path.c_str()) != 0) failedStep = "rename";
  if (failedStep != nullptr) {
    kite::log("writeFileAtomically: %s of %s failed: %s", failedStep, path.c_str(), strerror(errno));
    unlink(temporaryName.c_str());
    return false;
  }
  // The rename itself only lasts once the directory entry is on disk.
  return syncDirectory(directory);
}

}  // namespace kite
