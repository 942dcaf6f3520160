#include "math/TextNumber.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace kite {
namespace utils {

double atof(const char* text) {
  if (text == nullptr) return 0.0;

  // Numbers stored as text are read with a fixed precision so that every
  // reader gets the same value from the same file.
  constexpr size_t kBufferSize = 256;
  constexpr size_t kDigitsAfterPoint = 7;
  char buffer[kBufferSize];
  strncpy(buffer, text, kBufferSize - 1);
  buffer[kBufferSize - 1] = '\0';

  char* point = strchr(buffer, '.');
  if (point != nullptr && static_cast<size_t>(point - buffer) < kBufferSize - 1 - kDigitsAfterPoint) {
    point[kDigitsAfterPoint + 1] = '\0';
  }
  return std::atof(buffer);
}

}  // namespace utils
}  // namespace kite
