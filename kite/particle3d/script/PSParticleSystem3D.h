#pragma once
// The node that plays a particle script: the top-level system node and, as
// its children, one node per technique. A technique owns emitters,
// affectors, observers, behaviour templates, one renderer and the pools of
// its particles; the system node carries the system-wide settings and
// passes start, stop, pause and resume down to its techniques.
//
// A technique can be emitted by another technique's emitter, and an emitter
// by another emitter: clones of them are built into pools once, at the
// first preparation, and carried by particles. After that, emission and
// expiry only move particles between lists; nothing is allocated per frame.
//
// A system that a load makes, or that loads a script, builds its pools,
// clones, renderer models and renderer buffers while that load is open
// (prepareInLoad), drawing from it, and nothing at its first update or
// draw. Until then, and for good when the load is refused, it is inert: it
// neither builds, steps nor draws.
//
// A script-driven node holds only script-driven components: its affectors
// are `PSAffector`s and its renderer, when set, a `PSRender`.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "particle3d/ParticleSystem3D.h"

namespace kite {

class PSAffector;
class PSBehaviour;
class PSEmitter;
class PSListener;
class PSObserver;
class PSParticle3D;
class PSParticle3DModelRender;
class PSRender;

class PSParticleSystem3D : public ParticleSystem3D {
 public:
  // Autoreleased, with the defaults; no script is loaded.
  static PSParticleSystem3D* create();

  PSParticleSystem3D();
  ~PSParticleSystem3D() override;

  // Loads the material scripts of the "materials" folder beside the
  // script's folder (once per process and folder), then `initSystem`.
  bool initWithFilePath(const std::string& filePath);
  // Compiles the script and translates it into this node and its technique
  // children; false, with the node left without techniques, when the script
  // yields nothing (a missing or empty file among others) or asks for more
  // particles than the budget.
  bool initSystem(const std::string& fullPath);
  // The material folder of a script: "materials" beside the script's
  // folder when the path names a folder inside another, otherwise the bare
  // "materials".
  static std::string materialFolderFor(const std::string& fullPath);

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void update(float delta) override;
  // Builds the whole tree this system stands in, from its top: the pools
  // of every technique that is not emitted, the clones they carry with all
  // they copy, and the models of every renderer among them, the models of
  // all checked together against the load before the bulk is loaded; the
  // lists and buffers of the renderers that fill them, likewise drawn
  // together before any is built.
  void prepareInLoad() override;
  // Waiting for its load to prepare it, or refused there: it builds, steps
  // and draws nothing.
  bool isInert() const { return _loadState == LoadState::AWAITING || _loadState == LoadState::REFUSED; }

  // Restarts: a running node withdraws its particles and begins afresh.
  void startParticleSystem() override;
  // Stops emitting; live particles go on until they expire.
  void stopParticleSystem() override;
  void pauseParticleSystem() override;
  void resumeParticleSystem() override;
  // Live particles of every pool, those of carried techniques included.
  int getAliveParticleCount() const override;

  // A new autoreleased node with this node's settings, components and
  // cloned technique children; its pools are built at its first use.
  virtual PSParticleSystem3D* clone();
  // Replaces the target's components and settings by copies of these and
  // empties its pools, which its next preparation builds again.
  virtual void copyAttributesTo(PSParticleSystem3D* system);

  // One full step whatever the state (emitted techniques are stepped this
  // way by the technique that carries them).
  void forceUpdate(float delta);
  // Notifies the components of the stop, stops the updates and withdraws
  // every particle; the state stays as it is.
  void forceStopParticleSystem();
  // Prepares the components and, the first time, builds the pools.
  void prepare();
  // Withdraws every particle and unprepares the components.
  void unprepare();
  void notifyRescaled(const Vec3& scale);
  // Emits `count` particles at once (nothing when the node is disabled).
  void forceEmission(PSEmitter* emitter, unsigned int count);

  // The per-frame steps of `forceUpdate`, in the order it runs them.
  void calculateRotationOffset();
  void emitParticles(float delta);
  void emitFromEmitter(PSEmitter* emitter, unsigned int count, float delta);
  void preUpdateComponents(float delta);
  void processAllPools(float delta);
  void postUpdateComponents(float delta);

  // Adds the node's movement since the previous step to the particle when
  // the node keeps its particles local; true when it did.
  bool makeParticleLocal(PSParticle3D* particle);
  // Turns a position about the rotation centre by the node's turn since
  // the previous step.
  void applyRotationOffset(Vec3& position) const;

  // World position, orientation and scale; an emitted technique's own.
  Vec3 getDerivedPosition() const;
  Quaternion getDerivedOrientation() const;
  Vec3 getDerivedScale() const;

