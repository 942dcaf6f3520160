/*
 * Builds and runs a scripted particle system as a tree of technique nodes. Initialisation loads
 * each material folder once per process, compiles the script inside a load scope, and translates
 * it into this node and its child techniques. It then charges the quotas to the load, or puts back
 * the node's own settings when the load refuses the script. Emitters, observers and behaviour
 * templates are retained in lists, while affectors, the render and the pools come from the base
 * system. Preparation builds the main pool and pools whose particles carry cloned emitters or
 * techniques, all charged to the top system's budget. Drawing renders this system's particles and
 * then each carried system.
 */
#include "particle3d/script/PSParticleSystem3D.h"

#include <algorithm>
#include <new>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "math/Mat4.h"
#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSAffectorManager.h"
#include "particle3d/script/PSBehaviour.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSEmitterManager.h"
#include "particle3d/script/PSListener.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSObserver.h"
#include "particle3d/script/PSObserverManager.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DModelRender.h"
#include "particle3d/script/PSRender.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSScriptTranslator.h"
#include "particle3d/script/PSSlaveEmitter.h"
#include "particle3d/script/PSTranslateManager.h"
#include "platform/FileUtils.h"

namespace kite {

namespace ps_particle_system {

// Material folders loaded so far, for the whole process.
std::vector<std::string>& loadedMaterialFolders() {
  // Shared by every system in the process. A folder leaves the list only when the load that read
  // it is refused.
  static std::vector<std::string> folders;
  return folders;
}

// Retains and appends `component` unless null or present; true when added.
template <typename Component>
bool addOnce(std::vector<Component*>& list, Component* component) {
  // A component already in the list is not retained again, so each entry holds exactly one retain.
  // Callers link the component to this system only when this returns true.
  if (component == nullptr) return false;
  if (std::find(list.begin(), list.end(), component) != list.end()) return false;
  component->retain();
  list.push_back(component);
  return true;
}

template <typename Component>
void releaseAll(std::vector<Component*>& list) {
  // Releases every component once and leaves the list empty.
  for (Component* component : list) component->release();
  list.clear();
}

template <typename Component>
Component* findByName(const std::vector<Component*>& list, const std::string& name) {
  // With duplicate names, the first match is returned.
  for (Component* component : list)
    if (component->getName() == name) return component;
  return nullptr;
}

}  // namespace ps_particle_system

PSParticleSystem3D* PSParticleSystem3D::create() {
  auto* system = new (std::nothrow) PSParticleSystem3D();
  if (system != nullptr) system->autorelease();
  return system;
}

PSParticleSystem3D::PSParticleSystem3D() {
  // The default quota is 500 particles.
  _particleQuota = 500;
  // Made by a load: built when that load prepares it.
  if (LoadAllowance::active()) _loadState = LoadState::AWAITING;
}

PSParticleSystem3D::~PSParticleSystem3D() {
  // Those holding a weak link see it expired from here on.
  _weakSelf.reset();
  // Listeners are told before anything is torn down. unprepare still walks the particles in the
  // pools, so the pools are destroyed only after it, and then the component lists are released.
  dropListeners();
  stopParticleSystem();
  unprepare();
  destroyPools();
  ps_particle_system::releaseAll(_emitters);
  ps_particle_system::releaseAll(_observers);
  ps_particle_system::releaseAll(_behaviourTemplates);
}

// The "materials" folder next to the script's folder. Example: "/a/b/c/x.pu" gives
// "/a/b/materials". A path with fewer than two slashes, such as "c/x.pu", gives the bare
// "materials".
std::string PSParticleSystem3D::materialFolderFor(const std::string& fullPath) {
  const std::string bare = "materials";
  const size_t lastSlash = fullPath.rfind('/');
  if (lastSlash == std::string::npos) return bare;
  const std::string folder = fullPath.substr(0, lastSlash);
  const size_t folderSlash = folder.rfind('/');
  if (folderSlash == std::string::npos) return bare;
  return folder.substr(0, folderSlash + 1) + bare;
}

bool PSParticleSystem3D::initWithFilePath(const std::string& filePath) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
  const std::string materialFolder = materialFolderFor(fullPath);
  // The canonical form is the key, so one folder spelled two ways is loaded once.
  const std::string folderKey = FileUtils::canonicalPath(materialFolder);
  std::vector<std::string>& loaded = ps_particle_system::loadedMaterialFolders();
  if (std::find(loaded.begin(), loaded.end(), folderKey) == loaded.end()) {
    PSMaterialCache::getInstance()->loadMaterialsFromSearchPath(materialFolder);
    loaded.push_back(folderKey);
    // A refused load forgets the folder with the materials it read there.
    LoadAllowance::whenRefused([folderKey]() {
      std::vector<std::string>& folders = ps_particle_system::loadedMaterialFolders();
      folders.erase(std::remove(folders.begin(), folders.end(), folderKey), folders.end());
    });
  }
  return initSystem(fullPath);
}

