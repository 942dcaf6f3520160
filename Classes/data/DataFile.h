#pragma once
// Where the writable data file lives, and its first copy from the resources.
#include <string>

// The version folder every caller passes.
constexpr const char* kDataFileVersion = "2.03";
// The resource the writable data file is first copied from.
constexpr const char* kDataFileTemplate = "data/data.db";

// <writable path><folder>/data.zqm; creates the folder when it is missing.
std::string dataFilePath(const std::string& folder);

// Makes sure the data file at `path` exists: a missing or empty file becomes a
// copy of the resource `templateName`. A file shorter than the layout cannot
// be read by every table: it is moved aside to the first free name of
// "<path>.bad", "<path>.bad.1", ... (an earlier kept copy is never replaced)
// and replaced the same way. Only the length is looked at. A file of the
// layout's length or longer is never touched: the tables read the layout's
// regions, and a save writes the layout alone. Without the resource (or with
// one longer than the layout) nothing changes. The copy is written
// atomically. True when a file of at least the layout's length was already
// there or the copy was written. Nothing is written when something other
// than a regular file holds the name, or the folder cannot take a file
// (saveFolderProblem): false then, with no line, and errno says why.
bool seedDataFile(const std::string& path, const std::string& templateName);

// The launch's start of the data file: seeds it (seedDataFile) and, when no
// file can be had at `path`, plays the resource from memory in its place for
// the run (data_region_file::standInFor): the game plays from its own
// defaults, keeps its progress for the run and writes nothing there. That
// is reported as a failed progress save (ProgressSaveReport), so the player
// is told at once that nothing will be kept, and why. Without the resource
// there is nothing to play: the tables read as zeros.
void startDataFile(const std::string& path, const std::string& templateName);
