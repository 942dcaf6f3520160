/*
 * Builds and keeps the action lists of older layouts. Each load first opens a FileLoad guard. It
 * then turns every "actionlist" entry, taken from a JSON dictionary or from the binary node tree,
 * into a new ActionObject, and binds them all through one ActionTagIndex of the layout root. The
 * finished list is stored under the last path part of the file name. The allowance is checked
 * before reading and again after, so a load refused part way leaves any earlier list under that
 * name in place. The manager is made lazily and held in a file-level pointer.
 */
#include "editor-support/ActionManagerEx.h"

#include <cstring>
#include <new>
#include <optional>

#include "base/LoadAllowance.h"
#include "editor-support/ActionObject.h"
#include "editor-support/ActionTagIndex.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"

namespace editor {

namespace action_manager_detail {
// The file's load, or a share of the one open (the layout whose animation
// this is): the frames its actions build are drawn from it.
class FileLoad {
 public:
  explicit FileLoad(const char* fileName) {
    // A scope opens only when none is active, so an animation read during its layout's load draws
    // from that layout's scope; "animation" is passed in place of a null or empty name.
    if (!kite::LoadAllowance::active()) _scope.emplace(fileName != nullptr && fileName[0] != '\0' ? fileName : "animation");
  }
  // Checked before and after a read, since frames drawn during the read can use up the allowance.
  bool ok() const { return !kite::LoadAllowance::refused(); }

 private:
  std::optional<kite::LoadAllowance::Scope> _scope;
};

// Autoreleased; the list it joins keeps it.
ActionObject* newActionObject() {
  // On a failed allocation the caller skips that entry.
  auto* action = new (std::nothrow) ActionObject();
  if (action != nullptr) action->autorelease();
  return action;
}

// Made on first use and kept until the program ends.
ActionManagerEx* instance = nullptr;

}  // namespace action_manager_detail

ActionManagerEx* ActionManagerEx::getInstance() {
  using action_manager_detail::instance;
  // A failed allocation leaves the pointer null, so the next call tries again.
  if (instance == nullptr) instance = new (std::nothrow) ActionManagerEx();
  return instance;
}

ActionManagerEx* ActionManagerEx::peekInstance() { return action_manager_detail::instance; }

// For example "ui/menu/main.json" gives "main.json", a null name gives "", and a trailing slash
// gives "".
std::string ActionManagerEx::fileKey(const char* fileName) {
  const std::string path = fileName != nullptr ? fileName : "";
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ActionManagerEx::initWithDictionary(const char* fileName, const rapidjson::Value& dictionary, kite::Ref* root) {
  const action_manager_detail::FileLoad load(fileName);
  if (!load.ok()) return;
  kite::Vector<ActionObject*> actions;
  // One walk of the tree for every action node of the file.
  const ActionTagIndex widgets(root);
  // Without the helper the empty list is still stored, replacing any earlier list of that name.
  if (DictionaryHelper* json = DictionaryHelper::getInstance()) {
    const int count = json->getArrayCountJson(dictionary, "actionlist");
    for (int i = 0; i < count; ++i) {
      ActionObject* action = action_manager_detail::newActionObject();
      if (action == nullptr) continue;
      action->initWithDictionary(json->getDictionaryFromArrayJson(dictionary, "actionlist", static_cast<uint32_t>(i)),
                                 widgets);
      actions.pushBack(action);
    }
  }
  // A refused load keeps no list of it.
  if (load.ok()) _actionDic[fileKey(fileName)] = std::move(actions);
}

void ActionManagerEx::initWithBinary(const char* fileName, kite::Ref* root, KiteLoader* loader, KiteBinaryNode* node) {
  const action_manager_detail::FileLoad load(fileName);
  if (!load.ok()) return;
  kite::Vector<ActionObject*> actions;
  KiteBinaryNode* list = nullptr;
  if (loader != nullptr && node != nullptr) {
    const int count = node->getChildNum(loader);
    KiteBinaryNode* children = node->getChildArray(loader);
    // Stops at the first child named "actionlist"; any later ones are ignored.
    for (int i = 0; i < count && list == nullptr; ++i) {
      if (std::strcmp(children[i].getName(loader), "actionlist") == 0) list = &children[i];
    }
  }
  // With no such child, or no loader or node, no index is built and an empty list replaces any
  // earlier one.
  if (list != nullptr) {
    const ActionTagIndex widgets(root);
    const int count = list->getChildNum(loader);
    KiteBinaryNode* entries = list->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
      ActionObject* action = action_manager_detail::newActionObject();
      if (action == nullptr) continue;
      action->initWithBinary(loader, &entries[i], widgets);
      actions.pushBack(action);
    }
  }
  if (load.ok()) _actionDic[fileKey(fileName)] = std::move(actions);
}

std::vector<std::string> ActionManagerEx::getActionListNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _actionDic) names.push_back(entry.first);
  return names;
}

// The folder part is stripped first, so "a/x.json" and "b/x.json" remove the same entry.
void ActionManagerEx::removeActionList(const std::string& fileName) { _actionDic.erase(fileKey(fileName.c_str())); }

const kite::Vector<ActionObject*>* ActionManagerEx::getActionList(const std::string& fileName) const {
  auto found = _actionDic.find(fileKey(fileName.c_str()));
  // The pointer refers into the map: it dangles once the entry is removed, and a later load of the
  // same name replaces the list it points to.
  return found == _actionDic.end() ? nullptr : &found->second;
}

}  // namespace editor
