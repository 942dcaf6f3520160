#pragma once
// The hostile cases: small files that ask the engine for far more than
// they weigh, each written into a folder of its own, and how the engine
// opens the top one.
#include <string>
#include <vector>

namespace hostile_loads {

// How a case's top file is opened.
enum class Loader {
  // The scene loader: a .ksb file or a JSON layout.
  SCENE,
  // A rig: the skeleton file, with the atlas of the same stem beside it.
  RIG,
};

struct HostileCase {
  const char* name;
  const char* what;
  Loader loader;
  // A refusal must name the picture that passed, not only the top file.
  bool refusalNamesPicture;
  // Writes the case's files into `folder`, which exists; answers the top
  // file.
  std::string (*write)(const std::string& folder);
};

const std::vector<HostileCase>& hostileCases();
// Null when no case has that name.
const HostileCase* findHostileCase(const std::string& name);

}  // namespace hostile_loads
