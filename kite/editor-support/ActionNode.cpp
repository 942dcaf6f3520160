/*
 * Reads one widget's key frames from a JSON dictionary or a binary node tree into five per-kind
 * lists, binds the widget by action tag, and turns the lists into engine actions. Reading comes
 * first, and binding follows only if the read succeeds. setUnitTime then builds a Spawn of one
 * Sequence per list, where each step lasts the index gap times the unit time. playAction wraps the
 * retained spawn in a fresh Sequence and runs it on the widget. updateToTime poses the widget
 * directly by starting a frame's action and setting it to a fraction. Each frame is drawn singly
 * from the load allowance, and reading stops once the allowance refuses.
 */
#include "editor-support/ActionNode.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "2d/ActionInterval.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "base/ktUtils.h"
#include "editor-support/ActionTagIndex.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

namespace editor {

namespace action_node_detail {
namespace {

// Colour components wrap: 256 is 0, -1 is 255.
uint8_t colourComponent(int value) { return static_cast<uint8_t>(static_cast<unsigned>(value)); }

float atofText(const char* text) { return static_cast<float>(kite::utils::atof(text)); }

// A new frame of the kind with its values set; null when out of memory or
// when the load refuses it. Binary lists can be shared, so a small file
// can name many frames: each is drawn from the load before it is made.
template <typename FrameKind, typename SetValues>
ActionFrame* newFrame(SetValues setValues) {
  // The draw comes before the allocation; when it fails nothing is made, and appendFrame then
  // skips the null.
  if (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, 1)) return nullptr;
  auto* frame = new (std::nothrow) FrameKind();
  if (frame != nullptr) setValues(frame);
  return frame;
}

}  // namespace
}  // namespace action_node_detail

// Drops both retained actions; the frames belong to the lists.
ActionNode::~ActionNode() { releaseActions(); }

// Each pointer is cleared after its release, so a second call or a later rebuild never releases
// twice.
void ActionNode::releaseActions() {
  if (_action != nullptr) _action->release();
  _action = nullptr;
  if (_actionSpawn != nullptr) _actionSpawn->release();
  _actionSpawn = nullptr;
}

void ActionNode::appendFrame(FrameList list, ActionFrame* frame, int frameIndex, int easingType,
                             const std::vector<float>& easingParameters) {
  // A null comes from a refused draw or a failed allocation, and that frame is simply left out.
  if (frame == nullptr) return;
  frame->setFrameIndex(frameIndex);
  frame->setEasingType(easingType);
  frame->setEasingParameter(easingParameters);
  // The list takes its own reference, so releasing the creation reference leaves the list holding
  // the frame.
  _frameLists[list].pushBack(frame);
  frame->release();
}

void ActionNode::initWithDictionary(const rapidjson::Value& dictionary, kite::Ref* root) {
  // Binding follows only a successful read, so it uses the tag just read.
  if (readDictionary(dictionary)) bindToRoot(root);
}

void ActionNode::initWithDictionary(const rapidjson::Value& dictionary, const ActionTagIndex& widgets) {
  if (readDictionary(dictionary)) bindToIndex(widgets);
}

void ActionNode::initWithBinary(KiteLoader* loader, KiteBinaryNode* node, kite::Ref* root) {
  if (readBinary(loader, node)) bindToRoot(root);
}

void ActionNode::initWithBinary(KiteLoader* loader, KiteBinaryNode* node, const ActionTagIndex& widgets) {
  if (readBinary(loader, node)) bindToIndex(widgets);
}