bool PSParticleSystem3D::initSystem(const std::string& fullPath) {
  // Affectors and particle quotas are drawn from the load the script is
  // part of (a layout naming it, or the script alone).
  LoadAllowance::Scope scope(fullPath);
  bool isFirstCompile = false;
  // Nothing compiled, or an empty node list, fails before anything on the system changes.
  const PSAbstractNodeList* nodes = PSScriptCompiler::getInstance()->compile(fullPath, isFirstCompile);
  if (nodes == nullptr || nodes->empty()) return false;
  // What the system object sets, put back when the script is refused.
  const std::string name = getName();
  const Vec3 scale(getScaleX(), getScaleY(), getScaleZ());
  const float scaleVelocity = _scaleVelocity;
  const bool keepLocal = _keepLocal;
  const LoadState loadState = _loadState;
  const std::string scriptFile = _scriptFile;
  // Built when the load prepares its nodes: now, when this script is the
  // top of the load, otherwise when the file naming it is loaded.
  _loadState = LoadState::AWAITING;
  _scriptFile = fullPath;
  PSTranslateManager::getInstance()->translateParticleSystem(this, nodes);
  // Success needs both the scope to be accepted and the quotas to fit the budget.
  if (scope.ok() && quotasFitBudget(fullPath)) {
    // A node made outside the load is not among those it prepares.
    if (scope.isTop()) prepareInLoad();
    // Success only when the load also prepares its nodes.
    if (scope.prepareNodes()) return true;
  }
  // The techniques the script made outlive their removal in the
  // autorelease pool: the load must not prepare them.
  setTreeLoadState(LoadState::REFUSED);
  // Removes the child techniques the script made.
  removeAllChildren();
  // When the scope is still accepted, the earlier load state returns; when the load itself was
  // refused, the system stays marked as refused.
  _loadState = scope.ok() ? loadState : LoadState::REFUSED;
  _scriptFile = scriptFile;
  setName(name);
  setScaleX(scale.x);
  setScaleY(scale.y);
  setScaleZ(scale.z);
  _scaleVelocity = scaleVelocity;
  _keepLocal = keepLocal;
  return false;
}

bool PSParticleSystem3D::quotasFitBudget(const std::string& fullPath) {
  // Sums this system's quota and that of its direct child techniques only. Quads saturate at
  // UINT64_MAX. Example: 500 slots drawn one quad each plus a child of 200 drawn six quads each
  // gives 700 particles and 1700 quads.
  uint64_t particles = _particleQuota;
  uint64_t quads = quadsForSlots(_particleQuota);
  for (Node* child : getChildren()) {
    auto* technique = dynamic_cast<PSParticleSystem3D*>(child);
    if (technique == nullptr) continue;
    particles += technique->_particleQuota;
    const uint64_t more = technique->quadsForSlots(technique->_particleQuota);
    quads = more > UINT64_MAX - quads ? UINT64_MAX : quads + more;
  }
  // Refuses the load the script is part of, as any budget does.
  if (particles > kMaxParticles) {
    return LoadAllowance::refuseFor(fullPath, "asks for " + std::to_string(particles) +
                                                  " particles, past the budget of " + std::to_string(kMaxParticles) +
                                                  " particles of a system");
  }
  // Other systems and 2D particles of the same load share the allowance.
  if (!drawParticleQuads(particles, quads, fullPath)) return false;
  // Marks this system and its techniques as already charged, so buildPools does not charge their
  // main pools again.
  _quotaDrawn = true;
  for (Node* child : getChildren()) {
    if (auto* technique = dynamic_cast<PSParticleSystem3D*>(child)) technique->_quotaDrawn = true;
  }
  return true;
}

