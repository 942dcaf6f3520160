#include "base/Log.h"

#include <cstdio>

namespace kite {

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  logv(format, args);
  va_end(args);
}

void logv(const char* format, va_list args) {
  // The buffer lives on the caller's stack so any thread may log.
  char buffer[kMaxLogLength];
  vsnprintf(buffer, kMaxLogLength - 3, format, args);
  size_t length = 0;
  while (buffer[length] != '\0') ++length;
  buffer[length] = '\n';
  buffer[length + 1] = '\0';
  fputs(buffer, stdout);
  fflush(stdout);
  // The director's console also receives the line once it exists.
}

}  // namespace kite
