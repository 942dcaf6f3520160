#pragma once
// editor::ActionManagerEx: keeps the action lists of the older layouts. The
// older GUI loader hands it each layout's animation; every "actionlist"
// entry becomes an ActionObject, and the file's list is kept under the
// layout file's name without its folder (two layouts of one name in
// different folders share the entry: the later load replaces the list).
// The action objects play and stop themselves.
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Vector.h"

namespace editor {

class ActionObject;
class KiteLoader;
struct KiteBinaryNode;

class ActionManagerEx : public kite::Ref {
 public:
  // Made on first use and kept until the program ends; null when it cannot
  // be allocated.
  static ActionManagerEx* getInstance();
  // The manager when one exists; never makes one.
  static ActionManagerEx* peekInstance();

  ~ActionManagerEx() override = default;

  // Reads the "actionlist" array of a layout's animation dictionary.
  void initWithDictionary(const char* fileName, const rapidjson::Value& dictionary, kite::Ref* root);
  // Reads the children of the animation node's "actionlist" child.
  void initWithBinary(const char* fileName, kite::Ref* root, KiteLoader* loader, KiteBinaryNode* node);

  // The list kept for a layout file (any folder part is ignored); null when
  // none was loaded.
  const kite::Vector<ActionObject*>* getActionList(const std::string& fileName) const;
  // The names the lists are kept under, in no order.
  std::vector<std::string> getActionListNames() const;
  // Drops the list kept for a layout file (any folder part is ignored).
  void removeActionList(const std::string& fileName);

 private:
  ActionManagerEx() = default;

  // The text after the last "/".
  static std::string fileKey(const char* fileName);

  std::unordered_map<std::string, kite::Vector<ActionObject*>> _actionDic;
};

}  // namespace editor
