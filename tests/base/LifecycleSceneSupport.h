#pragma once
// A scene that notes its lifecycle calls and its destruction in a journal,
// as "<name> enter", "entered", "exiting", "exit", "cleanup", "destroyed".
#include <string>
#include <utility>
#include <vector>

#include "base/Scene.h"

namespace lifecycle_scene_support {

class LifecycleScene : public kite::Scene {
 public:
  LifecycleScene(std::string name, std::vector<std::string>* journal) : _name(std::move(name)), _journal(journal) {}
  ~LifecycleScene() override { note("destroyed"); }

  void onEnter() override {
    Scene::onEnter();
    note("enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    note("entered");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    note("exiting");
  }
  void onExit() override {
    Scene::onExit();
    note("exit");
  }
  void cleanup() override {
    Scene::cleanup();
    note("cleanup");
  }

  const std::string& name() const { return _name; }

 protected:
  void note(const std::string& what) { _journal->push_back(_name + " " + what); }

 private:
  std::string _name;
  std::vector<std::string>* _journal;
};

}  // namespace lifecycle_scene_support
