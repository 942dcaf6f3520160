// What a loaded particle system builds before its load closes: the pools
// of its techniques, the clones they carry with all they copy, the models
// of its renderers and the buffers of those that fill them, so that its
// first update and draw build nothing.
#include <optional>
#include <vector>

#include "base/LoadAllowance.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3DEntityRender.h"
#include "particle3d/script/PSParticle3DModelRender.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

namespace ps_particle_system_in_load {

// `system` and its technique descendants, parents first.
void collectTree(PSParticleSystem3D* system, std::vector<PSParticleSystem3D*>& tree) {
  tree.push_back(system);
  for (Node* child : system->getChildren()) {
    if (auto* technique = dynamic_cast<PSParticleSystem3D*>(child)) collectTree(technique, tree);
  }
}

}  // namespace ps_particle_system_in_load

void PSParticleSystem3D::prepareInLoad() {
  if (_loadState != LoadState::AWAITING) return;
  // The tree is built whole, from its top: the models of all its
  // renderers are checked together.
  PSParticleSystem3D* top = budgetHolder();
  std::optional<LoadAllowance::Scope> scope;
  if (!top->_scriptFile.empty()) scope.emplace(top->_scriptFile);
  std::vector<PSParticleSystem3D*> tree;
  ps_particle_system_in_load::collectTree(top, tree);
  top->setTreeLoadState(LoadState::PREPARED);
  // A technique learns its system when that starts it, after the load; the
  // emitters find the techniques they emit through it.
  for (PSParticleSystem3D* node : tree) {
    if (auto* parent = dynamic_cast<PSParticleSystem3D*>(node->getParent())) node->_parentParticleSystem = parent;
  }
  for (PSParticleSystem3D* node : tree) {
    for (PSEmitter* emitter : node->_emitters) emitter->prepare();
  }
  std::vector<PSRender*> renders;
  for (PSParticleSystem3D* node : tree) {
    // An emitted technique is built only as the clones that carry it.
    if (node->_isMarkedForEmission) continue;
    if (!node->_poolsCreated) {
      node->_poolsCreated = true;
      if (!node->buildPools()) break;
    }
    node->collectRenders(renders);
  }
  // Model renderers load their models now, and renderers that fill
  // buffers build them; the others draw what they build at each start.
  std::vector<PSParticle3DModelRender*> models;
  std::vector<PSParticle3DEntityRender*> entities;
  for (PSRender* render : renders) {
    if (LoadAllowance::refused()) break;
    if (auto* model = dynamic_cast<PSParticle3DModelRender*>(render)) {
      models.push_back(model);
    } else if (auto* entity = dynamic_cast<PSParticle3DEntityRender*>(render)) {
      entities.push_back(entity);
    } else {
      render->drawWhatStartBuilds();
    }
  }
  if (!LoadAllowance::refused()) PSParticle3DEntityRender::buildInLoad(entities);
  if (!LoadAllowance::refused()) PSParticle3DModelRender::loadInLoad(models);
  if (LoadAllowance::refused()) top->setTreeLoadState(LoadState::REFUSED);
}

void PSParticleSystem3D::setTreeLoadState(LoadState state) {
  _loadState = state;
  for (Node* child : getChildren()) {
    if (auto* technique = dynamic_cast<PSParticleSystem3D*>(child)) technique->setTreeLoadState(state);
  }
  forEachPooled(_emittedSystemPools,
                [state](Ref* carried) { static_cast<PSParticleSystem3D*>(carried)->setTreeLoadState(state); });
}

void PSParticleSystem3D::collectRenders(std::vector<PSRender*>& renders) const {
  if (auto* render = dynamic_cast<PSRender*>(_render)) renders.push_back(render);
  forEachPooled(_emittedSystemPools, [&renders](Ref* carried) {
    static_cast<const PSParticleSystem3D*>(carried)->collectRenders(renders);
  });
}

}  // namespace kite
