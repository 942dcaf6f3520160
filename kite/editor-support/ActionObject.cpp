/*
 * Builds one older action. It reads the action's name, loop flag and unit time, then makes an
 * ActionNode for each "actionnodelist" entry, binding them all through one ActionTagIndex of the
 * layout root. Each node is read and bound before it gets the unit time, because getting it
 * rebuilds the node's action. Once the nodes exist, the total time is set from the longest frame
 * span. The engine scheduler is retained for the object's whole life.
 */
#include "editor-support/ActionObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/ktUtils.h"
#include "editor-support/ActionTagIndex.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"

namespace editor {

ActionObject::ActionObject() {
  _scheduler = kite::Director::getInstance()->getScheduler();
  if (_scheduler != nullptr) _scheduler->retain();
}

ActionObject::~ActionObject() {
  if (_scheduler != nullptr) _scheduler->release();
}

template <typename Init>
void ActionObject::addActionNode(Init init) {
  auto* node = new (std::nothrow) ActionNode();
  if (node == nullptr) return;
  node->autorelease();
  // Reading and binding come before setUnitTime, whose rebuild needs the bound widget and the
  // frames; the reverse order would leave the node with no action.
  init(node);
  node->setUnitTime(_unitTime);
  _actionNodes.pushBack(node);
}

void ActionObject::updateTotalTime() {
  // Spans are measured per node, not from a shared start: nodes covering 0..30 and 5..20 at unit
  // time 0.1 give 30 × 0.1 = 3.0 s. A node with no frames counts as 0.
  int longestSpan = 0;
  for (ActionNode* node : _actionNodes) {
    longestSpan = std::max(longestSpan, node->getLastFrameIndex() - node->getFirstFrameIndex());
  }
  _totalTime = static_cast<float>(longestSpan) * _unitTime;
}

void ActionObject::initWithDictionary(const rapidjson::Value& dictionary, kite::Ref* root) {
  // The temporary index of the root lasts until the call returns, so it serves every node of this
  // object.
  initWithDictionary(dictionary, ActionTagIndex(root));
}

void ActionObject::initWithBinary(KiteLoader* loader, KiteBinaryNode* node, kite::Ref* root) {
  initWithBinary(loader, node, ActionTagIndex(root));
}

void ActionObject::initWithDictionary(const rapidjson::Value& dictionary, const ActionTagIndex& widgets) {
  DictionaryHelper* json = DictionaryHelper::getInstance();
  if (json == nullptr) return;
  const char* name = json->getStringValueJson(dictionary, "name");
  _name = name != nullptr ? name : "";
  _loop = json->getBooleanValueJson(dictionary, "loop");
  // Set before this call adds nodes, so addActionNode passes it to each new node.
  setUnitTime(json->getFloatValueJson(dictionary, "unittime"));
  const int count = json->getArrayCountJson(dictionary, "actionnodelist");
  for (int i = 0; i < count; ++i) {
    const rapidjson::Value& entry = json->getDictionaryFromArrayJson(dictionary, "actionnodelist", static_cast<uint32_t>(i));
    addActionNode([&](ActionNode* node) { node->initWithDictionary(entry, widgets); });
  }
  updateTotalTime();
}

void ActionObject::initWithBinary(KiteLoader* loader, KiteBinaryNode* node, const ActionTagIndex& widgets) {
  if (loader == nullptr || node == nullptr) return;
  const int count = node->getChildNum(loader);
  KiteBinaryNode* children = node->getChildArray(loader);
  KiteBinaryNode* nodeList = nullptr;
  for (int i = 0; i < count; ++i) {
    const char* key = children[i].getName(loader);
    const char* value = children[i].getValue(loader);
    if (std::strcmp(key, "name") == 0) {
      // A repeated key leaves its last value in force.
      _name = value;
    } else if (std::strcmp(key, "loop") == 0) {
      // Only text that atoi reads as 1 sets the flag; "true" reads as 0.
      _loop = std::atoi(value) == 1;
    } else if (std::strcmp(key, "unittime") == 0) {
      // Read in the first pass, so it reaches every node whatever the key order.
      setUnitTime(static_cast<float>(kite::utils::atof(value)));
    } else if (std::strcmp(key, "actionnodelist") == 0) {
      nodeList = &children[i];
    }
  }
  // Without a node list the total time is left unchanged.
  if (nodeList == nullptr) return;
  const int nodeCount = nodeList->getChildNum(loader);
  KiteBinaryNode* entries = nodeList->getChildArray(loader);
  for (int i = 0; i < nodeCount; ++i) {
    addActionNode([&](ActionNode* actionNode) { actionNode->initWithBinary(loader, &entries[i], widgets); });
  }
  updateTotalTime();
}

void ActionObject::setUnitTime(float unitTime) {
  _unitTime = unitTime;
  // Each existing node stores the new time and rebuilds its action.
  for (ActionNode* node : _actionNodes) node->setUnitTime(_unitTime);
}

}  // namespace editor
