/*
 * Remembers file lookups in LoadAllowance under string keys, so repeated requests during a load
 * reuse the first answer. The keys are existence by the name as given, and .ksb bytes by canonical
 * path.
 */
#include "editor-support/OncePerLoad.h"

#include "base/LoadAllowance.h"
#include "platform/FileUtils.h"

namespace editor {

std::string OncePerLoad::canonicalPath(const std::string& fullPath) {
  return kite::FileUtils::canonicalPathOncePerLoad(fullPath);
}

bool OncePerLoad::fileExists(const std::string& name) {
  // Keyed by the name exactly as given, so two spellings of one file are looked up separately.
  const std::string key = "OncePerLoad.exists:" + name;
  if (auto kept = kite::LoadAllowance::recallAs<const bool>(key)) return *kept;
  auto exists = std::make_shared<bool>(kite::FileUtils::getInstance()->isFileExist(name));
  kite::LoadAllowance::remember(key, exists);
  return *exists;
}

std::shared_ptr<const kite::Data> OncePerLoad::ksbBytes(const std::string& fullPath) {
  // Uses the canonical path, so different spellings of one file share a single cached buffer.
  const std::string key = "OncePerLoad.ksb:" + canonicalPath(fullPath);
  if (auto kept = kite::LoadAllowance::recallAs<const kite::Data>(key)) return kept;
  auto bytes = std::make_shared<kite::Data>();
  // An empty path gives empty Data, and that empty result is remembered too.
  if (!fullPath.empty()) {
    *bytes = kite::FileUtils::getInstance()->getBoundedDataFromFile(fullPath, kite::FileUtils::kMaxSceneFileSize);
  }
  kite::LoadAllowance::remember(key, bytes);
  return bytes;
}

}  // namespace editor
