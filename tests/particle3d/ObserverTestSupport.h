#pragma once
// Observer and handler stand-ins for tests: a handler that records every
// call, an observer whose condition is a switch and that counts how often
// it was asked, and a fixture that runs a one-technique script frame by
// frame with a test emitter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "ParticleTestComponents.h"
#include "particle3d/script/PSEventHandler.h"
#include "particle3d/script/PSObserver.h"

namespace kite {
namespace observer_test {

class CountingHandler : public PSEventHandler {
 public:
  static CountingHandler* create() {
    auto* handler = new CountingHandler();
    handler->autorelease();
    return handler;
  }
  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float) override {
    techniques.push_back(technique);
    particles.push_back(particle);
  }
  size_t calls() const { return particles.size(); }

  std::vector<PSParticleSystem3D*> techniques;
  std::vector<PSParticle3D*> particles;
};

class ProbeObserver : public PSObserver {
 public:
  static ProbeObserver* create(bool result = false) {
    auto* observer = new ProbeObserver();
    observer->result = result;
    observer->autorelease();
    return observer;
  }
  bool observe(PSParticle3D*, float) override {
    ++asked;
    return result;
  }

  bool result = false;
  int asked = 0;
};

// "system s { technique t { body } }" with a test emitter "e" added to the
// technique; `run` starts the system and steps the technique.
struct ObserverScriptFixture : affector_test::AffectorScriptFixture {
  PSParticleSystem3D* build(const std::string& body) {
    PSParticleSystem3D* result = technique(body);
    emitter = particle_test::TestEmitter::create(nullptr, "e");
    result->addEmitter(emitter);
    return result;
  }
  // The first observer of the technique with a counting handler added.
  CountingHandler* countFirstObserver(PSParticleSystem3D* t) {
    if (t->getObservers().empty()) return nullptr;
    CountingHandler* handler = CountingHandler::create();
    t->getObservers().front()->addEventHandler(handler);
    return handler;
  }
  // Handler calls per frame.
  std::vector<size_t> run(PSParticleSystem3D* t, CountingHandler* handler, int frames, float delta = 0.1f) {
    std::vector<size_t> perFrame;
    system->startParticleSystem();
    for (int frame = 0; frame < frames; ++frame) {
      const size_t before = handler->calls();
      t->update(delta);
      perFrame.push_back(handler->calls() - before);
    }
    return perFrame;
  }

  particle_test::TestEmitter* emitter = nullptr;
};

}  // namespace observer_test
}  // namespace kite