bool ActionNode::readDictionary(const rapidjson::Value& dictionary) {
  using action_node_detail::colourComponent;
  using action_node_detail::newFrame;
  DictionaryHelper* json = DictionaryHelper::getInstance();
  // Without the helper nothing is read and the node stays unbound.
  if (json == nullptr) return false;
  _actionTag = json->getIntValueJson(dictionary, "ActionTag");
  const int frameCount = json->getArrayCountJson(dictionary, "actionframelist");
  // Checked per entry: once the allowance refuses, the remaining entries are skipped, but frames
  // already listed stay.
  for (int i = 0; i < frameCount && !kite::LoadAllowance::refused(); ++i) {
    const rapidjson::Value& entry = json->getDictionaryFromArrayJson(dictionary, "actionframelist", static_cast<uint32_t>(i));
    const int frameIndex = json->getIntValueJson(entry, "frameid");
    const int easingType = json->getIntValueJson(entry, "tweenType");
    std::vector<float> parameters;
    // The parameters are shared by every frame this entry makes.
    const int parameterCount = json->getArrayCountJson(entry, "tweenParameter");
    for (int p = 0; p < parameterCount; ++p) {
      parameters.push_back(json->getFloatValueFromArrayJson(entry, "tweenParameter", static_cast<uint32_t>(p)));
    }
    // One entry may carry several kinds; each is made in list order.
    const auto append = [&](FrameList list, ActionFrame* frame) {
      appendFrame(list, frame, frameIndex, easingType, parameters);
    };
    // Only the first key of each kind is checked; its companion keys such as "positiony" or
    // "scaley" are read without a check.
    if (json->checkObjectExistJson(entry, "positionx")) {
      append(kMoveFrames, newFrame<ActionMoveFrame>([&](ActionMoveFrame* frame) {
               frame->setPosition(kite::Vec2(json->getFloatValueJson(entry, "positionx"),
                                             json->getFloatValueJson(entry, "positiony")));
             }));
    }
    if (json->checkObjectExistJson(entry, "scalex")) {
      append(kScaleFrames, newFrame<ActionScaleFrame>([&](ActionScaleFrame* frame) {
               frame->setScaleX(json->getFloatValueJson(entry, "scalex"));
               frame->setScaleY(json->getFloatValueJson(entry, "scaley"));
             }));
    }
    if (json->checkObjectExistJson(entry, "rotation")) {
      append(kRotationFrames, newFrame<ActionRotationFrame>([&](ActionRotationFrame* frame) {
               frame->setRotation(json->getFloatValueJson(entry, "rotation"));
             }));
    }
    // Read as an integer and stored as a float.
    if (json->checkObjectExistJson(entry, "opacity")) {
      append(kFadeFrames, newFrame<ActionFadeFrame>([&](ActionFadeFrame* frame) {
               frame->setOpacity(json->getIntValueJson(entry, "opacity"));
             }));
    }
    if (json->checkObjectExistJson(entry, "colorr")) {
      append(kTintFrames, newFrame<ActionTintFrame>([&](ActionTintFrame* frame) {
               // Components wrap through colourComponent; for example 300 becomes 44 and -1
               // becomes 255.
               frame->setColor(kite::Color3B(colourComponent(json->getIntValueJson(entry, "colorr")),
                                             colourComponent(json->getIntValueJson(entry, "colorg")),
                                             colourComponent(json->getIntValueJson(entry, "colorb"))));
             }));
    }
  }
  // True even when no frames were made, so binding still follows.
  return true;
}

