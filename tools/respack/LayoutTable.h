#pragma once
// Every scene-editor layout of the pack (screens, popups and one map per
// child level), each written by one small function. A layout whose widget
// classes cannot be written yet has no writer: it is listed with the
// classes it waits for, and the pack leaves it out.
#include <functional>
#include <string>
#include <vector>

#include "KsbWriter.h"

namespace respack {

class Manifest;
class StagingFolder;

struct LayoutEntry {
  std::string path;
  // Empty until the classes below can be written.
  std::function<ksbwriter::Document()> write;
  // The widget classes the layout needs, for the record.
  const char* widgets;
};

std::vector<LayoutEntry> layoutTable();

void writeLayouts(StagingFolder& folder, Manifest& manifest);

}  // namespace respack
