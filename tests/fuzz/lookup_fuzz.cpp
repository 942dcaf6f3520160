// The file-name lookup dictionary: loaded from a property list, then every
// name it maps (and one it does not) resolved through the search paths.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  fuzz_support::writeFile("present.png", reinterpret_cast<const uint8_t*>("x"), 1);
  files->addSearchPath(fuzz_support::scratchDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string path = fuzz_support::writeFile("lookup.plist", data, size);
  files->loadFilenameLookupDictionaryFromFile(path);
  const kite::ValueMap dictionary = files->getValueMapFromFile(path);
  const auto renames = dictionary.find("filenames");
  if (renames == dictionary.end() || renames->second.getType() != kite::Value::Type::MAP) return 0;
  for (const auto& entry : renames->second.asValueMap()) {
    const std::string found = files->fullPathForFilename(entry.first);
    // A found path is the one the cache answers with next time.
    if (!found.empty() && files->fullPathForFilename(entry.first) != found) abort();
  }
  files->fullPathForFilename("present.png");
  files->setFilenameLookupDictionary(kite::ValueMap());
  return 0;
}
