#include "editor-support/ActionObject.h"

#include <cstdlib>
#include <cstring>

#include "base/ktUtils.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"

namespace editor {

void ActionObject::initWithDictionary(const rapidjson::Value& dictionary, kite::Ref*) {
  DictionaryHelper* json = DictionaryHelper::getInstance();
  if (json == nullptr) return;
  const char* name = json->getStringValueJson(dictionary, "name");
  _name = name != nullptr ? name : "";
  _loop = json->getBooleanValueJson(dictionary, "loop");
  setUnitTime(json->getFloatValueJson(dictionary, "unittime"));
}

void ActionObject::initWithBinary(KiteLoader* loader, KiteBinaryNode* node, kite::Ref*) {
  if (loader == nullptr || node == nullptr) return;
  const int count = node->getChildNum(loader);
  KiteBinaryNode* children = node->getChildArray(loader);
  for (int i = 0; i < count; ++i) {
    const char* key = children[i].getName(loader);
    const char* value = children[i].getValue(loader);
    if (std::strcmp(key, "name") == 0) {
      _name = value;
    } else if (std::strcmp(key, "loop") == 0) {
      _loop = std::atoi(value) == 1;
    } else if (std::strcmp(key, "unittime") == 0) {
      setUnitTime(static_cast<float>(kite::utils::atof(value)));
    }
  }
}

}  // namespace editor
