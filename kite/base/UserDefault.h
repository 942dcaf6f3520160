#pragma once
// UserDefault: the persistent preferences store, typed values by key.
//
// Values live in memory; `flush` saves them, replacing the store file
// atomically (a crash mid-save leaves the previous settings). The store is an
// XML property list in the writable directory. A damaged store is logged and
// read as empty; the first save moves the file aside ("<store>.bad", then
// ".bad.1", ...; an earlier kept copy is never replaced) before writing the
// new one, and saves nothing while it cannot. Data values are kept as base64
// text. A key or string the store cannot carry (a NUL, bytes that are not
// UTF-8) is refused when set, with a log line, and the old value stays.
#include <string>

#include "base/Data.h"
#include "base/Value.h"

namespace kite {

class UserDefault {
 public:
  static UserDefault* getInstance();
  // Saves pending changes, then forgets the instance.
  static void destroyInstance();

  bool getBoolForKey(const char* key, bool defaultValue = false) const;
  int getIntegerForKey(const char* key, int defaultValue = 0) const;
  float getFloatForKey(const char* key, float defaultValue = 0.0f) const;
  double getDoubleForKey(const char* key, double defaultValue = 0.0) const;
  std::string getStringForKey(const char* key, const std::string& defaultValue = std::string()) const;
  Data getDataForKey(const char* key, const Data& defaultValue = Data::Null) const;

  void setBoolForKey(const char* key, bool value);
  void setIntegerForKey(const char* key, int value);
  void setFloatForKey(const char* key, float value);
  void setDoubleForKey(const char* key, double value);
  void setStringForKey(const char* key, const std::string& value);
  void setDataForKey(const char* key, const Data& value);
  void deleteValueForKey(const char* key);

  // Writes the store to disk; false when the write failed (the old store
  // stays intact).
  bool flush();

  const std::string& getFilePath() const { return _filePath; }

 private:
  explicit UserDefault(std::string filePath);
  const Value* find(const char* key) const;
  void set(const char* key, Value value);
  bool keepDamagedStore();

  std::string _filePath;
  ValueMap _values;
  bool _dirty = false;
  // The file on disk could not be read: it holds settings that a save must
  // not overwrite.
  bool _damagedStoreOnDisk = false;

  static UserDefault* s_instance;
};

}  // namespace kite
