#pragma once
// Shared by the action tests: a fixture with a director and a manager of its
// own that the test steps by hand, and probe actions that write what happens
// to them into a journal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/StringUtils.h"

namespace action_test_support {

using Journal = std::vector<std::string>;

// Writes "name.start", "name.update(p)", "name.stop" and "name.destroyed";
// runs an optional hook inside each update.
class ProbeInterval : public kite::ActionInterval {
 public:
  ~ProbeInterval() override { note("destroyed"); }

  static ProbeInterval* create(Journal* journal, const std::string& name, float duration) {
    auto* probe = new ProbeInterval(journal, name);
    probe->initWithDuration(duration);
    probe->autorelease();
    return probe;
  }

  void startWithTarget(kite::Node* target) override {
    note("start");
    ActionInterval::startWithTarget(target);
  }
  void update(float t) override {
    note(kite::StringUtils::format("update(%g)", t));
    if (onUpdate) onUpdate();
  }
  void stop() override {
    note("stop");
    ActionInterval::stop();
  }

  std::function<void()> onUpdate;

 private:
  ProbeInterval(Journal* journal, std::string name) : _journal(journal), _name(std::move(name)) {}
  void note(const std::string& what) { _journal->push_back(_name + "." + what); }

  Journal* _journal;
  std::string _name;
};

// An instant action with the same journal; its update also runs the hook.
class ProbeInstant : public kite::ActionInstant {
 public:
  ~ProbeInstant() override { note("destroyed"); }

  static ProbeInstant* create(Journal* journal, const std::string& name) {
    auto* probe = new ProbeInstant(journal, name);
    probe->autorelease();
    return probe;
  }

  void startWithTarget(kite::Node* target) override {
    note("start");
    ActionInstant::startWithTarget(target);
  }
  void update(float t) override {
    note(kite::StringUtils::format("update(%g)", t));
    if (onUpdate) onUpdate();
  }
  void stop() override {
    note("stop");
    ActionInstant::stop();
  }

  std::function<void()> onUpdate;

 private:
  ProbeInstant(Journal* journal, std::string name) : _journal(journal), _name(std::move(name)) {}
  void note(const std::string& what) { _journal->push_back(_name + "." + what); }

  Journal* _journal;
  std::string _name;
};

class ActionFixture : public ::testing::Test {
 protected:
  void SetUp() override { director = kite::Director::getInstance(); }

  void TearDown() override {
    manager->release();  // lets go of every target and action still held
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (kite::Director::getInstanceIfExists() != nullptr) {
      director->end();
      director->mainLoop();
    }
  }

  // Adds the action to the fixture's manager, not paused.
  kite::Action* run(kite::Action* action, kite::Node* target) {
    manager->addAction(action, target, false);
    return action;
  }

  void step(float dt) { manager->update(dt); }
  void steps(const std::vector<float>& dts) {
    for (float dt : dts) manager->update(dt);
  }

  kite::Director* director = nullptr;
  kite::ActionManager* manager = new kite::ActionManager();
  Journal journal;
};

}  // namespace action_test_support
