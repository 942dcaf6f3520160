// 2D particle property lists: the whole list through initWithDictionary
// (the embedded image through base64, inflate and the image decoder), then
// a few simulation steps of what loaded. Textures come from stand-in hooks,
// so the target runs without GL: a file named "present.png" exists, and any
// decoded image becomes the stand-in texture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "2d/ParticleSystem.h"
#include "base/Node.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

// No allocation limit of the sanitizer's own: a list asking for billions of
// particles, or an embedded image for gigabytes, must be refused by the
// engine's own limits, as it is outside the fuzzer.

namespace particle_fuzz {

// Simulation steps cost time per particle: larger systems are only loaded.
constexpr int kMaxSimulatedParticles = 4096;

kite::Texture2D* standIn() {
  static kite::Texture2D* texture = new kite::Texture2D();  // kept for the process, never drawn
  return texture;
}

kite::Texture2D* textureFromFile(const std::string& path) {
  const std::string present = "present.png";
  const bool found = path.size() >= present.size() && path.compare(path.size() - present.size(), present.size(), present) == 0;
  return found ? standIn() : nullptr;
}

kite::Texture2D* textureFromImage(kite::Image* image, const std::string&) {
  if (image->getWidth() <= 0 || image->getHeight() <= 0 || image->getData() == nullptr) __builtin_trap();
  return standIn();
}

void checkCounts(const kite::ParticleSystem& system) {
  if (system.getParticleCount() < 0 || system.getParticleCount() > system.getAllocatedParticles() ||
      system.getParticleIndex() != system.getParticleCount()) {
    __builtin_trap();
  }
}

}  // namespace particle_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  if (files == nullptr) return 0;
  kite::ParticleSystem::textureFromFileHook = &particle_fuzz::textureFromFile;
  kite::ParticleSystem::textureFromImageHook = &particle_fuzz::textureFromImage;

  kite::ValueMap list = files->getValueMapFromData(reinterpret_cast<const char*>(data), static_cast<int>(size));
  auto* parent = new kite::Node();
  auto* system = new kite::ParticleSystem();
  uint32_t state = 1;
  system->setRandomSource([&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>(state >> 1);
  });
  if (system->initWithDictionary(list, "fx/") && system->getTotalParticles() <= particle_fuzz::kMaxSimulatedParticles) {
    parent->addChild(system);
    system->setAutoRemoveOnFinish(size % 2 == 0);
    system->setPositionType(static_cast<kite::ParticleSystem::PositionType>(size % 3));
    system->retain();  // outlives an auto-removal
    for (float dt : {0.0f, 1.0f / 60.0f, 1.0f / 60.0f, 0.5f, 0.0f, 3.0f, 1.0f / 60.0f}) {
      system->update(dt);
      particle_fuzz::checkCounts(*system);
    }
    system->setTotalParticles(system->getTotalParticles() / 2);
    system->resetSystem();
    system->update(1.0f / 60.0f);
    particle_fuzz::checkCounts(*system);
    system->release();
  }
  system->release();
  parent->removeAllChildren();
  parent->release();
  return 0;
}
