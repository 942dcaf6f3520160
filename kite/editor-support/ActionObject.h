#pragma once
// editor::ActionObject: one named action of an older layout's action list,
// read from an "actionlist" entry of the JSON export or of its binary form.
// The action manager (ActionManagerEx) makes one per entry and keeps them by
// layout file.
#include <string>

#include <rapidjson/fwd.h>

#include "base/Ref.h"

namespace editor {

class KiteLoader;
struct KiteBinaryNode;

class ActionObject : public kite::Ref {
 public:
  ActionObject() = default;
  ~ActionObject() override = default;

  // Reads the entry; the layout's root widget binds the animated nodes.
  void initWithDictionary(const rapidjson::Value& dictionary, kite::Ref* root);
  void initWithBinary(KiteLoader* loader, KiteBinaryNode* node, kite::Ref* root);

  // Seconds per frame index.
  void setUnitTime(float unitTime) { _unitTime = unitTime; }
  float getUnitTime() const { return _unitTime; }
  const std::string& getName() const { return _name; }
  bool getLoop() const { return _loop; }

 private:
  std::string _name;
  bool _loop = false;
  float _unitTime = 0.1f;
};

}  // namespace editor