bool ActionNode::readBinary(KiteLoader* loader, KiteBinaryNode* node) {
  using action_node_detail::atofText;
  using action_node_detail::colourComponent;
  using action_node_detail::newFrame;
  // Without a loader or node nothing is read and the node stays unbound.
  if (loader == nullptr || node == nullptr) return false;
  const int count = node->getChildNum(loader);
  KiteBinaryNode* children = node->getChildArray(loader);
  KiteBinaryNode* frameList = nullptr;
  // Every child is scanned, so a repeated "ActionTag" or "actionframelist" key leaves the last one
  // in force.
  for (int i = 0; i < count; ++i) {
    const char* key = children[i].getName(loader);
    if (std::strcmp(key, "ActionTag") == 0) {
      // atoi gives 0 for text that is not a number.
      _actionTag = std::atoi(children[i].getValue(loader));
    } else if (std::strcmp(key, "actionframelist") == 0) {
      frameList = &children[i];
    }
  }

  // Without a frame list the node has no frames but still binds.
  const int frameCount = frameList != nullptr ? frameList->getChildNum(loader) : 0;
  KiteBinaryNode* frames = frameList != nullptr ? frameList->getChildArray(loader) : nullptr;
  for (int f = 0; f < frameCount && !kite::LoadAllowance::refused(); ++f) {
    // The format gives the index, easing and x values first; a frame made
    // before them, or without them, reads 0 as the JSON form does.
    int frameIndex = 0;
    int easingType = 0;
    float positionX = 0.0f;
    float scaleX = 0.0f;
    std::vector<float> parameters;
    // Green and blue stay 255 unless they come before "colorr", where the tint frame is made.
    int green = 255;
    int blue = 255;
    // Captures by reference, so each frame takes the index, easing and parameters read so far in
    // this entry.
    const auto append = [&](FrameList list, ActionFrame* frame) {
      appendFrame(list, frame, frameIndex, easingType, parameters);
    };
    const int keyCount = frames[f].getChildNum(loader);
    KiteBinaryNode* keys = frames[f].getChildArray(loader);
    // A frame is made when its closing key is met: move at "positiony", scale at "scaley", tint at
    // "colorr". For example frameid 5, positionx 10, positiony 20 in that order gives a move frame
    // at index 5 placed at (10, 20); if positiony came before positionx, the x would be 0.
    for (int k = 0; k < keyCount; ++k) {
      const char* key = keys[k].getName(loader);
      const char* value = keys[k].getValue(loader);
      if (std::strcmp(key, "frameid") == 0) {
        frameIndex = std::atoi(value);
      } else if (std::strcmp(key, "tweenType") == 0) {
        easingType = std::atoi(value);
      } else if (std::strcmp(key, "tweenParameter") == 0) {
        const int parameterCount = keys[k].getChildNum(loader);
        KiteBinaryNode* values = keys[k].getChildArray(loader);
        // A second "tweenParameter" key adds to the same vector rather than replacing it.
        for (int p = 0; p < parameterCount; ++p) parameters.push_back(atofText(values[p].getValue(loader)));
      } else if (std::strcmp(key, "positionx") == 0) {
        positionX = atofText(value);
      } else if (std::strcmp(key, "positiony") == 0) {
        // Each "positiony" key makes one more move frame.
        append(kMoveFrames, newFrame<ActionMoveFrame>([&](ActionMoveFrame* frame) {
                 frame->setPosition(kite::Vec2(positionX, atofText(value)));
               }));
      } else if (std::strcmp(key, "scalex") == 0) {
        scaleX = atofText(value);
      } else if (std::strcmp(key, "scaley") == 0) {
        append(kScaleFrames, newFrame<ActionScaleFrame>([&](ActionScaleFrame* frame) {
                 frame->setScaleX(scaleX);
                 frame->setScaleY(atofText(value));
               }));
      } else if (std::strcmp(key, "rotation") == 0) {
        append(kRotationFrames,
               newFrame<ActionRotationFrame>([&](ActionRotationFrame* frame) { frame->setRotation(atofText(value)); }));
      } else if (std::strcmp(key, "opacity") == 0) {
        append(kFadeFrames,
               newFrame<ActionFadeFrame>([&](ActionFadeFrame* frame) { frame->setOpacity(std::atoi(value)); }));
      } else if (std::strcmp(key, "colorg") == 0) {
        green = std::atoi(value);
      } else if (std::strcmp(key, "colorb") == 0) {
        blue = std::atoi(value);
      } else if (std::strcmp(key, "colorr") == 0) {
        append(kTintFrames, newFrame<ActionTintFrame>([&](ActionTintFrame* frame) {
                 frame->setColor(
                     kite::Color3B(colourComponent(std::atoi(value)), colourComponent(green), colourComponent(blue)));
               }));
      }
    }
  }
  return true;
}

void ActionNode::bindToRoot(kite::Ref* root) {
  // Only a widget root can be searched; any other root leaves the node as it was.
  auto* widget = dynamic_cast<kite::ui::Widget*>(root);
  if (widget == nullptr) return;
  // An unknown tag keeps the previous binding.
  if (kite::ui::Widget* found = kite::ui::Helper::seekActionWidgetByActionTag(widget, _actionTag)) _object = found;
}

void ActionNode::bindToIndex(const ActionTagIndex& widgets) {
  // As with the root search, an unknown tag keeps the previous binding.
  if (kite::ui::Widget* found = widgets.find(_actionTag)) _object = found;
}

kite::Node* ActionNode::getTargetNode() { return dynamic_cast<kite::Node*>(_object); }

void ActionNode::setUnitTime(float unitTime) {
  _unitTime = unitTime;
  buildAction();
}

kite::Spawn* ActionNode::buildAction() {
  // When unbound, the previous spawn and run action stay untouched.
  if (_object == nullptr) return nullptr;
  kite::Vector<kite::FiniteTimeAction*> sequences;
  for (const kite::Vector<ActionFrame*>& frames : _frameLists) {
    kite::Vector<kite::FiniteTimeAction*> steps;
    // Each step goes from frame i-1 to frame i through the absolute one-argument getAction, so the
    // first frame only sets the first step's length, and a one-frame list gives no step. With unit
    // time 0.1 and indexes 0, 10, 30, the steps last 1.0 s and 2.0 s.
    for (ssize_t i = 1; i < frames.size(); ++i) {
      ActionFrame* previous = frames.at(i - 1);
      ActionFrame* frame = frames.at(i);
      const float duration = static_cast<float>(frame->getFrameIndex() - previous->getFrameIndex()) * _unitTime;
      if (kite::ActionInterval* step = frame->getAction(duration)) steps.pushBack(step);
    }
    if (kite::Sequence* sequence = kite::Sequence::create(steps)) sequences.pushBack(sequence);
  }
  // Both old actions go: after a rebuild isActionDone reports true and stopAction does nothing
  // until playAction runs the new spawn.
  releaseActions();
  _actionSpawn = kite::Spawn::create(sequences);
  if (_actionSpawn != nullptr) _actionSpawn->retain();
  return _actionSpawn;
}

