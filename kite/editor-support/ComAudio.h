#pragma once
// editor::ComAudio: the component that attaches a sound file and a loop flag
// to a loaded node. For now it only stores what the loaders give it; talking
// to the audio player comes with the audio work.
#include <string>

#include "base/Component.h"

namespace editor {

class ComAudio : public kite::Component {
 public:
  static const char* const kComponentName;

  // Autoreleased; null when init fails.
  static ComAudio* create();

  void setFile(const char* path) { _filePath = path != nullptr ? path : ""; }
  const std::string& getFile() const { return _filePath; }
  void setLoop(bool loop) { _loop = loop; }
  bool isLoop() const { return _loop; }

 protected:
  ComAudio();

 private:
  std::string _filePath;
  bool _loop = false;
};

}  // namespace editor
