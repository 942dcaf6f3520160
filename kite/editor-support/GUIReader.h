#pragma once
// editor::GUIReader: the loader of the scene editor's older UI files. For
// now it holds what the widget readers need of it: the folder of the layout
// file being loaded (ending in "/", or empty), which they put before the
// file names of images read from the older exports.
#include <string>

#include "base/Ref.h"

namespace editor {

class GUIReader : public kite::Ref {
 public:
  // Made on first use and never destroyed; null when it cannot be allocated.
  static GUIReader* getInstance();

  const std::string& getFilePath() const { return _filePath; }
  void setFilePath(const std::string& path) { _filePath = path; }

 private:
  GUIReader() = default;

  std::string _filePath;
};

}  // namespace editor