void ActionNode::playAction() {
  if (_object == nullptr || _actionSpawn == nullptr) return;
  // A new wrapper is made on every play; stopping the previous one is left to stopAction.
  if (_action != nullptr) _action->release();
  _action = kite::Sequence::create(_actionSpawn, nullptr);
  if (_action != nullptr) _action->retain();
  runAction();
}

void ActionNode::runAction() {
  kite::Node* node = getTargetNode();
  // Nothing runs while unbound or before playAction has made the wrapper.
  if (node != nullptr && _action != nullptr) node->runAction(_action);
}

void ActionNode::stopAction() {
  kite::Node* node = getTargetNode();
  if (node != nullptr && _action != nullptr) node->stopAction(_action);
}

// Also true before the first play, when no wrapper exists.
bool ActionNode::isActionDone() { return _action == nullptr || _action->isDone(); }

int ActionNode::getFirstFrameIndex() const {
  // Each list's first frame is taken as stored, in file order. For example, move frames 3 and 8
  // with fade frames 1 and 20 give first 1 and last 20.
  int first = 99999;
  bool any = false;
  for (const kite::Vector<ActionFrame*>& frames : _frameLists) {
    if (frames.empty()) continue;
    any = true;
    first = std::min(first, frames.front()->getFrameIndex());
  }
  return any ? first : 0;
}

int ActionNode::getLastFrameIndex() const {
  // The -1 start is replaced by the first non-empty list; with none, 0 is returned.
  int last = -1;
  bool any = false;
  for (const kite::Vector<ActionFrame*>& frames : _frameLists) {
    if (frames.empty()) continue;
    any = true;
    last = std::max(last, frames.back()->getFrameIndex());
  }
  return any ? last : 0;
}

bool ActionNode::updateToTime(float time) {
  bool result = false;
  // Lists pose independently, and each list that meets a frame at or after the time overwrites the
  // result; a list whose frames all lie before the time changes neither the widget nor the result.
  for (const kite::Vector<ActionFrame*>& frames : _frameLists) {
    for (ssize_t i = 0; i < frames.size(); ++i) {
      ActionFrame* frame = frames.at(i);
      const float frameTime = static_cast<float>(frame->getFrameIndex()) * _unitTime;
      // Only an exact float match counts as landing on the frame.
      if (frameTime == time) {
        easeToFrame(1.0f, 1.0f, nullptr, frame);
        result = true;
        break;
      }
      if (frameTime > time) {
        // The time lies before the list's first frame, so the widget is posed at that frame and
        // the time counts as outside.
        if (i == 0) {
          easeToFrame(1.0f, 1.0f, nullptr, frame);
          result = false;
        } else {
          ActionFrame* source = frames.at(i - 1);
          // With unit time 0.1, frames at 10 and 30, and time 1.5, the duration is 2.0 s, the
          // elapsed time 0.5 s and the fraction 0.25.
          const float duration = static_cast<float>(frame->getFrameIndex() - source->getFrameIndex()) * _unitTime;
          const float elapsed = time - static_cast<float>(source->getFrameIndex()) * _unitTime;
          // Posing the source in full first puts the widget at its values, so the eased step
          // starts there; for rotation, which eases by the difference from the source, this sets
          // the angle the difference is added to.
          easeToFrame(duration, 1.0f, nullptr, source);
          easeToFrame(duration, elapsed / duration, source, frame);
          result = true;
        }
        break;
      }
    }
  }
  return result;
}

void ActionNode::easeToFrame(float duration, float fraction, ActionFrame* source, ActionFrame* destination) {
  // The destination must not be null; a null source asks for the absolute action.
  kite::ActionInterval* action = destination->getAction(duration, source);
  kite::Node* node = getTargetNode();
  // A frame kind with no action, or an unbound node, leaves the widget as it is.
  if (action == nullptr || node == nullptr) return;
  action->startWithTarget(node);
  action->update(fraction);
}

}  // namespace editor
