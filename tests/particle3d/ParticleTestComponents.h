/*
 * Each create stores the log it is given, autoreleases the new object and returns it, so the
 * caller holds no reference of its own. Lifecycle hooks append one entry each to the shared log,
 * while per-frame and per-particle hooks only bump counters, so the log stays an ordered record of
 * start, stop, prepare and the like across all components. Only the emitter tolerates a null log;
 * the others write to it unchecked. The emitter and the renderer also clone: a clone takes the
 * same log, so a technique working on copies still writes into the test's log.
 */
#pragma once
// Components for driving a script-driven technique without scripts or GL:
// an emitter that asks for a set number of particles per frame and gives
// each a set position, direction and life; an affector, an observer and a
// renderer that record what the technique calls on them, in one shared log.
#include <string>
#include <vector>

#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSObserver.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRender.h"

namespace kite {
namespace particle_test {

using Log = std::vector<std::string>;

class TestEmitter : public PSEmitter {
 public:
  // With the default null log, note writes nothing, so an emitter used only for its counters needs
  // no log.
  static TestEmitter* create(Log* log = nullptr, const std::string& name = "") {
    auto* emitter = new TestEmitter();
    emitter->log = log;
    emitter->setName(name);
    emitter->autorelease();
    return emitter;
  }

  // Entries read as event:name, e.g. emitter.start:left for an emitter named left, so a log shared
  // by several emitters tells them apart; an unnamed emitter's entries end in a bare colon.
  void note(const std::string& what) {
    if (log != nullptr) log->push_back(what + ":" + getName());
  }
  void notifyStart() override { note("emitter.start"); }
  void notifyStop() override { note("emitter.stop"); }
  void notifyPause() override { note("emitter.pause"); }
  void notifyResume() override { note("emitter.resume"); }
  void prepare() override { note("emitter.prepare"); }
  void unPrepare() override { note("emitter.unprepare"); }
  void preUpdateEmitter(float) override { ++preUpdates; }
  void postUpdateEmitter(float) override { ++postUpdates; }
  void updateEmitter(Particle3D*, float) override { ++particleUpdates; }
  // Returns perFrame on every call; with once set, the first call also zeroes it, so perFrame 5
  // yields 5 and then 0 on every later frame.
  unsigned int calculateRequestedParticles(float) override {
    const unsigned int count = perFrame;
    if (once) perFrame = 0;
    return count;
  }
  // The particle starts at the emitter's position with this emitter as its parent; initial
  // velocity and scaled direction length both take the direction's length, e.g. direction (3,4,0)
  // gives 5, and width, height and depth all take size.
  void initParticleForEmission(PSParticle3D* particle) override {
    particle->parentEmitter = this;
    particle->position = getPosition();
    particle->direction = direction;
    particle->initialDirection = direction;
    particle->initialVelocity = direction.length();
    particle->initialScaledDirectionLength = direction.length();
    particle->timeToLive = timeToLive;
    particle->totalTimeToLive = timeToLive;
    particle->width = particle->height = particle->depth = size;
    particle->color = colour;
  }
  // The copy writes to the same log; base attributes come through copyAttributesTo and the test
  // settings are copied one by one, while the three counters start again at zero.
  PSEmitter* clone() override {
    TestEmitter* copy = create(log);
    copyAttributesTo(copy);
    copy->perFrame = perFrame;
    copy->once = once;
    copy->direction = direction;
    copy->timeToLive = timeToLive;
    copy->size = size;
    copy->colour = colour;
    return copy;
  }

  Log* log = nullptr;
  unsigned int perFrame = 0;
  // Asks only once, then 0.
  bool once = false;
  Vec3 direction;
  float timeToLive = 10.0f;
  float size = 1.0f;
  Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  // Counters for the per-frame and per-particle hooks, which never touch the log.
  int preUpdates = 0;
  int postUpdates = 0;
  int particleUpdates = 0;
};

class TestAffector : public PSAffector {
 public:
  // log must not be null: every hook below pushes to it without a check.
  static TestAffector* create(Log* log) {
    auto* affector = new TestAffector();
    affector->log = log;
    affector->autorelease();
    return affector;
  }
  void notifyStart() override { log->push_back("affector.start"); }
  void notifyStop() override { log->push_back("affector.stop"); }
  void notifyPause() override { log->push_back("affector.pause"); }
  void notifyResume() override { log->push_back("affector.resume"); }
  void prepare() override { log->push_back("affector.prepare"); }
  void unprepare() override { log->push_back("affector.unprepare"); }
  void affectParticle(PSParticle3D*, float) override { ++affected; }

  Log* log;
  int affected = 0;
};

class TestObserver : public PSObserver {
 public:
  struct Sighting {
    PSParticle3D* particle;
    uint32_t eventFlags;
    bool firstParticle;
    // Live particles of the technique's own pool at that moment.
    size_t active;
  };
  // log must not be null, since start and stop push to it without a check.
  static TestObserver* create(Log* log) {
    auto* observer = new TestObserver();
    observer->log = log;
    observer->autorelease();
    return observer;
  }
  void notifyStart() override { log->push_back("observer.start"); }
  void notifyStop() override { log->push_back("observer.stop"); }
  // Always reports false.
  bool observe(PSParticle3D*, float) override { return false; }
  // Captures the particle's event flags and the pool's active count at the moment of the call,
  // since both can change later in the same frame.
  void updateObserver(PSParticle3D* particle, float, bool firstParticle) override {
    seen.push_back({particle, particle->eventFlags, firstParticle,
                    getParticleSystem()->getParticlePool().getActiveParticleCount()});
  }

  Log* log;
  std::vector<Sighting> seen;
};

class TestRender : public PSRender {
 public:
  // skipsRotation is stored in the base class field, and clone passes that field on, so a copy
  // keeps the setting.
  static TestRender* create(Log* log, bool skipsRotation = false) {
    auto* render = new TestRender();
    render->log = log;
    render->_skipsSystemRotation = skipsRotation;
    render->autorelease();
    return render;
  }
  void render(Renderer*, const Mat4&, ParticleSystem3D*) override { ++renders; }
  void notifyStart() override {
    // The base hook runs first, so its own start work is done before the entry is logged;
    // notifyStop below does the same.
    PSRender::notifyStart();
    log->push_back("render.start");
  }
  void notifyStop() override {
    PSRender::notifyStop();
    log->push_back("render.stop");
  }
  void prepareRender() override { log->push_back("render.prepare"); }
  void unprepareRender() override { log->push_back("render.unprepare"); }
  // Counts only the calls flagged as the first particle.
  void updateForParticle(PSParticle3D*, float, bool firstParticle) override {
    if (firstParticle) ++firstParticleCalls;
  }
  PSRender* clone() override {
    TestRender* copy = create(log, _skipsSystemRotation);
    copyAttributesTo(copy);
    return copy;
  }

  Log* log;
  int renders = 0;
  int firstParticleCalls = 0;
};

}  // namespace particle_test
}  // namespace kite
