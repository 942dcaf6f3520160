/*
 * Test doubles for key-frame tests: each override appends one formatted line to its object's
 * public `calls` vector, then forwards to the base method so the real state still changes. Tests
 * read `calls` in order to see which setters or jumps a key frame caused, and with what arguments.
 * Nothing clears `calls`, so entries build up over the object's whole life. Both create()
 * functions hand back autoreleased objects.
 */
#pragma once
// Key-frame tests: a node that writes every setter call the key frames make
// into a journal, and an animation that writes the jumps it is asked for.
#include <string>
#include <vector>

#include "base/Node.h"
#include "base/StringUtils.h"
#include "editor-support/timeline/ActionTimeline.h"

namespace frame_test_support {

using kite::StringUtils::format;

class RecordingNode : public kite::Node {
 public:
  // Calls init() before autorelease, so the node is ready to use before any key frame touches it.
  static RecordingNode* create() {
    auto* node = new RecordingNode();
    node->init();
    node->autorelease();
    return node;
  }

  void setVisible(bool visible) override {
    // The flag is logged as 1 or 0, so hiding the node gives "visible 0".
    calls.push_back(format("visible %d", visible ? 1 : 0));
    Node::setVisible(visible);
  }
  void setRotationSkewX(float x) override {
    // %g drops trailing zeros: 45.0f is logged as "rotationSkewX 45" and 0.5f as "rotationSkewX
    // 0.5".
    calls.push_back(format("rotationSkewX %g", x));
    Node::setRotationSkewX(x);
  }
  void setRotationSkewY(float y) override {
    calls.push_back(format("rotationSkewY %g", y));
    Node::setRotationSkewY(y);
  }
  using Node::setPosition;
  // The using-declaration above keeps Node's other setPosition overloads visible, because
  // declaring this override would otherwise hide them.
  void setPosition(const kite::Vec2& position) override {
    calls.push_back(format("position %g %g", position.x, position.y));
    Node::setPosition(position);
  }
  void setScaleX(float x) override {
    calls.push_back(format("scaleX %g", x));
    Node::setScaleX(x);
  }
  void setScaleY(float y) override {
    calls.push_back(format("scaleY %g", y));
    Node::setScaleY(y);
  }
  void setAnchorPoint(const kite::Vec2& anchor) override {
    calls.push_back(format("anchor %g %g", anchor.x, anchor.y));
    Node::setAnchorPoint(anchor);
  }
  void setColor(const kite::Color3B& color) override {
    calls.push_back(format("color %d %d %d", color.r, color.g, color.b));
    Node::setColor(color);
  }
  void setOpacity(GLubyte opacity) override {
    calls.push_back(format("opacity %d", opacity));
    Node::setOpacity(opacity);
  }
  void setLocalZOrder(int z) override {
    calls.push_back(format("zorder %d", z));
    Node::setLocalZOrder(z);
  }

  std::vector<std::string> calls;
};

class RecordingTimeline : public editor::timeline::ActionTimeline {
 public:
  // Unlike RecordingNode::create, this calls no init() before autorelease.
  static RecordingTimeline* create() {
    auto* action = new RecordingTimeline();
    action->autorelease();
    return action;
  }

  void gotoFrameAndPlay(int start, int end, bool loop) override {
    // The loop flag is logged as a word: gotoFrameAndPlay(0, 10, true) gives "play 0 10 loop".
    calls.push_back(format("play %d %d %s", start, end, loop ? "loop" : "once"));
    ActionTimeline::gotoFrameAndPlay(start, end, loop);
  }
  void gotoFrameAndPause(int start) override {
    calls.push_back(format("pause %d", start));
    ActionTimeline::gotoFrameAndPause(start);
  }

  std::vector<std::string> calls;
};

}  // namespace frame_test_support