// A missing render, or one reporting fewer than one quad per particle, counts one quad per slot.
// The product saturates instead of wrapping: 500 slots at 6 quads each gives 3000.
uint64_t PSParticleSystem3D::quadsForSlots(uint64_t slots) const {
  const PSRender* render = getPSRender();
  const uint64_t each = render == nullptr ? 1 : std::max<uint64_t>(1, render->quadsPerParticle());
  return slots != 0 && each > UINT64_MAX / slots ? UINT64_MAX : slots * each;
}

bool PSParticleSystem3D::drawParticleQuads(uint64_t slots, uint64_t quads, const std::string& script) {
  using Kind = LoadAllowance::Kind;
  const uint64_t left = LoadAllowance::remaining(Kind::PARTICLES);
  // The refusal message explaining quads is used only when the render draws more than one quad per
  // particle and the total is past what is left. Every other case goes to drawRendered.
  if (quads > slots && quads > left) {
    return LoadAllowance::refuseFor(
        script, "asks for " + std::to_string(slots) + " particles drawn as " + std::to_string(quads) +
                    " quads a frame (a box or sphere particle counts as its quads), past the " +
                    std::to_string(left) + " left of the load's budget of " +
                    std::to_string(LoadAllowance::budget(Kind::PARTICLES)) + " particles");
  }
  return LoadAllowance::drawRendered(Kind::PARTICLES, quads, script);
}

PSRender* PSParticleSystem3D::getPSRender() const { return static_cast<PSRender*>(_render); }

// `index` must be below `_affectors.size()`; it is not checked.
PSAffector* PSParticleSystem3D::affectorAt(size_t index) const { return static_cast<PSAffector*>(_affectors[index]); }

void PSParticleSystem3D::addEmitter(PSEmitter* emitter) {
  // The emitter is linked to this system only when it is newly added.
  if (ps_particle_system::addOnce(_emitters, emitter)) emitter->setParticleSystem3D(this);
}

void PSParticleSystem3D::addAffector(PSAffector* affector) { ParticleSystem3D::addAffector(affector); }

void PSParticleSystem3D::addObserver(PSObserver* observer) {
  if (ps_particle_system::addOnce(_observers, observer)) observer->setParticleSystem(this);
}

void PSParticleSystem3D::addBehaviourTemplate(PSBehaviour* behaviour) {
  if (ps_particle_system::addOnce(_behaviourTemplates, behaviour)) behaviour->setParticleSystem(this);
}

PSEmitter* PSParticleSystem3D::getEmitter(const std::string& name) const {
  return ps_particle_system::findByName(_emitters, name);
}

PSAffector* PSParticleSystem3D::getAffector(const std::string& name) const {
  for (size_t i = 0; i < _affectors.size(); ++i)
    if (affectorAt(i)->getName() == name) return affectorAt(i);
  return nullptr;
}

PSObserver* PSParticleSystem3D::getObserver(const std::string& name) const {
  return ps_particle_system::findByName(_observers, name);
}

