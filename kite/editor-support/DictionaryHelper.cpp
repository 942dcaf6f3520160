/*
 * Implements the typed JSON reads by sending every lookup through two helpers. member resolves a
 * key on an object, element resolves an index on an array, and both answer a shared static null
 * value instead of failing. Lookups can therefore chain, as in element(member(root, key), i), with
 * no checks in between. Each getter then tests the kind of value it found and falls back to its
 * default, which the null value always triggers.
 */
#include "editor-support/DictionaryHelper.h"

#include <cmath>
#include <limits>
#include <new>

namespace editor {

namespace dictionary_helper_detail {

// A single default-constructed value, which rapidjson makes null, that lives for the whole
// program; the getters return references to it, so a local here would leave callers holding a
// dangling reference.
const rapidjson::Value& nullValue() {
  static const rapidjson::Value value;
  return value;
}

// root[key], or a null value when root is no object or has no such member.
const rapidjson::Value& member(const rapidjson::Value& root, const char* key) {
  // A null key is answered like an absent member rather than being passed on to FindMember.
  if (!root.IsObject() || key == nullptr) return nullValue();
  const auto found = root.FindMember(key);
  return found != root.MemberEnd() ? found->value : nullValue();
}

// Element `index` of the array, or a null value.
const rapidjson::Value& element(const rapidjson::Value& array, uint64_t index) {
  // The index is 64-bit and is range-checked before it is narrowed to SizeType, so an index of
  // 2^32 is refused instead of wrapping round to element 0.
  if (!array.IsArray() || index >= array.Size()) return nullValue();
  return array[static_cast<rapidjson::SizeType>(index)];
}

// Converting a double outside int's range to int is undefined, so the bounds are tested first: 3e9
// gives INT_MAX, -3e9 gives INT_MIN, and -7.9 truncates to -7.
int truncateToInt(double value) {
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  if (value <= kLowest) return std::numeric_limits<int>::min();
  if (value >= kHighest) return std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(value));
}

}  // namespace dictionary_helper_detail

using dictionary_helper_detail::element;
using dictionary_helper_detail::member;

// The pointer is tested on every call, so after a failed nothrow allocation the next call tries
// again.
DictionaryHelper* DictionaryHelper::getInstance() {
  static DictionaryHelper* instance = nullptr;
  if (instance == nullptr) instance = new (std::nothrow) DictionaryHelper();
  return instance;
}

const rapidjson::Value& DictionaryHelper::getSubDictionaryJson(const rapidjson::Value& root, const char* key) {
  return member(root, key);
}

const rapidjson::Value& DictionaryHelper::getSubDictionaryJson(const rapidjson::Value& root, const char* key,
                                                               int index) {
  // A negative index is refused here, before it is converted to unsigned.
  if (index < 0) return dictionary_helper_detail::nullValue();
  return element(member(root, key), static_cast<uint64_t>(index));
}

const rapidjson::Value& DictionaryHelper::getSubDictionaryJson(const rapidjson::Value& root, int index) {
  if (index < 0) return dictionary_helper_detail::nullValue();
  return element(root, static_cast<uint64_t>(index));
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArrayJson(const rapidjson::Value& root, const char* key,
                                                                     uint32_t index) {
  // Like the keyed getSubDictionaryJson, but the index is already unsigned, so no sign check is
  // needed.
  return element(member(root, key), index);
}

int DictionaryHelper::getIntValueJson(const rapidjson::Value& root, const char* key, int defaultValue) {
  const rapidjson::Value& value = member(root, key);
  // A value rapidjson marks as fitting an int is read directly; any other number is read as a
  // double and truncated, so 2.9 gives 2 and 5e9 gives INT_MAX.
  if (value.IsInt()) return value.GetInt();
  if (value.IsNumber()) return dictionary_helper_detail::truncateToInt(value.GetDouble());
  return defaultValue;
}

float DictionaryHelper::getFloatValueJson(const rapidjson::Value& root, const char* key, float defaultValue) {
  const rapidjson::Value& value = member(root, key);
  // The double narrows to float, so values needing more than about seven significant digits lose
  // precision.
  return value.IsNumber() ? static_cast<float>(value.GetDouble()) : defaultValue;
}

bool DictionaryHelper::getBooleanValueJson(const rapidjson::Value& root, const char* key, bool defaultValue) {
  const rapidjson::Value& value = member(root, key);
  // An absent member also arrives as the shared null value, so absent and explicit null both give
  // the default; any other value that is not true, such as 1 or "true", gives false.
  return value.IsNull() ? defaultValue : value.IsTrue();
}

const char* DictionaryHelper::getStringValueJson(const rapidjson::Value& root, const char* key,
                                                 const char* defaultValue) {
  const rapidjson::Value& value = member(root, key);
  // The returned pointer belongs to the document, or to the caller's default, and is valid only as
  // long as that lives.
  return value.IsString() ? value.GetString() : defaultValue;
}

int DictionaryHelper::getArrayCountJson(const rapidjson::Value& root, const char* key, int defaultValue) {
  const rapidjson::Value& value = member(root, key);
  return value.IsArray() ? static_cast<int>(value.Size()) : defaultValue;
}

float DictionaryHelper::getFloatValueFromArrayJson(const rapidjson::Value& root, const char* arrayKey, uint32_t index,
                                                   float defaultValue) {
  const rapidjson::Value& value = element(member(root, arrayKey), index);
  return value.IsNumber() ? static_cast<float>(value.GetDouble()) : defaultValue;
}

const char* DictionaryHelper::getStringValueFromArrayJson(const rapidjson::Value& root, const char* arrayKey,
                                                          uint32_t index, const char* defaultValue) {
  const rapidjson::Value& value = element(member(root, arrayKey), index);
  return value.IsString() ? value.GetString() : defaultValue;
}

// A failed sub-dictionary lookup returns the shared null value, so this reports whether such a
// lookup found something; an explicit JSON null also reads as missing.
bool DictionaryHelper::checkObjectExistJson(const rapidjson::Value& root) { return !root.IsNull(); }

bool DictionaryHelper::checkObjectExistJson(const rapidjson::Value& root, const char* key) {
  return root.IsObject() && key != nullptr && root.HasMember(key);
}

bool DictionaryHelper::checkObjectExistJson(const rapidjson::Value& root, int index) {
  return root.IsArray() && index >= 0 && static_cast<uint64_t>(index) < root.Size();
}

}  // namespace editor
