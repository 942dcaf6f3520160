/*
 * Keeps the preferences as one in-memory ValueMap, loaded from a property-list file when the
 * single instance is built and written back whole by flush. Setters funnel through set, which
 * validates text and marks the store dirty. Getters funnel through find and fall back to the
 * caller's default. A store that exists but cannot be read is remembered in _damagedStoreOnDisk,
 * and flush has keepDamagedStore move it aside before the new file replaces it.
 */
#include "base/UserDefault.h"

#include <sys/stat.h>

#include <cstdlib>

#include "base/Log.h"
#include "base/base64.h"
#include "platform/FileUtils.h"
#include "platform/AtomicFileWriter.h"
#include "platform/KeepFileAside.h"
#include "platform/PlistIO.h"

namespace kite {

UserDefault* UserDefault::s_instance = nullptr;

namespace user_default_detail {
const char kStoreName[] = "UserDefault.xml";
}

UserDefault* UserDefault::getInstance() {
  if (s_instance == nullptr) {
    FileUtils* files = FileUtils::getInstance();
    // Without a FileUtils instance the store goes in the current directory; the path is fixed at
    // the first call.
    const std::string directory = files != nullptr ? files->getWritablePath() : std::string("./");
    s_instance = new UserDefault(directory + user_default_detail::kStoreName);
  }
  return s_instance;
}

void UserDefault::destroyInstance() {
  // The result of flush is not checked; the instance is deleted even when the save failed.
  if (s_instance != nullptr && s_instance->_dirty) s_instance->flush();
  delete s_instance;
  s_instance = nullptr;
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {
  removeStaleTemporaries(_filePath);
  struct stat info;
  // A missing file leaves _damagedStoreOnDisk false, so the first flush writes the store without
  // moving anything aside.
  if (stat(_filePath.c_str(), &info) != 0) return;  // first run: no store yet
  // Never a pipe or a directory (refused, not waited on), never a store
  // larger than any settings could be.
  const Data bytes = FileUtils::readRegularFile(_filePath, false, FileUtils::kMaxStructuredFileSize);

  Value root;
  // A file that reads and parses but whose root is not a map, such as an array, counts as damaged
  // too.
  if (!bytes.isNull() &&
      PlistIO::read(reinterpret_cast<const char*>(bytes.getBytes()), static_cast<size_t>(bytes.getSize()), root,
                    _filePath) &&
      root.getType() == Value::Type::MAP) {
    _values = std::move(root.asValueMap());
  } else {
    // A pipe or a folder holds no settings to keep.
    _damagedStoreOnDisk = S_ISREG(info.st_mode);
    kite::log("UserDefault: the store %s is damaged; starting with empty settings%s", _filePath.c_str(),
              _damagedStoreOnDisk ? " (the file is kept aside at the first save)" : "");
  }
}

// Tells flush whether it may write: true at once when nothing damaged is on disk, otherwise only
// once the file has been moved aside.
bool UserDefault::keepDamagedStore() {
  if (!_damagedStoreOnDisk) return true;
  const std::string aside = keepFileAside(_filePath);
  struct stat info;
  // An empty name means nothing was moved. If the path still exists, writing would overwrite the
  // damaged file, so the save stops. If the path is already gone there is nothing to protect and
  // the save goes on.
  if (aside.empty() && lstat(_filePath.c_str(), &info) == 0) {
    kite::log("UserDefault: the damaged store %s cannot be moved aside; settings not saved over it",
              _filePath.c_str());
    return false;
  }
  if (!aside.empty()) kite::log("UserDefault: the damaged store %s is kept as %s", _filePath.c_str(), aside.c_str());
  _damagedStoreOnDisk = false;
  return true;
}

const Value* UserDefault::find(const char* key) const {
  // A null key counts as absent, so every getter returns its default.
  if (key == nullptr) return nullptr;
  const auto found = _values.find(key);
  return found == _values.end() ? nullptr : &found->second;
}

void UserDefault::set(const char* key, Value value) {
  if (key == nullptr) return;
  // The store cannot carry such text, and one such entry would fail every
  // later save: refused here, where the caller is still known.
  const bool keyWritable = PlistIO::isWritableText(key);
  if (!keyWritable ||
      (value.getType() == Value::Type::STRING && !PlistIO::isWritableText(value.asString()))) {
    kite::log("UserDefault: \"%s\" not set: its %s holds a NUL or is not UTF-8; the old value stays",
              keyWritable ? key : "?", keyWritable ? "value" : "key");
    return;
  }
  _values[key] = std::move(value);
  _dirty = true;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
  const Value* v = find(key);
  return v != nullptr ? v->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
  const Value* v = find(key);
  return v != nullptr ? v->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) const {
  const Value* v = find(key);
  return v != nullptr ? v->asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) const {
  const Value* v = find(key);
  return v != nullptr ? v->asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
  const Value* v = find(key);
  return v != nullptr ? v->asString() : defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) const {
  const Value* v = find(key);
  if (v == nullptr) return defaultValue;
  // Any stored type is first turned into text, so a number or a flag is decoded as base64 of its
  // text form.
  const std::string text = v->asString();
  Data result;
  unsigned char* bytes = nullptr;
  const int length =
      base64Decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()), &bytes);
  // A key that is present but decodes to nothing yields an empty Data, not defaultValue. The
  // buffer is freed here only when it was not handed to result.
  if (length > 0) {
    result.fastSet(bytes, length);
  } else {
    free(bytes);
  }
  return result;
}

void UserDefault::setBoolForKey(const char* key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const char* key, int value) { set(key, Value(value)); }
void UserDefault::setFloatForKey(const char* key, float value) { set(key, Value(value)); }
void UserDefault::setDoubleForKey(const char* key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { set(key, Value(value)); }

void UserDefault::setDataForKey(const char* key, const Data& value) {
  char* encoded = nullptr;
  // If encoding gives no buffer, the key is set to an empty text.
  base64Encode(value.getBytes(), static_cast<unsigned>(value.getSize()), &encoded);
  set(key, Value(encoded != nullptr ? encoded : ""));
  free(encoded);
}

void UserDefault::deleteValueForKey(const char* key) {
  if (key != nullptr && _values.erase(key) > 0) _dirty = true;
}

bool UserDefault::flush() {
  std::string document;
  // Serialising comes first, so a value that cannot be written leaves the damaged file where it
  // is. The aside step comes before the atomic write so the new store never lands on unkept
  // settings, and _dirty is cleared only after every step succeeded.
  if (!PlistIO::write(Value(_values), document)) return false;
  if (!keepDamagedStore()) return false;
  if (!writeFileAtomically(_filePath, document.data(), document.size())) return false;
  _dirty = false;
  return true;
}

}  // namespace kite
