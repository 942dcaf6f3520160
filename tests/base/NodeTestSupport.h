#pragma once
// Shared by the node tests: a fixture that owns the director for one test, and
// a node that writes what happens to it into a journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"

namespace node_test_support {

class NodeFixture : public ::testing::Test {
 protected:
  void SetUp() override { director = kite::Director::getInstance(); }

  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (kite::Director::getInstanceIfExists() != nullptr) {
      director->end();
      director->mainLoop();
    }
  }

  kite::Director* director = nullptr;
};

// Records "name:event" for every lifecycle call, draw and update.
class JournalNode : public kite::Node {
 public:
  JournalNode(std::vector<std::string>* journal, const std::string& name) : _journal(journal) {
    setName(name);
  }

  static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
    auto* node = new JournalNode(journal, name);
    node->autorelease();
    return node;
  }

  void onEnter() override {
    note("enter");
    Node::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    note("entered");
    Node::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    note("exiting");
    Node::onExitTransitionDidStart();
  }
  void onExit() override {
    note("exit");
    Node::onExit();
  }
  void cleanup() override {
    note("cleanup");
    Node::cleanup();
  }
  void draw(kite::Renderer*, const kite::Mat4&, uint32_t flags) override {
    note("draw");
    drawFlags = flags;
  }
  void update(float) override { ++updates; }
  void tick(float) { ++ticks; }

  uint32_t drawFlags = 0;
  int updates = 0;
  int ticks = 0;

 private:
  void note(const char* event) { _journal->push_back(getName() + ":" + event); }

  std::vector<std::string>* _journal;
};

}  // namespace node_test_support
