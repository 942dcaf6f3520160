#include "particle3d/script/PSParticle3DModelRender.h"

#include <algorithm>
#include <map>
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

size_t PSParticle3DModelRender::quota() const {
  return _particleSystem != nullptr ? _particleSystem->getParticleQuota() : 0;
}

bool PSParticle3DModelRender::addModel() {
  Sprite3D* model = Sprite3D::create(_modelFile);
  if (model == nullptr) return false;
  model->setTexture(_textureFile);
  model->retain();
  _models.push_back(model);
  return true;
}

PSParticle3DModelRender::Draws PSParticle3DModelRender::drawnSoFar() {
  Draws drawn{};
  for (size_t kind = 0; kind < drawn.size(); ++kind)
    drawn[kind] = LoadAllowance::drawn(static_cast<LoadAllowance::Kind>(kind));
  return drawn;
}

bool PSParticle3DModelRender::loadInLoad(const std::vector<PSParticle3DModelRender*>& renders) {
  using Kind = LoadAllowance::Kind;
  // What one more model of each file draws, measured on the second model
  // made of it: built from the model cache, as the rest will be.
  std::map<std::string, Draws> eachOfFile;
  for (PSParticle3DModelRender* render : renders) {
    render->_loadsAtDraw = false;
    if (!render->_models.empty() || eachOfFile.count(render->_modelFile) != 0) continue;
    if (render->quota() == 0 || !render->addModel() || render->quota() < 2) continue;
    const Draws first = drawnSoFar();
    if (!render->addModel()) continue;
    const Draws second = drawnSoFar();
    Draws& each = eachOfFile[render->_modelFile];
    for (size_t kind = 0; kind < each.size(); ++kind) each[kind] = second[kind] - first[kind];
  }
  // The rest of every renderer together must fit what is left, kind by
  // kind and in bytes. Drawing what does not fit refuses the load with a
  // line naming the file at which it stops fitting.
  bool fits = !LoadAllowance::refused();
  Draws needed{};
  uint64_t bytes = 0;
  const std::string* lastFile = nullptr;
  for (PSParticle3DModelRender* render : renders) {
    const auto each = eachOfFile.find(render->_modelFile);
    if (!fits || each == eachOfFile.end() || render->quota() <= render->_models.size()) continue;
    const uint64_t more = render->quota() - render->_models.size();
    for (size_t kind = 0; kind < needed.size() && fits; ++kind) {
      needed[kind] += more * each->second[kind];
      bytes += more * each->second[kind] * LoadAllowance::costPerItem(static_cast<Kind>(kind));
      if (needed[kind] > LoadAllowance::remaining(static_cast<Kind>(kind)))
        fits = LoadAllowance::draw(static_cast<Kind>(kind), needed[kind], render->_modelFile);
    }
    const uint64_t total = LoadAllowance::maxTotalBytes();
    if (fits && bytes > total - std::min(LoadAllowance::drawnBytes(), total))
      fits = LoadAllowance::fitsPeak(bytes, render->_modelFile);
    lastFile = &render->_modelFile;
  }
  // The heap measured once, with what the rest will hold.
  if (fits && lastFile != nullptr) fits = LoadAllowance::fitsPeak(bytes, *lastFile);
  for (PSParticle3DModelRender* render : renders) {
    while (fits && render->_models.size() < render->quota() && render->addModel()) {
    }
    fits = fits && !LoadAllowance::refused();
  }
  for (PSParticle3DModelRender* render : renders) render->keepModels(fits);
  return fits;
}

bool PSParticle3DModelRender::loadModels(size_t quota) {
  // A sprite per particle, each drawing what it builds: the quota's models
  // are one load, kept whole or not at all.
  const LoadAllowance::Scope load(_modelFile);
  // A model that does not load once does not load again.
  while (_models.size() < quota && addModel()) {
  }
  return keepModels(load.ok());
}

bool PSParticle3DModelRender::keepModels(bool kept) {
  if (!kept) {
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
  // Models its system's load did not give it are loaded in a load of their own.
  if (_models.empty() && (!_loadsAtDraw || !loadModels(system->getParticleQuota()))) return;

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
