#pragma once
// The common body of the data file's table loaders: one region of the file
// decoded into its records, which callers read and change in place through
// getModel; the savable tables write them back with saveData.
#include <errno.h>

#include <new>
#include <string>
#include <vector>

#include "data/DataModels.h"
#include "data/DataRecordCodec.h"
#include "data/DataRegionFile.h"
#include "data/ProgressSaveReport.h"
#include "base/Ref.h"

template <typename Loader, typename Model>
class ModelLoader : public kite::Ref {
 public:
  // The loader, autoreleased, whether or not the file could be loaded (its
  // records are then all zero); null only when memory runs out.
  static Loader* create(const std::string& path) {
    Loader* loader = new (std::nothrow) Loader();
    if (loader == nullptr) return nullptr;
    loader->loadResData(path);
    loader->autorelease();
    return loader;
  }

  // Reads the whole file and copies the region's records out. False, with the
  // records and the path unchanged, when the file is missing, empty or ends
  // before the region does.
  bool loadResData(const std::string& path) {
    const bool loaded = data_region_file::readRegion(path, Model::kRegion, [this](const uint8_t* bytes) {
      data_record_codec::decodeRecords(bytes, _models.data(), _models.size());
    });
    if (loaded) _path = path;
    return loaded;
  }

  // Record `index` of the table, or null outside it.
  Model* getModel(int index = 0) {
    if (index < 0 || static_cast<size_t>(index) >= _models.size()) return nullptr;
    return &_models[static_cast<size_t>(index)];
  }
  int getModelCount() const { return static_cast<int>(_models.size()); }
  // The file last loaded; empty until a load succeeds.
  const std::string& getPath() const { return _path; }

 protected:
  ModelLoader() : _models(Model::kRegion.count) {}

  // Re-reads the file, replaces this region with the records and rewrites the
  // whole file, and reports how it went (ProgressSaveReport); always 0. A
  // table never loaded has nowhere to go: that is a failed save too. Only
  // the tables the game changes make it public.
  int saveData() {
    errno = 0;
    const bool saved = data_region_file::writeRegion(_path, Model::kRegion, [this](uint8_t* bytes) {
      data_record_codec::encodeRecords(_models.data(), _models.size(), bytes);
    });
    const int error = errno;
    reportProgressSave(ProgressSaveReport::Subject::kProgress, _path, saved, saved ? 0 : error);
    return 0;
  }

  // Value-initialised: all zero until a load succeeds.
  std::vector<Model> _models;
  std::string _path;
};
