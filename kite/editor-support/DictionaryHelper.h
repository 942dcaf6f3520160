#pragma once
// editor::DictionaryHelper: typed reads out of parsed JSON values for the
// readers of the scene editor's JSON exports. Every getter takes the value
// to answer instead of failing: for an absent or null member, and also for
// a member of the wrong kind, an index out of range or a keyed lookup on a
// value that is not an object. The sub-dictionary getters answer a null
// value in those cases. Strings point into the document.
#include <rapidjson/document.h>

#include <cstdint>

namespace editor {

class DictionaryHelper {
 public:
  // Made on first use and never destroyed; null when it cannot be
  // allocated.
  static DictionaryHelper* getInstance();

  // root[key]; a null value when absent.
  const rapidjson::Value& getSubDictionaryJson(const rapidjson::Value& root, const char* key);
  // Element `index` of the array root[key].
  const rapidjson::Value& getSubDictionaryJson(const rapidjson::Value& root, const char* key, int index);
  // Element `index` of the array root.
  const rapidjson::Value& getSubDictionaryJson(const rapidjson::Value& root, int index);
  // Element `index` of the array root[key].
  const rapidjson::Value& getDictionaryFromArrayJson(const rapidjson::Value& root, const char* key, uint32_t index);

  // A fractional number truncates toward zero, saturating at the int range.
  int getIntValueJson(const rapidjson::Value& root, const char* key, int defaultValue = 0);
  float getFloatValueJson(const rapidjson::Value& root, const char* key, float defaultValue = 0.0f);
  // True only for the literal true (numbers and strings read false).
  bool getBooleanValueJson(const rapidjson::Value& root, const char* key, bool defaultValue = false);
  // `defaultValue` may be null.
  const char* getStringValueJson(const rapidjson::Value& root, const char* key, const char* defaultValue = nullptr);
  // The element count of an array member.
  int getArrayCountJson(const rapidjson::Value& root, const char* key, int defaultValue = 0);
  float getFloatValueFromArrayJson(const rapidjson::Value& root, const char* arrayKey, uint32_t index,
                                   float defaultValue = 0.0f);
  const char* getStringValueFromArrayJson(const rapidjson::Value& root, const char* arrayKey, uint32_t index,
                                          const char* defaultValue = nullptr);

  // Whether the value is not null.
  bool checkObjectExistJson(const rapidjson::Value& root);
  // Whether root is an object with the member (a member holding null counts).
  bool checkObjectExistJson(const rapidjson::Value& root, const char* key);
  // Whether root is an array with more than `index` elements (index >= 0).
  bool checkObjectExistJson(const rapidjson::Value& root, int index);

 private:
  DictionaryHelper() = default;
};

}  // namespace editor
