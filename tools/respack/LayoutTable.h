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
struct PictureSpec;

struct LayoutEntry {
  std::string path;
  // Empty until the classes below can be written.
  std::function<ksbwriter::Document()> write;
  // The widget classes the layout needs, for the record.
  const char* widgets;
};

std::vector<LayoutEntry> layoutTable();

// The three parts of the table, each in a file of its own: the in-game
// screens and popups, the town and editor screens, one map per child level.
std::vector<LayoutEntry> playScreenLayouts();
std::vector<LayoutEntry> menuScreenLayouts();
std::vector<LayoutEntry> mapLayouts();

// The pictures the widgets of each part draw, beyond the backgrounds.
void addPlayScreenPictures(std::vector<PictureSpec>& list);
void addMenuScreenPictures(std::vector<PictureSpec>& list);

void writeLayouts(StagingFolder& folder, Manifest& manifest);

}  // namespace respack
