#pragma once
// Draws every live particle as a 3D model: one sprite per particle slot,
// loaded from the model file at the first draw, placed at the particle,
// turned by the system's rotation and the particle's orientation, scaled
// so the model's box takes the particle's size, and tinted with its
// colour. The models are drawn directly, never added to the scene graph,
// and each is culled by its box at the placement it is drawn with.
#include <string>
#include <vector>

#include "math/Vec3.h"
#include "particle3d/script/PSRender.h"

namespace kite {

class Sprite3D;

class PSParticle3DModelRender : public PSRender {
 public:
  // Autoreleased; nothing is loaded until the first draw.
  static PSParticle3DModelRender* create(const std::string& modelFile, const std::string& textureFile = "");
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
  // One model per quota slot; false (and invisible) when none loads.
  bool loadModels(size_t quota);

  // Retained.
  std::vector<Sprite3D*> _models;
  std::string _modelFile;
  std::string _textureFile;
  Vec3 _modelSize;
};

}  // namespace kite
