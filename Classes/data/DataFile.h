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
// there or the copy was written.
bool seedDataFile(const std::string& path, const std::string& templateName);
