// The game's data file: any bytes as data.zqm. Every table loads exactly
// when the file holds its whole region, the catalogue dumps, and saving
// every savable table leaves the file byte for byte as it was (each record
// writes back what it read; short files are never written).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "data/DataFileLayout.h"
#include "data/DialogModelBLL.h"
#include "data/EntityModelBLL.h"
#include "data/HeroModelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/PlayerModelBLL.h"
#include "data/SkillModelBLL.h"
#include "data/SpriteModelBLL.h"
#include "base/AutoreleasePool.h"

namespace datafile_fuzz {

template <typename Loader>
Loader* loadChecked(const std::string& path, size_t size) {
  Loader* loader = Loader::create(path);
  if (loader == nullptr) abort();
  using Model = std::remove_pointer_t<decltype(loader->getModel())>;
  const bool whole = size >= Model::kRegion.end();
  if (loader->getPath().empty() == whole) abort();
  return loader;
}

// The dump goes nowhere: only its reads matter here.
void dumpQuietly(EntityModelBLL* catalogue) {
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY);
  if (saved < 0 || sink < 0) abort();
  dup2(sink, STDOUT_FILENO);
  catalogue->printData();
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(sink);
  close(saved);
}

}  // namespace datafile_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace datafile_fuzz;
  const std::string path = fuzz_support::writeFile("data.zqm", data, size);

  loadChecked<HeroModelBLL>(path, size);
  loadChecked<SkillModelBLL>(path, size);
  dumpQuietly(loadChecked<EntityModelBLL>(path, size));
  loadChecked<PlayerModelBLL>(path, size)->saveData();
  loadChecked<SpriteModelBLL>(path, size)->saveData();
  loadChecked<LevelModelBLL>(path, size)->saveData();
  loadChecked<DialogModelBLL>(path, size)->saveData();

  // A save writes the layout only: bytes past it are dropped, the rest stays.
  const size_t kept = size < data_file_layout::kFileSize ? size : data_file_layout::kFileSize;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) abort();
  std::string after(size + 1, '\0');
  const size_t read = fread(&after[0], 1, after.size(), file);
  fclose(file);
  if (read != kept || (kept > 0 && std::memcmp(after.data(), data, kept) != 0)) abort();

  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
