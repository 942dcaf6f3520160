#pragma once
// The hostile cases: small files that ask the engine for far more than
// they weigh, each written into a folder of its own, and how the engine
// opens the top one.
#include <string>
#include <vector>

namespace hostile_loads {

// How a case's top file is opened.
enum class Loader {
  // The scene loader: a .ksb file or a JSON layout.
  SCENE,
  // The scene loader, then the file's timeline played in a loop on it.
  SCENE_WITH_TIMELINE,
  // A rig: the skeleton file, with the atlas of the same stem beside it.
  RIG,
  // A picture opened on its own: Sprite::create, through the texture cache.
  PICTURE,
  // Pictures queued with TextureCache::addImageAsync, the top file listing
  // them one a line; each that arrives is shown by a sprite.
  QUEUED_PICTURES,
  // A tile map opened on its own: TMXTiledMap::create.
  TMX_MAP,
  // A 3D particle script opened on its own into a new system, started.
  PARTICLE3D,
  // A label made in code of the top file, a TrueType (.ttf) or bitmap font
  // (.fnt), showing "A".
  LABEL,
  // The scene loader, with the top file's folder among the system's fonts.
  SCENE_WITH_FONT_FOLDER,
  // Pictures given from memory inside one load: the top file lists them one
  // a line; a program reads each, then decodes them all with
  // Image::initWithImageData inside one LoadAllowance::Scope.
  PICTURES_IN_MEMORY,
  // The scene loader, with the top file's folder among the search paths,
  // as a game's resources are.
  SCENE_FROM_ITS_FOLDER,
  // A tile map given as text inside a load: the program reads the top
  // file, then TMXTiledMap::createWithXML inside one LoadAllowance::Scope.
  MAP_TEXT_IN_LOAD,
  // A particle list given as data inside a load: the program reads the top
  // file, then FileUtils::getValueMapFromData and
  // ParticleSystem::initWithDictionary inside one LoadAllowance::Scope.
  LIST_DATA_IN_LOAD,
  // An armature export read and built outside any load, as a game's code
  // does: ArmatureDataManager::addArmatureFileInfo, then Armature::create
  // of the armature named by the file's stem.
  ARMATURE_ALONE,
};

// What a case's frames are measured against: a layout of as many sprites
// and other nodes, all directly under one root, the sprites all showing one
// solid picture of side² at its size (as large as the case's own, so that
// both fill as many pixels).
struct FlatCounterpart {
  int sprites = 0;
  int nodes = 0;
  int side = 16;
};

struct HostileCase {
  const char* name;
  const char* what;
  Loader loader;
  // A refusal must name the picture that passed, not only the top file.
  bool refusalNamesPicture;
  // Writes the case's files into `folder`, which exists; answers the top
  // file.
  std::string (*write)(const std::string& folder);
  FlatCounterpart flat;
  // The parts a load that is not refused must bring whole: a map's layers,
  // the pictures queued. 0: not counted.
  int parts = 0;
};

const std::vector<HostileCase>& hostileCases();
// Null when no case has that name.
const HostileCase* findHostileCase(const std::string& name);
// The flat layout a case is measured against, loaded as a case of its own.
const HostileCase& flatCase();

}  // namespace hostile_loads
