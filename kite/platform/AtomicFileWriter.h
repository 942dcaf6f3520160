#pragma once
// Crash-safe replacement of a file's contents.
//
// The bytes go to a temporary file in the target's directory, which is
// flushed and fsync'ed, renamed over the target, and the directory is
// fsync'ed in turn. A crash or power loss at any point leaves either the old
// file or the new one, never a mix. On failure the temporary file is removed
// and the target is untouched.
//
// A writer holds a lock on its temporary until the rename, so a temporary
// nobody holds was left by a writer that died. A file's temporaries take a
// few fixed names beside it ("<name>.tmp.slot00" and on), so each write
// reuses or removes those of its own file by name, and costs the same
// however many files its folder holds.
#include <cstddef>
#include <string>

namespace kite {

// True only when the new contents are durably in place.
bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);

// Removes the temporary files that writes to `path` left behind when the
// process was killed mid-write, under any name older saves gave them; ones
// a live writer holds stay. It reads the whole folder: call it when
// opening a file that may not be written for a while, not at each write.
void removeStaleTemporaries(const std::string& path);

}  // namespace kite
