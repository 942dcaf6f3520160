#include "platform/linux/WindowedDriverStart.h"

namespace kite {

std::string WindowedDriverStart::startFirst(const std::vector<std::string>& drivers, const TryDriver& tryDriver,
                                            std::string* reasons) {
  reasons->clear();
  for (const std::string& name : drivers) {
    std::string error;
    for (int attempt = 0; attempt < kAttemptsPerDriver; ++attempt) {
      error.clear();
      if (tryDriver(name, &error)) return name;
    }
    if (!reasons->empty()) *reasons += "; ";
    // SDL's own text names the driver when it gives no other reason; the
    // count says the refusal was not a server's passing reset.
    *reasons += error.compare(0, name.size(), name) == 0 ? error : name + ": " + error;
    *reasons += " (" + std::to_string(kAttemptsPerDriver) + " attempts)";
  }
  return std::string();
}

}  // namespace kite
