#include "particle3d/script/PSParticle3DModelRender.h"

#include <new>

#include "3d/AABB.h"
#include "3d/Sprite3D.h"
#include "base/LoadAllowance.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "particle3d/ParticleSystem3D.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

namespace ps_model_render {

// A colour component of 0 … 1 as a byte, truncated toward zero.
GLubyte truncatedByte(float component) {
  const float scaled = component * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<GLubyte>(scaled);
}

// A box side with no extent counts as 1, so the particle's size becomes
// the scale on that axis.
float scaleFor(float size, float extent) { return extent > 0.0f ? size / extent : size; }

}  // namespace ps_model_render

PSParticle3DModelRender* PSParticle3DModelRender::create(const std::string& modelFile, const std::string& textureFile) {
  auto* render = new (std::nothrow) PSParticle3DModelRender();
  if (render == nullptr) return nullptr;
  render->_modelFile = modelFile;
  render->_textureFile = textureFile;
  render->autorelease();
  return render;
}

PSParticle3DModelRender::~PSParticle3DModelRender() {
  for (Sprite3D* model : _models) model->release();
}

PSRender* PSParticle3DModelRender::clone() {
  PSParticle3DModelRender* copy = create(_modelFile, _textureFile);
  if (copy != nullptr) PSRender::copyAttributesTo(copy);
  return copy;
}

bool PSParticle3DModelRender::loadModels(size_t quota) {
  // A sprite per particle, each drawing what it builds: the quota's models
  // are one load, kept whole or not at all.
  const LoadAllowance::Scope load(_modelFile);
  for (size_t i = 0; i < quota; ++i) {
    Sprite3D* model = Sprite3D::create(_modelFile);
    // A model that does not load once does not load again.
    if (model == nullptr) break;
    model->setTexture(_textureFile);
    model->retain();
    _models.push_back(model);
  }
  if (!load.ok()) {
    for (Sprite3D* model : _models) model->release();
    _models.clear();
  }
  if (_models.empty()) {
    _isVisible = false;
    return false;
  }
  const AABB& box = _models.front()->getAABB();
  _modelSize = box._max - box._min;
  return true;
}

void PSParticle3DModelRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
  using ps_model_render::scaleFor;
  using ps_model_render::truncatedByte;
  if (!_isVisible || system == nullptr) return;
  if (_models.empty() && !loadModels(system->getParticleQuota())) return;

  Quaternion systemRotation;
  transform.decompose(nullptr, &systemRotation, nullptr);
  size_t drawn = 0;
  for (Particle3D* p = system->getParticlePool().getFirstActive(); p != nullptr && drawn < _models.size();
       p = ParticlePool::getNextInList(p), ++drawn) {
    auto* particle = static_cast<PSParticle3D*>(p);
    Mat4 placement;
    Mat4::createRotation(systemRotation * particle->orientation, &placement);
    Mat4 scale;
    Mat4::createScale(scaleFor(particle->width, _modelSize.x), scaleFor(particle->height, _modelSize.y),
                      scaleFor(particle->depth, _modelSize.z), &scale);
    placement *= scale;
    placement.m[12] = particle->position.x;
    placement.m[13] = particle->position.y;
    placement.m[14] = particle->position.z;

    Sprite3D* model = _models[drawn];
    const Vec4& colour = particle->color;
    model->setColor(Color3B(truncatedByte(colour.x), truncatedByte(colour.y), truncatedByte(colour.z)));
    model->setOpacity(truncatedByte(colour.w));
    // The model culls itself by its box at its own transform: give it the
    // placement, or it is culled where the system's origin is.
    model->setNodeToParentTransform(placement);
    model->draw(renderer, placement, 0);
  }
}

}  // namespace kite
