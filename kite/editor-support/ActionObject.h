#pragma once
// editor::ActionObject: one named action of an older layout's action list,
// read from an "actionlist" entry of the JSON export or of its binary form:
// one ActionNode per animated widget. The action manager (ActionManagerEx)
// makes one per entry and keeps them by layout file.
#include <string>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor-support/ActionNode.h"

namespace kite {
class Scheduler;
}

namespace editor {

class ActionTagIndex;
class KiteLoader;
struct KiteBinaryNode;

class ActionObject : public kite::Ref {
 public:
  ActionObject();
  ~ActionObject() override;

  // Reads the entry; the layout's root widget binds the animated nodes.
  void initWithDictionary(const rapidjson::Value& dictionary, kite::Ref* root);
  void initWithBinary(KiteLoader* loader, KiteBinaryNode* node, kite::Ref* root);
  // The same through an index of the root's tags, made once for every
  // entry of a file.
  void initWithDictionary(const rapidjson::Value& dictionary, const ActionTagIndex& widgets);
  void initWithBinary(KiteLoader* loader, KiteBinaryNode* node, const ActionTagIndex& widgets);

  // Seconds per frame index; every node rebuilds its action.
  void setUnitTime(float unitTime);
  float getUnitTime() const { return _unitTime; }
  const std::string& getName() const { return _name; }
  bool getLoop() const { return _loop; }
  // The longest node's span of frame indexes in seconds.
  float getTotalTime() const { return _totalTime; }
  const kite::Vector<ActionNode*>& getActionNodes() const { return _actionNodes; }

 private:
  // Makes an autoreleased node, lets `init` read it and appends it.
  template <typename Init>
  void addActionNode(Init init);
  // The total time from the nodes' spans.
  void updateTotalTime();

  kite::Vector<ActionNode*> _actionNodes;
  std::string _name;
  bool _loop = false;
  float _unitTime = 0.1f;
  kite::Scheduler* _scheduler = nullptr;  // retained
  float _totalTime = 0.0f;
};

}  // namespace editor
