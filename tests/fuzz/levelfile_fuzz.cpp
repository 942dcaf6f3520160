// Level files: any bytes as the shipped level file. Loading never fails
// (a broken file gives an empty level); whatever loads saves to the writable
// copy, and loading that copy and saving again writes the same bytes with
// the same entities.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "data/DataFileLayout.h"
#include "data/EntityClassNames.h"
#include "stage/GameBLL.h"
#include "stage/LevelConfigInfo.h"
#include "base/AutoreleasePool.h"
#include "platform/FileUtils.h"

namespace levelfile_fuzz {

// A data file whose catalogue names the classes, so saved entities carry
// their class names.
std::string catalogueDataFile() {
  namespace layout = data_file_layout;
  std::string bytes(layout::kFileSize, '\0');
  for (int i = 0; i < entity_class_names::kCount; ++i) {
    const std::string name = entity_class_names::kNames[i];
    bytes.replace(layout::kEntityRegion.offset + i * layout::kEntityRegion.recordSize +
                      layout::entity::kEntityClassName,
                  name.size(), name);
  }
  return bytes;
}

std::string readAll(const std::string& path) {
  kite::Data data = kite::FileUtils::getInstance()->getDataFromFile(path);
  return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

}  // namespace levelfile_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installStubGL();
  const std::string& dir = fuzz_support::scratchDir();
  kite::FileUtils* files = kite::FileUtils::getInstance();
  files->createDirectory(dir + "/writable/2.03");
  files->createDirectory(dir + "/levels");
  files->setWritablePath(dir + "/writable/");
  files->addSearchPath(dir + "/", true);
  const std::string catalogue = levelfile_fuzz::catalogueDataFile();
  fuzz_support::writeFile("writable/2.03/data.zqm", reinterpret_cast<const uint8_t*>(catalogue.data()),
                          catalogue.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace levelfile_fuzz;
  fuzz_support::writeFile("levels/input.plist", data, size);
  kite::FileUtils* files = kite::FileUtils::getInstance();
  files->purgeCachedEntries();

  const std::string writable = fuzz_support::scratchDir() + "/writable/2.03/levels/input.plist";
  unlink(writable.c_str());
  LevelConfigInfo* shipped = LevelConfigInfo::create("levels/input.plist");
  if (shipped == nullptr) abort();
  shipped->save();
  const std::string first = readAll(writable);

  LevelConfigInfo* copy = LevelConfigInfo::create("levels/input.plist");
  if (copy == nullptr || copy->getEntities().size() != shipped->getEntities().size()) abort();
  copy->save();
  if (readAll(writable) != first) abort();
  unlink(writable.c_str());

  GameBLL::destroyInstance();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
