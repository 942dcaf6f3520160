/*
 * Builds one billboard-chain ribbon per particle slot when prepared, and hands a free visual-data
 * object to each visual particle as it is emitted, taking it back at expiry. Each frame it moves
 * every beam's intermediate points, and at draw time it lays each chain along a spline from the
 * system's position to its particle. prepareRender must run before particles are emitted, because
 * it registers this render as the system's listener and fills the free list. unprepareRender
 * undoes both and frees the chain. A non-null _chain marks the prepared state.
 */
#include "particle3d/script/PSBeamRender.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "base/LoadAllowance.h"
#include "math/Mat4.h"
#include "particle3d/script/PSBillboardChain.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DBeamVisualData.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

namespace ps_beam_render {

// A C-library random number in -1 … 1.
float randomSigned() { return 2.0f * static_cast<float>(std::rand()) * 4.656613e-10f - 1.0f; }

}  // namespace ps_beam_render

// A failed allocation gives null rather than an exception; the result is autoreleased.
PSBeamRender* PSBeamRender::create(const std::string& textureFile) {
  auto* render = new (std::nothrow) PSBeamRender();
  if (render == nullptr) return nullptr;
  render->_textureFile = textureFile;
  render->autorelease();
  return render;
}

PSBeamRender::~PSBeamRender() {
  // Only while prepared: a system that went first has unprepared it.
  if (_chain != nullptr) unprepareRender();
}

// Copies settings only: the copy has no chain or visual data until it is prepared itself, so the
// vertex-colour setter only stores the flag here.
PSRender* PSBeamRender::clone() {
  PSBeamRender* copy = create(_textureFile);
  if (copy == nullptr) return nullptr;
  PSRender::copyAttributesTo(copy);
  copy->setUseVertexColours(_useVertexColours);
  copy->_maxElements = _maxElements;
  copy->_updateInterval = _updateInterval;
  copy->_deviation = _deviation;
  copy->_segmentCount = _segmentCount;
  copy->_jump = _jump;
  copy->_texCoordDirection = _texCoordDirection;
  return copy;
}

// On the chain, vertex colours and texture coordinates exclude each other: turning one on turns
// the other off. Before preparation only the flag is stored, and prepareRender applies it.
void PSBeamRender::setUseVertexColours(bool use) {
  _useVertexColours = use;
  if (_chain == nullptr) return;
  _chain->setUseVertexColours(use);
  _chain->setUseTextureCoords(!use);
}

// Clamping keeps updateForParticle and render inside the fixed target and current point arrays; a
// request above MAX_POINTS becomes MAX_POINTS.
void PSBeamRender::setSegmentCount(size_t count) {
  _segmentCount = std::min(count, PSParticle3DBeamVisualData::MAX_POINTS);
}

uint64_t PSBeamRender::quadsPerParticle() const { return PSBillboardChain::quadsPerChain(_maxElements); }

// Asks the load allowance for the bytes prepareRender will allocate: chain storage plus one
// visual-data object per chain, for the chains that fit 16-bit indices at the particle quota. For
// example, a quota of 5000 with 10 elements fits min(5000, 10922 / 10) = 1092 chains. Without a
// system it draws nothing and only reflects LoadAllowance::refused().
bool PSBeamRender::drawWhatStartBuilds() {
  PSParticleSystem3D* system = scriptSystem();
  if (system == nullptr) return !LoadAllowance::refused();
  // A visual record per chain, with the chains' storage.
  const size_t chains = PSBillboardChain::fittingChainCount(system->getParticleQuota(), _maxElements);
  return LoadAllowance::drawRendered(LoadAllowance::Kind::BUFFER_BYTES,
                                     PSBillboardChain::storageBytes(chains, _maxElements) +
                                         chains * sizeof(PSParticle3DBeamVisualData));
}

// Without a system, or when already prepared, nothing is built, so a second call does not build
// twice.
void PSBeamRender::prepareRender() {
  PSParticleSystem3D* system = scriptSystem();
  if (system == nullptr || _chain != nullptr) return;
  system->addListener(this);
  _quota = system->getParticleQuota();

  // These counts are provisional: setChainCount and setMaxElements below replace them, and each
  // call empties every chain.
  _chain = new PSBillboardChain("", _textureFile, 20, 1, true, true, true);
  _chain->setDynamic(true);
  _chain->setChainCount(_quota);
  _chain->setMaxElements(_maxElements);
  _chain->setTexCoordDirection(_texCoordDirection);
  // Called once the chain exists, so the stored vertex-colour choice reaches it.
  setUseVertexColours(_useVertexColours);
  _chain->setCrossTexCoordRange(0.0f, 1.0f);
  _chain->setDepthTest(_depthTest);
  _chain->setDepthWrite(_depthWrite);

  // Every slot starts filled with this element: at the origin, default width, white. Each chain
  // then holds _maxElements elements, which render overwrites by index.
  const PSBillboardChain::ChainElement element(Vec3(0.0f, 0.0f, 0.0f), _rendererScale.x * system->getDefaultWidth(),
                                               0.0f, Vec4(1.0f, 1.0f, 1.0f, 1.0f), Quaternion());
  // Chains beyond what 16-bit indices reach are not made; their particles
  // get no beam.
  const size_t chains = _chain->getChainCount();
  _allVisualData.reserve(chains);
  _freeVisualData.reserve(chains);
  // Visual-data objects match chain indices one to one, and there may be fewer of them than
  // _quota.
  for (size_t i = 0; i < chains; ++i) {
    for (size_t j = 0; j < _maxElements; ++j) _chain->pushElement(i, element);
    auto* data = new PSParticle3DBeamVisualData(i, _chain);
    _allVisualData.push_back(data);
    _freeVisualData.push_back(data);
  }
}

