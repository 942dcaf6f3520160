#pragma once
// Why a file cannot be saved into a folder, found by looking at the folder
// the way a save meets it. A failed save's own errno may not survive the
// writer's clean-up, and a folder that could not be made has none at all:
// the folder itself still tells.
#include <string>

// The errno value a save into `folder` runs into: ENOTDIR when the folder,
// or a part of its path, is not a folder; EACCES, EROFS and the like when the
// folder (or the nearest part of a missing one's path, where it would be
// made) cannot be written; ENOSPC when its file system has no room left.
// 0 when the folder looks able to take a file, or could be made.
int saveFolderProblem(const std::string& folder);

// What holds a file's name in its folder when it is no regular file a save
// could replace: EISDIR for a folder, EEXIST for anything else (a named
// pipe, a device, a socket). 0 when the name is free, a regular file's or a
// link's (a save replaces the link).
int saveFileNameProblem(const std::string& path);

// The folder of a file's path ("." for a bare name).
std::string folderOfPath(const std::string& path);

namespace save_folder_problem_detail {
// The free-space reading, replaceable so that tests can show a full file
// system, which they cannot make.
using FreeSpaceReader = int (*)(const char* folder, unsigned long long* freeBlocks, unsigned long long* freeFiles,
                                bool* countsFiles);
// Installs `reader` (null: the real one); answers the one it replaced.
FreeSpaceReader setFreeSpaceReader(FreeSpaceReader reader);
}  // namespace save_folder_problem_detail
