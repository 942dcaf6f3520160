#pragma once
// editor::ComAudio: the component that attaches a sound file and a loop flag
// to a loaded node. Setting the file or the loop only stores them; when the
// node leaves the running scene, or the component leaves its node, the
// background music and every sound effect stop, whoever started them.
//
// serialize configures the component from the older scene format (an
// editor::ComponentSerializeData): background music is preloaded and
// started at once, an effect only preloaded.
#include <string>

#include "base/Component.h"
#include "base/ObjectFactory.h"

namespace editor {

class ComAudio : public kite::Component {
 public:
  static const char* const kComponentName;

  // Autoreleased; null when init fails.
  static ComAudio* create();
  static kite::Ref* createInstance() { return create(); }

  bool init() override { return true; }
  void onEnter() override {}
  void onExit() override;
  void onAdd() override {}
  void onRemove() override;
  // `data` is an editor::ComponentSerializeData; false, changing at most the
  // component's name, when a value is missing or unusable.
  bool serialize(void* data) override;

  void setFile(const char* path) { _filePath = path != nullptr ? path : ""; }
  const std::string& getFile() const { return _filePath; }
  void setLoop(bool loop) { _loop = loop; }
  bool isLoop() const { return _loop; }

 protected:
  ComAudio();

 private:
  void stopAllSounds();

  std::string _filePath;
  bool _loop = false;

  static kite::ObjectFactory::TInfo typeInfo;
};

}  // namespace editor
