#include "editor-support/ComAudio.h"

#include <new>

namespace editor {

const char* const ComAudio::kComponentName = "KTComAudio";

ComAudio::ComAudio() { setName(kComponentName); }

ComAudio* ComAudio::create() {
  auto* audio = new (std::nothrow) ComAudio();
  if (audio == nullptr) return nullptr;
  if (!audio->init()) {
    delete audio;
    return nullptr;
  }
  audio->autorelease();
  return audio;
}

}  // namespace editor
