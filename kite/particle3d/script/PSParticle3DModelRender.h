#pragma once
// Draws every live particle as a 3D model: one sprite per particle slot,
// loaded from the model file with its system's load (loadInLoad), or at the
// first draw in a load of its own when it has none, placed at the particle,
// turned by the system's rotation and the particle's orientation, scaled
// so the model's box takes the particle's size, and tinted with its
// colour. The models are drawn directly, never added to the scene graph,
// and each is culled by its box at the placement it is drawn with.
// A particle slot counts as one quad in its load: the model of each slot
// draws its own meshes and lists from the load as rendered (Sprite3D), and
// the models are loaded only after the slots are counted.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "math/Vec3.h"
#include "particle3d/script/PSRender.h"

namespace kite {

class Sprite3D;

class PSParticle3DModelRender : public PSRender {
 public:
  // Autoreleased; nothing is loaded until the first draw.
  static PSParticle3DModelRender* create(const std::string& modelFile, const std::string& textureFile = "");
  // Loads, inside the current load, the models of every renderer given,
  // each for its system's quota: first two of each model file, to measure
  // what one more draws, then, once what all the rest will draw fits what
  // is left of the load together, the rest. None of them loads at a draw
  // afterwards. False, the load refused and no model kept, when they do
  // not fit.
  static bool loadInLoad(const std::vector<PSParticle3DModelRender*>& renders);
  ~PSParticle3DModelRender() override;

  void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
  PSRender* clone() override;

  const std::string& getModelFile() const { return _modelFile; }
  const std::string& getTextureFile() const { return _textureFile; }
  const std::vector<Sprite3D*>& getModels() const { return _models; }
  // The first model's box size; zero before the first draw.
  const Vec3& getModelSize() const { return _modelSize; }

 protected:
  PSParticle3DModelRender() { _skipsSystemRotation = true; }

 private:
  // Items of each kind drawn from the load.
  using Draws = std::array<uint64_t, static_cast<size_t>(LoadAllowance::Kind::COUNT)>;
  static Draws drawnSoFar();

  // One model per quota slot, in a load of its own; false (and invisible)
  // when none loads.
  bool loadModels(size_t quota);
  // Loads one more model; false when it does not load.
  bool addModel();
  // Lets go of the models unless `kept`; false (and invisible) when none
  // is left.
  bool keepModels(bool kept);
  size_t quota() const;

  // Retained.
  std::vector<Sprite3D*> _models;
  std::string _modelFile;
  std::string _textureFile;
  Vec3 _modelSize;
  // Cleared once its system's load has loaded the models.
  bool _loadsAtDraw = true;
};

}  // namespace kite
