/*
 * Names a non-regular file's kind from its mode's type bits, falling back to "something else",
 * inside one fixed sentence saying it is not read.
 */
#include "platform/NotRegularFile.h"

#include <sys/stat.h>

namespace kite {

std::string notRegularFileReason(mode_t mode) {
  const char* kind = S_ISFIFO(mode)                    ? "a named pipe"
                     : S_ISDIR(mode)                   ? "a folder"
                     : S_ISCHR(mode) || S_ISBLK(mode)  ? "a device"
                     : S_ISSOCK(mode)                  ? "a socket"
                                                       : "something else";
  return std::string("is ") + kind + ", not a regular file, so it is not read";
}

}  // namespace kite
