/*
 * Resolves the name through the file utilities and canonicalises the full path; without file
 * utilities or a found path, the name itself is the key.
 */
#include "renderer/FileCacheKey.h"

#include "platform/FileUtils.h"

namespace kite {

std::string fileCacheKey(const std::string& name) {
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files != nullptr ? files->fullPathForFilename(name) : std::string();
  return fullPath.empty() ? name : FileUtils::canonicalPath(fullPath);
}

}  // namespace kite
