#pragma once
// editor::ArmatureDataManager: the process-wide registry of decoded armature
// data: skeletons, animation sets and texture layouts by name (names are
// global across files: a later datum replaces an earlier one of its kind),
// and for every config file a record of the names and sheets it registered,
// so that one file's contributions can be withdrawn together. A file is
// known by its canonical full path, whatever spelling names it.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Map.h"
#include "base/Ref.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/TextureData.h"

namespace editor {

// What one config file registered, in order of registration, repeats kept.
struct RelativeData {
  std::vector<std::string> plistFiles;
  std::vector<std::string> armatures;
  std::vector<std::string> animations;
  std::vector<std::string> textures;
};

class ArmatureDataManager : public kite::Ref {
 public:
  // The single instance, made and initialised on first use; null when that
  // fails, and the next call tries again.
  static ArmatureDataManager* getInstance();
  // The instance when one exists; never creates one.
  static ArmatureDataManager* peekInstance();

  ~ArmatureDataManager() override;

  // Empties the three tables; the records and the auto-load flag stay.
  virtual bool init();

  // Registers an export file and decodes it now (once per path until it is
  // withdrawn); sets the auto-load flag first.
  void addArmatureFileInfo(const std::string& configFilePath);
  // Withdraws every name and sheet the file registered, its record, and its
  // place in the reader's list.
  virtual void removeArmatureFileInfo(const std::string& configFilePath);
  // What a refused load put in for the file: its names and record go, and
  // the reader forgets it; data of those names it replaced come back, and
  // sheets it was first to load go by their own releases. Run by the reader
  // when such a load ends.
  void withdrawRefusedFile(const std::string& configFilePath);

  // The one key of every spelling of a config file: its canonical full
  // path (a missing file's own path, normalised); empty stays empty.
  static std::string configFileKey(const std::string& configFilePath);

  // Each records the name for the file, then stores the datum under it.
  // Inside a load, a datum it replaces comes back if the load is refused.
  void addArmatureData(const std::string& id, ArmatureData* armatureData, const std::string& configFilePath = "");
  ArmatureData* getArmatureData(const std::string& id) const { return _armatureDatas.at(id); }
  void addAnimationData(const std::string& id, AnimationData* animationData, const std::string& configFilePath = "");
  AnimationData* getAnimationData(const std::string& id) const { return _animationDatas.at(id); }
  void addTextureData(const std::string& id, TextureData* textureData, const std::string& configFilePath = "");
  TextureData* getTextureData(const std::string& id) const { return _textureDatas.at(id); }

  // Records the sheet for the file and loads it through the sprite-frame
  // helper; a sheet a load was first to load goes if that load is refused.
  void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                              const std::string& configFilePath = "");

  bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

  // An empty record for the path unless it has one.
  void addRelativeData(const std::string& configFilePath);
  // The path's record, created empty when missing; never null.
  RelativeData* getRelativeData(const std::string& configFilePath);
  // Whether the path has a record, without creating one.
  bool hasRelativeData(const std::string& configFilePath) const {
    return _relativeDatas.find(configFileKey(configFilePath)) != _relativeDatas.end();
  }

  const kite::Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatureDatas; }
  const kite::Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }
  const kite::Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }

 protected:
  ArmatureDataManager() = default;

 private:
  // Stores the datum under the name; inside a load, one it replaces comes
  // back if the load is refused.
  template <typename T>
  static void storeRestoringOnRefusal(kite::Map<std::string, T*>* table, const std::string& id, T* datum);

  kite::Map<std::string, ArmatureData*> _armatureDatas;
  kite::Map<std::string, AnimationData*> _animationDatas;
  kite::Map<std::string, TextureData*> _textureDatas;
  // Set by the first addArmatureFileInfo, never cleared: decoders load the
  // sprite sheets a file names only while it is set.
  bool _autoLoadSpriteFile = false;
  // By configFileKey.
  std::unordered_map<std::string, RelativeData> _relativeDatas;
};

}  // namespace editor
