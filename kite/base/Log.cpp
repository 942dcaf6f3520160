#include "base/Log.h"

#include <cstdio>

#include "base/Console.h"
#include "base/Director.h"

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
  // Only peek: logging must never bring a director into being.
  if (Director* director = Director::getInstanceIfExists()) {
    if (Console* console = director->getConsole()) console->log(buffer);
  }
}

}  // namespace kite
