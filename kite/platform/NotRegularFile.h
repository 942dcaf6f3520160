#pragma once
// Why a path that is no regular file is not read, in the words every read by
// path gives (file access, an archive's open): a named pipe, a folder, a
// device or a socket is never opened, since opening a pipe waits for a
// writer and a device's open may act on it, and none has a length to trust.
#include <sys/types.h>

#include <string>

namespace kite {

// Reads after "it": "is a named pipe, not a regular file, so it is not read".
std::string notRegularFileReason(mode_t mode);

}  // namespace kite
