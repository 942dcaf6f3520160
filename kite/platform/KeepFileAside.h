#pragma once
// Keeps a file that could not be read out of the way of the save that would
// replace it, so the user's data in it is never lost: it is renamed to the
// first free name of "<path>.bad", "<path>.bad.1", "<path>.bad.2", ... A copy
// kept on an earlier run is never replaced.
#include <string>

namespace kite {

// The name the file now has; empty, with the file left where it was, when it
// could not be moved (missing, no free name, or the folder refuses).
std::string keepFileAside(const std::string& path);

}  // namespace kite