// Nothing happens without a chain or without a system.
void PSBeamRender::unprepareRender() {
  if (_chain == nullptr) return;
  PSParticleSystem3D* system = scriptSystem();
  if (system == nullptr) return;
  // Leaving the listener list first stops emission and expiry calls from touching the lists
  // cleared below.
  system->removeListener(this);
  // Retired particles keep their pointers otherwise, and the next start
  // would hand them freed objects.
  forgetVisualData(system);
  delete _chain;
  _chain = nullptr;
  // Each visual-data object drops the one reference this render holds.
  for (PSParticle3DBeamVisualData* data : _allVisualData) data->release();
  _allVisualData.clear();
  _freeVisualData.clear();
}

// Only a visual particle without beam data gets one, and only while a free object remains; once
// the free list runs out, later particles draw no beam. The most recently freed object is reused
// first.
void PSBeamRender::particleEmitted(PSParticleSystem3D* system, PSParticle3D* particle) {
  if (particle->visualData != nullptr || _freeVisualData.empty() || particle->particleType != PSParticle3D::PT_VISUAL)
    return;
  PSParticle3DBeamVisualData* data = _freeVisualData.back();
  _freeVisualData.pop_back();
  particle->visualData = data;
  data->setVisible(true, _rendererScale.x * system->getDefaultWidth());
}

// Hides the beam, returns its data to the free list and clears the particle's pointer so a later
// emission can reuse it.
void PSBeamRender::particleExpired(PSParticleSystem3D* /*system*/, PSParticle3D* particle) {
  auto* data = static_cast<PSParticle3DBeamVisualData*>(particle->visualData);
  if (data == nullptr) return;
  data->setVisible(false);
  _freeVisualData.push_back(data);
  particle->visualData = nullptr;
}

// Targets are recomputed only when the countdown drops below zero. The interval is added rather
// than reset, so an overshoot carries over: with interval 0.1, a countdown of 0.03 and deltaTime
// 0.05 goes to -0.02, then 0.08.
void PSBeamRender::updateForParticle(PSParticle3D* particle, float deltaTime, bool /*firstParticle*/) {
  auto* data = static_cast<PSParticle3DBeamVisualData*>(particle->visualData);
  PSParticleSystem3D* system = scriptSystem();
  if (data == nullptr || system == nullptr) return;
  data->timeToNextUpdate -= deltaTime;
  if (data->timeToNextUpdate < 0.0f) {
    using ps_beam_render::randomSigned;
    // The beam end relative to the system, the same frame render uses.
    const Vec3 end = particle->position - system->getDerivedPosition();
    for (size_t k = 0; k < _segmentCount; ++k) {
      Vec3 random;
      random.x = randomSigned();
      random.y = randomSigned();
      random.z = randomSigned();
      Vec3 push;
      // Crossing the end with a random vector gives a direction perpendicular to the beam, so each
      // point is pushed sideways rather than along it.
      Vec3::cross(end, random, &push);
      push.normalize();
      // Points sit evenly between origin and end; with 2 segments they lie at 1/3 and 2/3 of the
      // way.
      const float along = static_cast<float>(k + 1) / static_cast<float>(_segmentCount + 1);
      // The sideways push is the deviation scaled per axis by the renderer scale.
      data->target[k] = end * along + Vec3(_rendererScale.x * _deviation * push.x,
                                           _rendererScale.y * _deviation * push.y,
                                           _rendererScale.z * _deviation * push.z);
    }
    data->timeToNextUpdate += _updateInterval;
  }
  for (size_t k = 0; k < _segmentCount; ++k) {
    if (_jump) {
      data->current[k] = data->target[k];
    } else {
      // Without jump, each point closes deltaTime of its remaining gap per frame: at deltaTime
      // 0.016 it covers 1.6%, and at 1 or more it reaches or passes the target.
      data->current[k] += (data->target[k] - data->current[k]) * deltaTime;
    }
  }
}

// Draws nothing when invisible, when the system is not scripted, when its pool is empty or when
// unprepared.
void PSBeamRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
  auto* scripted = dynamic_cast<PSParticleSystem3D*>(system);
  if (!_isVisible || scripted == nullptr || scripted->getParticlePool().empty() || _chain == nullptr) return;
  const Vec3 origin = scripted->getDerivedPosition();
  const size_t elements = _chain->getMaxElements();
  for (Particle3D* p = scripted->getParticlePool().getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p)) {
    auto* particle = static_cast<PSParticle3D*>(p);
    auto* data = static_cast<PSParticle3DBeamVisualData*>(particle->visualData);
    if (data == nullptr) continue;
    // The spline runs from the system origin (zero here) through the current points to the
    // particle, all relative to the system.
    _spline.clear();
    _spline.addPoint(Vec3(0.0f, 0.0f, 0.0f));
    for (size_t k = 0; k < _segmentCount; ++k) _spline.addPoint(data->current[k]);
    _spline.addPoint(particle->position - origin);
    // Element j samples the spline at j / elements, so parameter 1 is never reached: with 10
    // elements they run 0, 0.1, … 0.9.
    for (size_t j = 0; j < elements; ++j) {
      // Taken from the chain so the texture coordinate and width set at preparation carry over
      // unless replaced below.
      PSBillboardChain::ChainElement element = _chain->getElement(data->chainIndex, j);
      if (particle->ownDimensions) element.width = _rendererScale.x * particle->width;
      // Particle programs draw in world space (the transform is not
      // applied), so the curve, relative to the system, is placed there.
      element.position = origin + _spline.interpolate(static_cast<float>(j) / static_cast<float>(elements));
      element.colour = particle->color;
      _chain->setElement(data->chainIndex, j, element);
    }
  }
  // One draw covers every chain.
  _chain->render(renderer, transform, system);
}

}  // namespace kite
