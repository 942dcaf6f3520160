#pragma once
// Every save of the player's progress (the data file's tables, the sound
// settings) says how it went to the running director, as a custom event
// whose user data is a ProgressSaveReport: the screens tell the player when
// progress stops being saved. Without a director nobody listens.
#include <string>

struct ProgressSaveReport {
  static constexpr const char* kEvent = "game_progress_save";

  // The file the save was for.
  std::string path;
  bool saved = false;
  // For a failed save, the errno value naming why (0 when nothing tells).
  int cause = 0;
};

// `error`: errno read right after the failing save, which the folder's own
// state overrides when it explains the failure (the writer's clean-up may
// have replaced errno).
void reportProgressSave(const std::string& path, bool saved, int error);
