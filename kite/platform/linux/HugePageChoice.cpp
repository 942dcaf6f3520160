#include "platform/linux/HugePageChoice.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>

namespace kite {

namespace {

const std::string kRoot = "/sys/kernel/mm/transparent_hugepage";

// A whole small file, empty when it cannot be read.
std::string readWhole(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::string();
  char text[256];
  const ssize_t length = read(descriptor, text, sizeof(text) - 1);
  close(descriptor);
  return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// The word a setting file marks as chosen: "always [madvise] never".
std::string chosen(const std::string& path) {
  const std::string text = readWhole(path);
  const size_t open = text.find('[');
  const size_t close = text.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return std::string();
  return text.substr(open + 1, close - open - 1);
}

// Whether the kernel makes no transparent huge page of any size. A setting
// that cannot be read is taken as on.
bool noneMade() {
  const std::string whole = chosen(kRoot + "/enabled");
  if (whole != "never") return false;
  DIR* folder = opendir(kRoot.c_str());
  if (folder == nullptr) return true;
  bool none = true;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.rfind("hugepages-", 0) != 0) continue;
    const std::string mode = chosen(kRoot + "/" + name + "/enabled");
    if (mode != "never" && mode != "inherit") none = false;
  }
  closedir(folder);
  return none;
}

bool choose() {
  // The flags argument 0 turns them off whatever a mapping asks for.
  if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0 && prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1) return true;
  return noneMade();
}

}  // namespace

bool HugePageChoice::onePagePerFault() {
  static const bool onePage = choose();
  return onePage;
}

}  // namespace kite
