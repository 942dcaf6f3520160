#pragma once
// Crash-safe replacement of a file's contents.
//
// The bytes go to a temporary file in the target's directory, which is
// flushed and fsync'ed, renamed over the target, and the directory is
// fsync'ed in turn. A crash or power loss at any point leaves either the old
// file or the new one, never a mix. On failure the temporary file is removed
// and the target is untouched, with one line naming the file.
//
// A save never waits without end: a file's temporaries take a few fixed
// names beside it (platform/TemporarySlots.h); when other processes' saves
// hold them all, the save waits for one a few seconds at most, then fails
// with one line. Names no live save holds, whoever left them, never stop a
// save. Threads of this process save one file in turn
// (platform/FileSaveTurn.h), so none fails another's save. A save finds its
// own file's temporaries by name, so it costs the same however many files
// its folder holds.
#include <chrono>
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

namespace atomic_file_writer_detail {
// Off, saves make their temporaries under a slot's name, as they do in
// folders whose file system keeps no unnamed files: tests show that way
// on any file system.
void useUnnamedTemporaries(bool use);
// How long a save waits for a slot other saves hold (5 s unless set), and
// what it was: tests whose slots are held for ever need not wait that long.
std::chrono::milliseconds waitForSlotsAtMost(std::chrono::milliseconds wait);
}  // namespace atomic_file_writer_detail

}  // namespace kite