  // Each ignores a component already held; otherwise the component gets
  // this node as its system and is retained.
  void addEmitter(PSEmitter* emitter);
  void addAffector(PSAffector* affector);
  void addObserver(PSObserver* observer);
  void addBehaviourTemplate(PSBehaviour* behaviour);
  // The first component of that name, or null.
  PSEmitter* getEmitter(const std::string& name) const;
  PSAffector* getAffector(const std::string& name) const;
  PSObserver* getObserver(const std::string& name) const;
  const std::vector<PSEmitter*>& getEmitters() const { return _emitters; }
  const std::vector<PSObserver*>& getObservers() const { return _observers; }
  const std::vector<PSBehaviour*>& getBehaviourTemplates() const { return _behaviourTemplates; }
  // A link that tells whether this node still exists without keeping it
  // alive: it expires when the node is destroyed.
  std::weak_ptr<PSParticleSystem3D> getWeakLink() const { return _weakSelf; }
  // Listeners are not retained.
  void addListener(PSListener* listener);
  void removeListener(PSListener* listener);

  // Budgets for what one system builds when its techniques are prepared:
  // the system node's own pool and those of every technique under it,
  // counting the pools of every technique they carry (each of those builds
  // its own, so quotas multiply down a chain). Inside a load, a script
  // whose techniques ask for more particles than the budget, a quota past
  // its budget, or a pool that would pass what is left of its system's
  // budget at preparation refuses the load whole, with one line naming the
  // script and the budget, however many pools ask. A system made in code
  // outside any load keeps its quota past a budget and leaves out a pool
  // past what is left, each with a line. The effects of the game ask for at
  // most 200 particles, 7 emitted emitters and 3 emitted techniques; the
  // benchmarks run 100,000 particles in one technique. The load's own
  // particles are drawn at the quads each slot's renderer draws.
  //
  // Particles of all pools, the system node's own (500 particles) among
  // them: a particle with its behaviours is a few hundred bytes, so this is
  // on the order of 100 MB.
  static constexpr uint32_t kMaxParticles = 250000;
  // Emitted emitters: each carries a clone of its emitter.
  static constexpr uint32_t kMaxEmittedEmitters = 10000;
  // Emitted techniques: each carries a whole technique with its own pools.
  static constexpr uint32_t kMaxEmittedTechniques = 1000;
  // What is left of those budgets.
  struct PoolBudget {
    uint64_t particles = kMaxParticles;
    uint64_t emitters = kMaxEmittedEmitters;
    uint64_t techniques = kMaxEmittedTechniques;
  };

  void setEmittedEmitterQuota(uint32_t quota) { _emittedEmitterQuota = quota; }
  uint32_t getEmittedEmitterQuota() const { return _emittedEmitterQuota; }
  void setEmittedSystemQuota(uint32_t quota) { _emittedSystemQuota = quota; }
  uint32_t getEmittedSystemQuota() const { return _emittedSystemQuota; }
  void setDefaultWidth(float width) { _defaultWidth = width; }
  float getDefaultWidth() const { return _defaultWidth; }
  void setDefaultHeight(float height) { _defaultHeight = height; }
  float getDefaultHeight() const { return _defaultHeight; }
  void setDefaultDepth(float depth) { _defaultDepth = depth; }
  float getDefaultDepth() const { return _defaultDepth; }
  void setMaxVelocity(float maxVelocity) {
    _maxVelocity = maxVelocity;
    _maxVelocitySet = true;
  }
  float getMaxVelocity() const { return _maxVelocity; }
  bool isMaxVelocitySet() const { return _maxVelocitySet; }
  void setScaleVelocity(float scaleVelocity) { _scaleVelocity = scaleVelocity; }
  float getScaleVelocity() const { return _scaleVelocity; }
  void setMaterialName(const std::string& name) { _materialName = name; }
  const std::string& getMaterialName() const { return _materialName; }
  void setMarkedForEmission(bool marked) { _isMarkedForEmission = marked; }
  bool isMarkedForEmission() const { return _isMarkedForEmission; }
  void setParentParticleSystem(PSParticleSystem3D* parent) { _parentParticleSystem = parent; }
  PSParticleSystem3D* getParentParticleSystem() const { return _parentParticleSystem; }
  bool isPrepared() const { return _prepared; }
  float getTimeElapsedSinceStart() const { return _timeElapsedSinceStart; }
  const Vec3& getLatestPositionDiff() const { return _latestPositionDiff; }
  const Quaternion& getRotationOffset() const { return _rotationOffset; }
  const Vec3& getRotationCentre() const { return _rotationCentre; }
  // The pool of the emitted techniques or emitters of that name (made empty
  // when there is none).
  ParticlePool& getEmittedSystemPool(const std::string& name) { return _emittedSystemPools[name]; }
  ParticlePool& getEmittedEmitterPool(const std::string& name) { return _emittedEmitterPools[name]; }
  const std::map<std::string, ParticlePool>& getEmittedSystemPools() const { return _emittedSystemPools; }
  const std::map<std::string, ParticlePool>& getEmittedEmitterPools() const { return _emittedEmitterPools; }

