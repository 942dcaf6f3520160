#pragma once
// Linux file access.
//
// Resource root: the "res/" directory beside the executable, or the
// directory named by $KITE_RESOURCE_ROOT when that is set. Resource existence
// is a stat of the path. Writable directory: $XDG_DATA_HOME (or
// ~/.local/share) / <executable name> /, created on first use. Property lists
// are read and written as XML (PlistIO); writes replace files atomically.
#include <string>

#include "platform/FileUtils.h"

namespace kite {

class FileUtilsLinux : public FileUtils {
 public:
  // `resourceRoot` empty: the default described above.
  explicit FileUtilsLinux(const std::string& resourceRoot = std::string());

  std::string getWritablePath() const override;

  ValueMap getValueMapFromFile(const std::string& filename) override;
  ValueMap getValueMapFromData(const char* data, int size) override;
  ValueVector getValueVectorFromFile(const std::string& filename) override;
  bool writeToFile(const ValueMap& dictionary, const std::string& fullPath) override;

  // The directory of the running executable, ending in "/".
  static std::string executableDirectory();

 protected:
  bool isFileExistInternal(const std::string& path) const override;

 private:
  // Reads a whole property list; NONE when missing or malformed.
  Value readPlistFile(const std::string& filename);
};

}  // namespace kite
