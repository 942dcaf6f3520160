#include "particle3d/script/PSRibbonTrailRender.h"

#include <cstdlib>
#include <new>

#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "base/Scheduler.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRibbonTrail.h"
#include "particle3d/script/PSRibbonTrailVisualData.h"

namespace kite {

PSRibbonTrailRender* PSRibbonTrailRender::create(const std::string& textureFile) {
  auto* render = new (std::nothrow) PSRibbonTrailRender();
  if (render == nullptr) return nullptr;
  render->_textureFile = textureFile;
  render->autorelease();
  return render;
}

PSRibbonTrailRender::~PSRibbonTrailRender() {
  // Only while prepared: a system that went first has unprepared it.
  if (_trail != nullptr) unprepareRender();
  if (_childNode != nullptr) dropHolderNode();
}

void PSRibbonTrailRender::dropHolderNode() {
  // The renderer may stop or go while its parent walks the child list that
  // holds the holder (a restart walks the techniques, a removal erases one),
  // so the holder leaves that list once the frame's update has ended.
  Node* holder = _childNode;
  _childNode = nullptr;
  // Out already (its parent is going): nothing to wait for.
  if (holder->getParent() == nullptr) {
    holder->release();
    return;
  }
  Director::getInstance()->getScheduler()->performFunctionInMainThread([holder] {
    holder->removeFromParent();
    holder->release();
  });
}

PSRender* PSRibbonTrailRender::clone() {
  PSRibbonTrailRender* copy = create(_textureFile);
  if (copy == nullptr) return nullptr;
  PSRender::copyAttributesTo(copy);
  copy->_useVertexColours = _useVertexColours;
  copy->_maxElements = _maxElements;
  copy->setTrailLength(_trailLength);
  copy->setTrailWidth(_trailWidth);
  copy->_randomInitialColour = _randomInitialColour;
  copy->_initialColour = _initialColour;
  copy->_colourChange = _colourChange;
  return copy;
}

void PSRibbonTrailRender::setTrailLength(float length) {
  _trailLength = length;
  _trailLengthSet = true;
}

void PSRibbonTrailRender::setTrailWidth(float width) {
  _trailWidth = width;
  _trailWidthSet = true;
}

uint64_t PSRibbonTrailRender::quadsPerParticle() const { return PSBillboardChain::quadsPerChain(_maxElements); }

bool PSRibbonTrailRender::drawWhatStartBuilds() {
  PSParticleSystem3D* system = scriptSystem();
  if (system == nullptr) return !LoadAllowance::refused();
  // A node and a visual record per chain, with the chains' storage.
  const size_t chains = PSBillboardChain::fittingChainCount(system->getParticleQuota(), _maxElements);
  return LoadAllowance::drawRendered(LoadAllowance::Kind::NODES, chains + 1) &&
         LoadAllowance::drawRendered(LoadAllowance::Kind::BUFFER_BYTES,
                                     PSBillboardChain::storageBytes(chains, _maxElements) +
                                         chains * sizeof(PSRibbonTrailVisualData));
}

void PSRibbonTrailRender::prepareRender() {
  PSParticleSystem3D* system = scriptSystem();
  if (system == nullptr || _trail != nullptr) return;
  system->addListener(this);
  _quota = system->getParticleQuota();
  if (_childNode == nullptr && system->getParent() != nullptr) {
    _childNode = Node::create();
    _childNode->retain();
    system->getParent()->addChild(_childNode);
  }
  if (_childNode == nullptr) return;

  _trail = new PSRibbonTrail("", _textureFile, 20, 1, true, true);
  _trail->setChainCount(_quota);
  _trail->setMaxElements(_maxElements);
  _trail->setTrailLength(_rendererScale.y * (_trailLengthSet ? _trailLength : system->getDefaultHeight()));
  _trail->setUseVertexColours(_useVertexColours);

  // Chains beyond what 16-bit indices reach are not made; their particles
  // get no trail.
  const size_t chains = _trail->getChainCount();
  const float width = _rendererScale.x * (_trailWidthSet ? _trailWidth : system->getDefaultWidth());
  _allVisualData.reserve(chains);
  _freeVisualData.reserve(chains);
  for (size_t i = 0; i < chains; ++i) {
    Node* node = Node::create();
    _childNode->addChild(node);
    auto* data = new PSRibbonTrailVisualData(node, _trail, i);
    _allVisualData.push_back(data);
    _freeVisualData.push_back(data);
    if (_randomInitialColour) {
      const float r = static_cast<float>(std::rand()) * 4.656613e-10f;
      const float g = static_cast<float>(std::rand()) * 4.656613e-10f;
      const float b = static_cast<float>(std::rand()) * 4.656613e-10f;
      _trail->setInitialColour(i, r, g, b, 1.0f);
    } else {
      _trail->setInitialColour(i, _initialColour);
    }
    _trail->setColourChange(i, _colourChange);
    _trail->setInitialWidth(i, width);
  }
  _trail->setRelativeNode(_childNode);
  _trail->setDepthTest(_depthTest);
  _trail->setDepthWrite(_depthWrite);
}

void PSRibbonTrailRender::unprepareRender() {
  if (_trail == nullptr || _childNode == nullptr) return;
  PSParticleSystem3D* system = scriptSystem();
  if (system == nullptr) return;
  system->removeListener(this);
  // Retired particles keep their pointers otherwise, and tracking after
  // the next start would touch freed objects.
  forgetVisualData(system);
  _trail->setRelativeNode(nullptr);
  delete _trail;
  _trail = nullptr;
  for (PSRibbonTrailVisualData* data : _allVisualData) data->release();
  _allVisualData.clear();
  _freeVisualData.clear();
  _childNode->removeAllChildren();
  dropHolderNode();
}

void PSRibbonTrailRender::notifyRescaled(const Vec3& scale) {
  PSRender::notifyRescaled(scale);
  if (_trail == nullptr) return;
  _trail->setTrailLength(scale.y * _trailLength);
  for (size_t c = 0; c < _trail->getChainCount(); ++c) _trail->setInitialWidth(c, scale.x * _trailWidth);
}

void PSRibbonTrailRender::updateForParticle(PSParticle3D* /*particle*/, float deltaTime, bool firstParticle) {
  // Once per frame: the trail steps every followed node itself.
  if (_trail != nullptr && firstParticle) _trail->update(deltaTime);
}

void PSRibbonTrailRender::particleExpired(PSParticleSystem3D* /*system*/, PSParticle3D* particle) {
  // The object stays with the particle; a later emission attaches it again.
  if (particle->visualData != nullptr) static_cast<PSRibbonTrailVisualData*>(particle->visualData)->setVisible(false);
}

bool PSRibbonTrailRender::track(const ParticlePool& pool) {
  if (pool.empty()) return false;
  for (Particle3D* p = pool.getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p)) {
    auto* particle = static_cast<PSParticle3D*>(p);
    if (particle->visualData == nullptr) {
      if (_freeVisualData.empty()) continue;
      particle->visualData = _freeVisualData.back();
      _freeVisualData.pop_back();
    }
    auto* data = static_cast<PSRibbonTrailVisualData*>(particle->visualData);
    data->node->setPosition3D(particle->position);
    data->setVisible(true);
    // The particle's own width goes to the chain that follows its node.
    if (particle->particleType == PSParticle3D::PT_VISUAL && particle->ownDimensions) {
      const size_t chain = _trail->getChainIndexOfNode(data->node);
      if (chain != PSRibbonTrail::EMPTY) _trail->setInitialWidth(chain, particle->width);
    }
  }
  return true;
}

void PSRibbonTrailRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
  auto* scripted = dynamic_cast<PSParticleSystem3D*>(system);
  if (!_isVisible || _trail == nullptr || scripted == nullptr) return;
  bool tracked = track(scripted->getParticlePool());
  for (const auto& entry : scripted->getEmittedEmitterPools()) tracked = track(entry.second) || tracked;
  for (const auto& entry : scripted->getEmittedSystemPools()) tracked = track(entry.second) || tracked;
  if (tracked) _trail->render(renderer, transform, system);
}

}  // namespace kite