 private:
  // How this system builds its pools, clones and models.
  enum class LoadState : uint8_t {
    // Made outside any load: at its first preparation and draw.
    NONE,
    // Made in a load, or loading a script, not prepared there yet.
    AWAITING,
    // Built while its load was open.
    PREPARED,
    // Its load was refused.
    REFUSED,
  };

  PSRender* getPSRender() const;
  PSAffector* affectorAt(size_t index) const;
  // Sets the state of this node, its technique descendants and every
  // technique their pools carry.
  void setTreeLoadState(LoadState state);
  // The script renderers of this node and of every technique its pools
  // carry, down the chain.
  void collectRenders(std::vector<PSRender*>& renders) const;
  void notifyComponentsOfStart();
  void notifyComponentsOfStop();
  // False when the load refuses what they draw or a pool past its budget;
  // the pools stay partly built.
  bool buildPools();
  // The node whose budget this one's pools are charged to: the top of the
  // tree of particle nodes it stands in.
  PSParticleSystem3D* budgetHolder();
  // False, refusing the load with its line, when this node and its
  // techniques ask for more particles than the budget; otherwise drawn
  // from the load.
  bool quotasFitBudget(const std::string& fullPath);
  // What `slots` particle slots of this node count for in a load: the quads
  // its renderer draws for each every frame, at least one a slot (a slot
  // without a renderer still holds its particle).
  uint64_t quadsForSlots(uint64_t slots) const;
  // Draws `quads` for `slots` particle slots from the load, as rendered each
  // frame. False when the load is refused, with one line naming `script`
  // that says so when the quads of heavier particles do not fit.
  static bool drawParticleQuads(uint64_t slots, uint64_t quads, const std::string& script);
  // Empties the listener list, telling each listener.
  void dropListeners();
  // Destroys every particle of every pool, releasing what each carries.
  void destroyPools();
  void emitIntoPool(ParticlePool& pool, PSEmitter* emitter, unsigned int count, float delta);
  void processParticles(ParticlePool& pool, bool& firstActiveParticle, bool& firstParticle, float delta);
  void initParticleForExpiration(PSParticle3D* particle, float delta);
  void processMotion(PSParticle3D* particle, float delta);
  // The emitter or technique a pooled particle carries.
  static Ref* carriedBy(const Particle3D* particle);
  // Calls `action` with what each live particle of the pools carries,
  // pools in key order.
  template <typename Action>
  static void forEachCarried(const std::map<std::string, ParticlePool>& pools, Action action) {
    for (const auto& entry : pools) {
      for (Particle3D* p = entry.second.getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p))
        action(carriedBy(p));
    }
  }
  // The same over every particle of the pools, live or idle.
  template <typename Action>
  static void forEachPooled(const std::map<std::string, ParticlePool>& pools, Action action) {
    for (const auto& entry : pools) {
      for (Particle3D* first : {entry.second.getFirstActive(), entry.second.getFirstFree()}) {
        for (Particle3D* p = first; p != nullptr; p = ParticlePool::getNextInList(p)) action(carriedBy(p));
      }
    }
  }

  // Retained.
  std::vector<PSEmitter*> _emitters;
  std::vector<PSObserver*> _observers;
  std::map<std::string, ParticlePool> _emittedEmitterPools;
  std::map<std::string, ParticlePool> _emittedSystemPools;
  uint32_t _emittedEmitterQuota = 50;
  uint32_t _emittedSystemQuota = 10;
  // Retained; every particle gets clones.
  std::vector<PSBehaviour*> _behaviourTemplates;
  std::vector<PSListener*> _listeners;
  bool _prepared = false;
  bool _poolsCreated = false;
  float _scaleVelocity = 1.0f;
  float _timeElapsedSinceStart = 0.0f;
  Quaternion _rotationOffset;
  Vec3 _rotationCentre;
  float _defaultWidth = 50.0f;
  float _defaultHeight = 50.0f;
  float _defaultDepth = 50.0f;
  float _maxVelocity = 9999.0f;
  bool _maxVelocitySet = false;
  std::string _materialName;
  bool _isMarkedForEmission = false;
  Vec3 _latestPositionDiff;
  Vec3 _latestPosition;
  Quaternion _latestOrientation;
  // Owns nothing (its deleter does nothing): it only gives the weak links
  // something to expire.
  std::shared_ptr<PSParticleSystem3D> _weakSelf{this, [](PSParticleSystem3D*) {}};
  // What is left of the budgets for the pools of this system; drawn on only
  // on the budget holder.
  PoolBudget _poolBudget;
  // The system node of a technique; not retained.
  PSParticleSystem3D* _parentParticleSystem = nullptr;
  LoadState _loadState = LoadState::NONE;
  // Its particle quota was drawn with its script; other pools draw theirs
  // when they are built.
  bool _quotaDrawn = false;
  // The script this node loaded, named by what its preparation draws.
  std::string _scriptFile;
  // The derived scale of the step being processed (the node does not move
  // while its pools are walked).
  Vec3 _stepScale{1.0f, 1.0f, 1.0f};
};

}  // namespace kite
