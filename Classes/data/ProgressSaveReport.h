#pragma once
// Every save of the player's progress (the data file's tables, the sound
// settings) says how it went to the running director, as a custom event
// whose user data is a ProgressSaveReport: the screens tell the player when
// progress stops being saved. Without a director nobody listens.
#include <string>

struct ProgressSaveReport {
  static constexpr const char* kEvent = "game_progress_save";

  // What the save keeps: the player tells a lost setting from lost progress.
  enum class Subject { kProgress, kSoundSettings };
  // Where a failed save's cause lies: in the folder (or the disk under it)
  // or in the file itself, which the same errno can mean either way (EPERM:
  // a folder not to be written, or a file made immutable).
  enum class Place { kFolder, kFile };

  Subject subject = Subject::kProgress;
  // The file the save was for.
  std::string path;
  bool saved = false;
  // For a failed save, the errno value naming why (0 when nothing tells).
  int cause = 0;
  Place place = Place::kFolder;
};

// The report of a save of `path`. `error`: errno read right after a failing
// save. What the folder and the file's name show overrides it where it
// explains the failure (the writer's clean-up may have replaced errno, and
// a file that could not be made has none).
ProgressSaveReport progressSaveReport(ProgressSaveReport::Subject subject, const std::string& path, bool saved,
                                      int error);

// Sends that report to the running director's listeners.
void reportProgressSave(ProgressSaveReport::Subject subject, const std::string& path, bool saved, int error);
