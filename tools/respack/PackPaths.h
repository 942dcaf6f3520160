#pragma once
// Names of the pack's files that the data file and the level table point
// at, relative to the game's resource folder.
#include <cstdio>
#include <string>

namespace respack {

// printf-style formatting of one name.
template <typename... Args>
std::string formatName(const char* format, Args... args) {
  char name[256];
  snprintf(name, sizeof(name), format, args...);
  return name;
}

inline std::string entityIconPath(int type) { return formatName("KiteRes/imgs/editor/icon_%02d.png", type); }
// Fairy 0 to 3, level 1 to 5; the second picture is the pressed look.
inline std::string skillIconPath(int fairy, int level, bool second) {
  return formatName(second ? "KiteRes/imgs/skills/skill%d_%d_b.png" : "KiteRes/imgs/skills/skill%d_%d.png", fairy + 1,
                    level);
}
inline std::string stageImagePath(int level) { return formatName("KiteRes/imgs/stageSelect/stage_%02d.png", level); }
inline std::string titleImagePath(int level) { return formatName("KiteRes/imgs/stageSelect/title_%02d.png", level); }
// One map layout, level file and background per child level record.
inline std::string mapFilePath(int record) { return formatName("KiteRes/maps/map%02d.ksb", record); }
inline std::string levelFilePath(int record) { return formatName("levels/level%02d.plist", record); }
inline std::string mapBackgroundPath(int record) { return formatName("KiteRes/imgs/maps/map%02d_bg.png", record); }
inline std::string screenBackgroundPath(const std::string& screen) { return "KiteRes/imgs/bg/" + screen + ".png"; }

constexpr const char* kDataFile = "data/data.db";
constexpr const char* kFontFile = "fonts/digits.fnt";
constexpr const char* kFontPage = "fonts/digits.png";
constexpr const char* kTownMusic = "sound/bgmusic_town.mp3";
constexpr const char* kForestMusic = "sound/bgmusic_forest.mp3";
constexpr const char* kManifest = "manifest.txt";

}  // namespace respack