void PSParticleSystem3D::addListener(PSListener* listener) {
  // Listeners are not retained; adding one twice keeps a single entry.
  if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void PSParticleSystem3D::removeListener(PSListener* listener) {
  auto found = std::find(_listeners.begin(), _listeners.end(), listener);
  if (found != _listeners.end()) _listeners.erase(found);
}

void PSParticleSystem3D::dropListeners() {
  // Swapping first means a listener that adds or removes listeners from its callback does not
  // change the list being walked.
  std::vector<PSListener*> dropped;
  dropped.swap(_listeners);
  for (PSListener* listener : dropped) listener->listenerDropped(this);
}

Vec3 PSParticleSystem3D::getDerivedPosition() const {
  // A system marked for emission reports its own local position, rotation and scale. Any other
  // reports those of its world transform.
  if (_isMarkedForEmission) return getPosition3D();
  Vec3 translation;
  getNodeToWorldTransform().getTranslation(&translation);
  return translation;
}

Quaternion PSParticleSystem3D::getDerivedOrientation() const {
  if (_isMarkedForEmission) return getRotationQuat();
  Quaternion rotation;
  getNodeToWorldTransform().getRotation(&rotation);
  return rotation;
}

Vec3 PSParticleSystem3D::getDerivedScale() const {
  if (_isMarkedForEmission) return Vec3(getScaleX(), getScaleY(), getScaleZ());
  Vec3 scale;
  getNodeToWorldTransform().getScale(&scale);
  return scale;
}

Ref* PSParticleSystem3D::carriedBy(const Particle3D* particle) {
  return static_cast<const PSParticle3D*>(particle)->emittedObject;
}

// Counts the live particles of every pool, including those carrying emitters or techniques, and
// adds, recursively, the particles alive in each carried system.
int PSParticleSystem3D::getAliveParticleCount() const {
  size_t count = _particlePool.getActiveParticleCount();
  for (const auto& entry : _emittedEmitterPools) count += entry.second.getActiveParticleCount();
  for (const auto& entry : _emittedSystemPools) count += entry.second.getActiveParticleCount();
  forEachCarried(_emittedSystemPools, [&count](Ref* carried) {
    count += static_cast<size_t>(static_cast<PSParticleSystem3D*>(carried)->getAliveParticleCount());
  });
  return static_cast<int>(count);
}

// Lifecycle.

void PSParticleSystem3D::notifyComponentsOfStart() {
  // Notifies in a fixed order: the render, then observers, emitters and affectors.
  // notifyComponentsOfStop uses the same order.
  if (_render != nullptr) _render->notifyStart();
  for (PSObserver* observer : _observers) observer->notifyStart();
  for (PSEmitter* emitter : _emitters) emitter->notifyStart();
  for (size_t i = 0; i < _affectors.size(); ++i) affectorAt(i)->notifyStart();
}

void PSParticleSystem3D::notifyComponentsOfStop() {
  if (_render != nullptr) _render->notifyStop();
  for (PSObserver* observer : _observers) observer->notifyStop();
  for (PSEmitter* emitter : _emitters) emitter->notifyStop();
  for (size_t i = 0; i < _affectors.size(); ++i) affectorAt(i)->notifyStop();
}

void PSParticleSystem3D::startParticleSystem() {
  // stopParticleSystem always leaves the state STOPPED, so the branch below runs on every call. A
  // running system is force-stopped and unprepared, then starts afresh.
  stopParticleSystem();
  if (_state != State::RUNNING) {
    forceStopParticleSystem();
    notifyComponentsOfStart();
    scheduleUpdate();
    _state = State::RUNNING;
  }
  for (Node* child : getChildren()) {
    auto* technique = dynamic_cast<PSParticleSystem3D*>(child);
    if (technique == nullptr) continue;
    // The parent link is set before the child starts, so the child's prepare can take the parent's
    // scale velocity.
    technique->_parentParticleSystem = this;
    technique->startParticleSystem();
  }
}

void PSParticleSystem3D::stopParticleSystem() {
  // Only the state changes here; components are notified and the update unscheduled in
  // forceStopParticleSystem.
  if (_state != State::STOPPED) _state = State::STOPPED;
  for (Node* child : getChildren()) {
    if (auto* technique = dynamic_cast<PSParticleSystem3D*>(child)) technique->stopParticleSystem();
  }
}

void PSParticleSystem3D::forceStopParticleSystem() {
  notifyComponentsOfStop();
  unscheduleUpdate();
  unprepare();
}

void PSParticleSystem3D::pauseParticleSystem() {
  // Only a running system pauses. Emitters and affectors are notified; the render and the
  // observers are not.
  if (_state == State::RUNNING) {
    for (PSEmitter* emitter : _emitters) emitter->notifyPause();
    for (size_t i = 0; i < _affectors.size(); ++i) affectorAt(i)->notifyPause();
    _state = State::PAUSED;
  }
  for (Node* child : getChildren()) {
    if (auto* technique = dynamic_cast<PSParticleSystem3D*>(child)) technique->pauseParticleSystem();
  }
}

void PSParticleSystem3D::resumeParticleSystem() {
  if (_state == State::PAUSED) {
    for (PSEmitter* emitter : _emitters) emitter->notifyResume();
    for (size_t i = 0; i < _affectors.size(); ++i) affectorAt(i)->notifyResume();
    _state = State::RUNNING;
  }
  for (Node* child : getChildren()) {
    if (auto* technique = dynamic_cast<PSParticleSystem3D*>(child)) technique->resumeParticleSystem();
  }
}

// Preparation and pools.

void PSParticleSystem3D::prepare() {
  // An inert system prepares nothing and sends no rescale.
  if (isInert()) return;
  if (!_prepared) {
    if (PSRender* render = getPSRender()) render->prepareRender();
    for (PSBehaviour* behaviour : _behaviourTemplates) behaviour->prepare();
    for (PSEmitter* emitter : _emitters) emitter->prepare();
    for (size_t i = 0; i < _affectors.size(); ++i) affectorAt(i)->prepare();
    // Pools are built once and survive unprepare; copyAttributesTo clears this flag so a copy
    // builds them again.
    if (!_poolsCreated) {
      buildPools();
      _poolsCreated = true;
    }
    _prepared = true;
    _timeElapsedSinceStart = 0.0f;
    _latestPosition = getDerivedPosition();
    if (_parentParticleSystem != nullptr) _scaleVelocity = _parentParticleSystem->_scaleVelocity;
  }
  // Sent on every prepare when the system has emitters, even one already prepared.
  if (!_emitters.empty()) notifyRescaled(getDerivedScale());
}

namespace ps_particle_system {

// The techniques whose clones are being built, outermost first. A clone
// prepares itself and may emit a technique in turn; one already on this
// chain (a technique emitting itself, directly or through others) gets an
// empty pool there, so building ends.
std::vector<const PSParticleSystem3D*>& techniquesBeingCloned() {
  static std::vector<const PSParticleSystem3D*> chain;
  return chain;
}

// The system whose budget the pools being built are charged to: the one
// whose technique started building.
PSParticleSystem3D*& holderInUse() {
  // Set only by the outermost buildPools and never cleared.
  static PSParticleSystem3D* holder = nullptr;
  return holder;
}

// Takes `count` from `left`, of a budget of `budget`. When it does not fit,
// a load refuses the script whole, with one line naming it and the budget;
// outside any load the pool is not built, with a line.
bool take(uint64_t& left, uint64_t count, uint64_t budget, const char* what, const std::string& technique,
          const std::string& script) {
  // `left` shrinks only when the whole count fits; a failure leaves it unchanged.
  if (count <= left) {
    left -= count;
    return true;
  }
  if (LoadAllowance::active()) {
    return LoadAllowance::refuseFor(script, "asks for " + std::to_string(count) + " " + what + " in technique \"" +
                                                technique + "\", past the " + std::to_string(left) +
                                                " left of its budget of " + std::to_string(budget) + " " + what);
  }
  log("PSParticleSystem3D: technique \"%s\" asks for %llu %s, over what its budget leaves (%llu); none built",
      technique.c_str(), static_cast<unsigned long long>(count), what, static_cast<unsigned long long>(left));
  return false;
}

}  // namespace ps_particle_system

bool PSParticleSystem3D::buildPools() {
  using Kind = LoadAllowance::Kind;
  using ps_particle_system::take;
  auto& chain = ps_particle_system::techniquesBeingCloned();
  // Clones being built draw on the budget of the technique that carries them.
  PSParticleSystem3D*& holder = ps_particle_system::holderInUse();
  // Only the outermost build picks the holder, the topmost system above this one. Clones built
  // inside it keep charging that same system.
  if (chain.empty()) holder = budgetHolder();
  PoolBudget& budget = holder->_poolBudget;
  // The holder's name is used when it has no script file.
  const std::string& script = holder->_scriptFile.empty() ? holder->getName() : holder->_scriptFile;
  // Inside a load a pool past its budget refuses the load; outside one it
  // is left out.
  const bool inLoad = LoadAllowance::active();
  for (PSEmitter* emitter : _emitters) {
    Ref* entity = emitter->getEmitsEntity();
    if (entity == nullptr) continue;
    if (emitter->getEmitsType() == PSEmitter::EMITS_TECHNIQUE_PARTICLE) {
      auto* target = static_cast<PSParticleSystem3D*>(entity);
      // The map entry is made before the chain check, so a technique already on the chain still
      // gets a pool, left empty.
      ParticlePool& pool = _emittedSystemPools[target->getName()];
      if (std::find(chain.begin(), chain.end(), target) != chain.end()) continue;
      // Inside a load, a quota past the budget fails the whole build; outside one, only this
      // emitter's pool is skipped.
      if (!take(budget.techniques, _emittedSystemQuota, kMaxEmittedTechniques, "emitted techniques", getName(),
                script)) {
        if (inLoad) return false;
        continue;
      }
      // The carrying particles and each clone, with all it copies and
      // builds, draw from the load like what the script made.
      if (!LoadAllowance::drawRendered(Kind::PARTICLES, _emittedSystemQuota)) return false;
      // On the chain while its clones are built, so any of them emitting it again stops there.
      chain.push_back(target);
      // Stops at the first refusal, including one raised while a clone was being prepared.
      for (uint32_t i = 0; i < _emittedSystemQuota && !LoadAllowance::refused(); ++i) {
        PSParticleSystem3D* carried = target->clone();
        if (carried == nullptr || LoadAllowance::refused()) break;
        auto* particle = new PSParticle3D();
        particle->particleType = PSParticle3D::PT_TECHNIQUE;
        particle->emittedObject = carried;
        // Each particle holds one retain on its clone; destroyCarryingPool releases it.
        carried->retain();
        particle->copyBehaviours(_behaviourTemplates);
        pool.addFree(particle);
        // The clone takes this system's load state, then builds its own pools. Its prepare runs
        // while `target` is on the chain and the holder is unchanged.
        carried->setTreeLoadState(_loadState);
        carried->prepare();
      }
      chain.pop_back();
      if (LoadAllowance::refused()) return false;
    } else if (emitter->getEmitsType() == PSEmitter::EMITS_EMITTER_PARTICLE) {
      auto* target = static_cast<PSEmitter*>(entity);
      ParticlePool& pool = _emittedEmitterPools[target->getName()];
      if (!take(budget.emitters, _emittedEmitterQuota, kMaxEmittedEmitters, "emitted emitters", getName(), script)) {
        if (inLoad) return false;
        continue;
      }
      if (!LoadAllowance::drawRendered(Kind::PARTICLES, _emittedEmitterQuota)) return false;
      for (uint32_t i = 0; i < _emittedEmitterQuota; ++i) {
        // Each emitter clone draws its values from the load before it is made; a refusal stops the
        // build.
        if (!LoadAllowance::draw(Kind::VALUES, PSScriptTranslator::kValuesPerObject)) return false;
        PSEmitter* carried = target->clone();
        if (carried == nullptr) break;
        auto* particle = new PSParticle3D();
        particle->particleType = PSParticle3D::PT_EMITTER;
        particle->emittedObject = carried;
        carried->retain();
        particle->copyBehaviours(_behaviourTemplates);
        pool.addFree(particle);
      }
    }
  }
  // A main quota past the budget builds no particles. That is a failure inside a load and a
  // success outside one.
  if (!take(budget.particles, _particleQuota, kMaxParticles, "particles", getName(), script)) return !inLoad;
  // Skipped when quotasFitBudget has already charged this system.
  if (!_quotaDrawn && !drawParticleQuads(_particleQuota, quadsForSlots(_particleQuota), script)) return false;
  PSParticle3D* particles = _particlePool.addFreeBlock<PSParticle3D>(_particleQuota);
  // Each particle gets its own copies of the behaviour templates.
  for (uint32_t i = 0; i < _particleQuota; ++i) particles[i].copyBehaviours(_behaviourTemplates);
  return true;
}

PSParticleSystem3D* PSParticleSystem3D::budgetHolder() {
  PSParticleSystem3D* holder = this;
  while (auto* above = dynamic_cast<PSParticleSystem3D*>(holder->getParent())) holder = above;
  return holder;
}

namespace ps_particle_system {

// Releases what each particle of the pool carries, then deletes them.
void destroyCarryingPool(ParticlePool& pool) {
  // Retiring first returns the active particles to the free list, so the walk below reaches every
  // particle of the pool.
  pool.retireAll();
  for (Particle3D* p = pool.getFirstFree(); p != nullptr; p = ParticlePool::getNextInList(p)) {
    auto* particle = static_cast<PSParticle3D*>(p);
    if (particle->emittedObject != nullptr) particle->emittedObject->release();
    particle->emittedObject = nullptr;
  }
  pool.destroyAll();
}

}  // namespace ps_particle_system

void PSParticleSystem3D::destroyPools() {
  // The main pool carries nothing to release.
  _particlePool.destroyAll();
  for (auto& entry : _emittedEmitterPools) ps_particle_system::destroyCarryingPool(entry.second);
  for (auto& entry : _emittedSystemPools) ps_particle_system::destroyCarryingPool(entry.second);
}

void PSParticleSystem3D::unprepare() {
  // Does nothing unless prepared, so calling it twice is harmless.
  if (!_prepared) return;
  if (PSRender* render = getPSRender()) render->unprepareRender();
  for (PSBehaviour* behaviour : _behaviourTemplates) behaviour->unprepare();
  // A slave is disabled by design but must still leave its master.
  for (PSEmitter* emitter : _emitters)
    if (emitter->isEnabled() || dynamic_cast<PSSlaveEmitter*>(emitter) != nullptr) emitter->unPrepare();
  // Only enabled affectors are unprepared.
  for (size_t i = 0; i < _affectors.size(); ++i)
    if (affectorAt(i)->isEnabled()) affectorAt(i)->unprepare();

  forEachCarried(_emittedEmitterPools, [](Ref* carried) { static_cast<PSEmitter*>(carried)->unPrepare(); });
  forEachCarried(_emittedSystemPools, [](Ref* carried) { static_cast<PSParticleSystem3D*>(carried)->unprepare(); });
  // Every pool is emptied of live particles and its iterator reset. The pools themselves are kept,
  // so the next prepare reuses them without building again.
  _particlePool.retireAll();
  _particlePool.resetIterator();
  for (auto* pools : {&_emittedEmitterPools, &_emittedSystemPools}) {
    for (auto& entry : *pools) {
      entry.second.retireAll();
      entry.second.resetIterator();
    }
  }
  _prepared = false;
}

void PSParticleSystem3D::notifyRescaled(const Vec3& scale) {
  // Passed to the render, emitters, affectors, observers, and everything carried by the pools.
  if (_render != nullptr) _render->notifyRescaled(scale);
  for (PSEmitter* emitter : _emitters) emitter->notifyRescaled(scale);
  for (size_t i = 0; i < _affectors.size(); ++i) affectorAt(i)->notifyRescaled(scale);
  for (PSObserver* observer : _observers) observer->notifyRescaled(scale);
  forEachCarried(_emittedEmitterPools,
                 [&scale](Ref* carried) { static_cast<PSEmitter*>(carried)->notifyRescaled(scale); });
  forEachCarried(_emittedSystemPools,
                 [&scale](Ref* carried) { static_cast<PSParticleSystem3D*>(carried)->notifyRescaled(scale); });
}

// Copies.

PSParticleSystem3D* PSParticleSystem3D::clone() {
  PSParticleSystem3D* copy = create();
  if (copy == nullptr) return nullptr;
  copyAttributesTo(copy);
  // Child techniques are cloned recursively and added to the copy; a child whose clone fails is
  // left out.
  for (Node* child : getChildren()) {
    auto* technique = dynamic_cast<PSParticleSystem3D*>(child);
    if (technique == nullptr) continue;
    if (PSParticleSystem3D* childCopy = technique->clone()) copy->addChild(childCopy);
  }
  return copy;
}

void PSParticleSystem3D::copyAttributesTo(PSParticleSystem3D* system) {
  if (system == nullptr || system == this) return;
  // The target's components, listeners and pools are cleared first, so nothing of its own survives
  // alongside the copies.
  ps_particle_system::releaseAll(system->_emitters);
  system->removeAllAffectors();
  ps_particle_system::releaseAll(system->_observers);
  ps_particle_system::releaseAll(system->_behaviourTemplates);
  system->dropListeners();
  system->destroyPools();
  // Its emptied pools are built again at its next preparation.
  system->_poolsCreated = false;

  system->setName(getName());
  system->_state = _state;
  system->_particleQuota = _particleQuota;
  system->_blendFunc = _blendFunc;
  system->_keepLocal = _keepLocal;
  system->_isEnabled = _isEnabled;
  // The copy gets its own clone of the render.
  if (PSRender* render = getPSRender()) system->setRender(render->clone());

  // Each copy is drawn as the translators draw what they make: a refused
  // one is not made.
  using Kind = LoadAllowance::Kind;
  constexpr uint64_t kValues = PSScriptTranslator::kValuesPerObject;
  for (size_t i = 0; i < _affectors.size(); ++i) {
    PSAffector* source = affectorAt(i);
    // A refused draw, or an affector type the manager cannot create, leaves that affector out
    // without failing the copy.
    if (!LoadAllowance::draw(Kind::AFFECTORS, 1)) continue;
    PSAffector* copy = PSAffectorManager::Instance()->createAffector(source->getAffectorType());
    if (copy == nullptr) continue;
    source->copyAttributesTo(copy);
    system->addAffector(copy);
  }
  for (PSEmitter* source : _emitters) {
    if (!LoadAllowance::draw(Kind::VALUES, kValues)) continue;
    PSEmitter* copy = PSEmitterManager::getInstance()->createEmitter(source->getEmitterType());
    if (copy == nullptr) continue;
    source->copyAttributesTo(copy);
    system->addEmitter(copy);
  }
  for (PSObserver* source : _observers) {
    // With its event handlers.
    if (!LoadAllowance::draw(Kind::VALUES, kValues * (1 + source->getEventHandlers().size()))) continue;
    PSObserver* copy = PSObserverManager::Instance()->createObserver(source->getObserverType());
    if (copy == nullptr) continue;
    source->copyAttributesTo(copy);
    system->addObserver(copy);
  }
  for (PSBehaviour* behaviour : _behaviourTemplates) {
    // A behaviour template is cloned only when its values are drawn.
    if (LoadAllowance::draw(Kind::VALUES, kValues)) system->addBehaviourTemplate(behaviour->clone());
  }

  system->_emittedEmitterQuota = _emittedEmitterQuota;
  system->_emittedSystemQuota = _emittedSystemQuota;
  system->_scaleVelocity = _scaleVelocity;
  system->_defaultWidth = _defaultWidth;
  system->_defaultHeight = _defaultHeight;
  system->_defaultDepth = _defaultDepth;
  system->_maxVelocity = _maxVelocity;
  system->_maxVelocitySet = _maxVelocitySet;
  system->_materialName = _materialName;
  system->_isMarkedForEmission = _isMarkedForEmission;
  // The parent pointer is copied as it is.
  system->_parentParticleSystem = _parentParticleSystem;
  // The copy is left unprepared, so its first prepare sets it up.
  system->_prepared = false;
}

// Drawing.

void PSParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Nothing is drawn when the system is inert or has no live particles, counting those of carried
  // systems.
  if (isInert() || getAliveParticleCount() <= 0) return;
  if (_render != nullptr) _render->render(renderer, transform, this);
  // Carried systems are drawn with the same transform and flags, after this system's own
  // particles.
  forEachCarried(_emittedSystemPools, [&](Ref* carried) {
    static_cast<PSParticleSystem3D*>(carried)->draw(renderer, transform, flags);
  });
}

}  // namespace kite
