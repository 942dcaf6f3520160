// Feeds arbitrary bytes to the road of a particle script: lexer, parser and
// a compiler of its own per input, the translators into a new system node,
// then a start, a few frame steps and draws on a GL context made once.
//
// A material with a texture is loaded once, so a technique naming it
// ("material fuzz_material") gets a textured renderer with the material's
// depth and blend settings; the script path puts its texture folder at
// corpus/particle_system/textures/.
//
// Quotas come from the script and decide how many particles are built; a
// system asking for more than the budget below is translated but not run.
// So is one whose force fields ask for too many noise octaves per frame
// (six samples of up to 65,535 octaves for every particle).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptFuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "math/Mat4.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSForceFieldAffector.h"
#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSTranslateManager.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/GLFunctions.h"
#include "renderer/Renderer.h"

namespace particle_system_fuzz {

constexpr uint64_t kParticleBudget = 20000;
constexpr uint64_t kOctaveBudget = 200000;

// Particles the first preparations of the system and its techniques would
// build: each technique's own quota, its emitted-emitter quota per emitter
// emitting emitters, and per emitter emitting a sibling technique that many
// clones of it, each with its own pools. A technique already being cloned
// further out gets no pool there, as in the system itself.
uint64_t particlesAsked(kite::PSParticleSystem3D* technique, std::vector<kite::PSParticleSystem3D*>& chain) {
  uint64_t asked = technique->getParticleQuota();
  kite::PSParticleSystem3D* parent = technique->getParentParticleSystem();
  for (kite::PSEmitter* emitter : technique->getEmitters()) {
    if (emitter->getEmitsType() == kite::PSEmitter::EMITS_EMITTER_PARTICLE &&
        technique->getEmitter(emitter->getEmitsName()) != nullptr) {
      asked += technique->getEmittedEmitterQuota();
    } else if (emitter->getEmitsType() == kite::PSEmitter::EMITS_TECHNIQUE_PARTICLE && parent != nullptr) {
      for (kite::Node* child : parent->getChildren()) {
        auto* target = dynamic_cast<kite::PSParticleSystem3D*>(child);
        if (target == nullptr || target->getName() != emitter->getEmitsName()) continue;
        if (std::find(chain.begin(), chain.end(), target) == chain.end()) {
          chain.push_back(target);
          asked += uint64_t(technique->getEmittedSystemQuota()) * particlesAsked(target, chain);
          chain.pop_back();
        }
        break;
      }
    }
    if (asked > kParticleBudget) return asked;
  }
  return asked;
}

uint64_t particlesAsked(kite::PSParticleSystem3D* system) {
  uint64_t asked = system->getParticleQuota();
  std::vector<kite::PSParticleSystem3D*> chain;
  for (kite::Node* child : system->getChildren()) {
    auto* technique = dynamic_cast<kite::PSParticleSystem3D*>(child);
    if (technique == nullptr) continue;
    // Techniques learn their parent when the system starts.
    technique->setParentParticleSystem(system);
    // Its pools, then the techniques nested in it.
    asked += particlesAsked(technique, chain) + particlesAsked(technique) - technique->getParticleQuota();
  }
  return asked;
}

// The most octaves any force field of the tree asks for.
uint64_t mostOctaves(kite::PSParticleSystem3D* system) {
  uint64_t most = 0;
  for (kite::Particle3DAffector* affector : system->getAffectors()) {
    if (auto* field = dynamic_cast<kite::PSForceFieldAffector*>(affector))
      most = std::max<uint64_t>(most, field->getOctaves());
  }
  for (kite::Node* child : system->getChildren()) {
    if (auto* technique = dynamic_cast<kite::PSParticleSystem3D*>(child)) most = std::max(most, mostOctaves(technique));
  }
  return most;
}

void drawTree(kite::PSParticleSystem3D* system, kite::Renderer* renderer) {
  system->draw(renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_RENDER_AS_3D);
  for (kite::Node* child : system->getChildren()) {
    if (auto* technique = dynamic_cast<kite::PSParticleSystem3D*>(child)) drawTree(technique, renderer);
  }
}

// Stands in for emitters: a few live particles in every prepared technique,
// so the renderers have something to draw.
void placeParticles(kite::PSParticleSystem3D* system) {
  if (system->isPrepared()) {
    for (int i = 0; i < 3; ++i) {
      auto* particle = static_cast<kite::PSParticle3D*>(system->getParticlePool().activateFirstFree());
      if (particle == nullptr) break;
      particle->position = kite::Vec3(10.0f * i, 5.0f, -5.0f * i);
      particle->width = particle->height = particle->depth = 4.0f + i;
      particle->zRotation = 0.5f * i;
      particle->timeToLive = 0.1f * i;
    }
  }
  for (kite::Node* child : system->getChildren()) {
    if (auto* technique = dynamic_cast<kite::PSParticleSystem3D*>(child)) placeParticles(technique);
  }
}

size_t techniqueCount(kite::PSParticleSystem3D* system) {
  size_t count = 0;
  for (kite::Node* child : system->getChildren())
    if (dynamic_cast<kite::PSParticleSystem3D*>(child) != nullptr) ++count;
  return count;
}

void updateTree(kite::PSParticleSystem3D* system, float delta) {
  system->update(delta);
  // A copy: a technique's first update may add a node beside it (the
  // ribbon-trail renderer's holder).
  const std::vector<kite::Node*> children(system->getChildren().begin(), system->getChildren().end());
  for (kite::Node* child : children) {
    if (auto* technique = dynamic_cast<kite::PSParticleSystem3D*>(child)) updateTree(technique, delta);
  }
}

}  // namespace particle_system_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  kite::GLViewImpl* view = kite::GLViewImpl::create("particle-system-fuzz");
  if (view == nullptr) abort();
  kite::Director::getInstance()->setOpenGLView(view);
  auto* material = new kite::PSMaterial();
  material->name = "fuzz_material";
  material->textureFile = "spark.png";
  material->depthWrite = false;
  material->blendFunc = kite::BlendFunc::ADDITIVE;
  kite::PSMaterialCache::getInstance()->addMaterial(material);
  material->release();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace particle_system_fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = std::string(KITE_FUZZ_CORPUS_DIR) + "/particle_system/scripts/fuzz.pu";

  kite::PSScriptCompiler compiler;
  if (!script_fuzz_support::compileBytes(compiler, text, path)) return 0;
  bool first = true;
  const kite::PSAbstractNodeList* nodes = compiler.compile(path, first);

  kite::PSParticleSystem3D* system = kite::PSParticleSystem3D::create();
  system->retain();
  kite::PSTranslateManager::getInstance()->translateParticleSystem(system, nodes);
  const uint64_t asked = particlesAsked(system);
  if (asked <= kParticleBudget && asked * mostOctaves(system) <= kOctaveBudget) {
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    system->startParticleSystem();
    for (int frame = 0; frame < 4; ++frame) {
      updateTree(system, 0.05f);
      if (frame == 0) placeParticles(system);
      drawTree(system, renderer);
      renderer->render();
    }
    // A running system clones into one of the same shape (plain nodes
    // beside the techniques, such as a ribbon trail's holder, are not
    // copied).
    kite::PSParticleSystem3D* copy = system->clone();
    if (copy == nullptr || techniqueCount(copy) != techniqueCount(system)) __builtin_trap();
    system->stopParticleSystem();
    updateTree(system, 0.05f);
  }
  system->release();
  // Nothing is ever shown: let the driver finish, so it frees what the
  // deleted buffers held instead of piling it up over a run.
  kite::gl.Finish();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
