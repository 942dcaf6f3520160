#pragma once
// The level files of the child levels: property lists whose "EntityList"
// holds one dictionary per entity, the hero in every one of them.
#include <string>

#include "GameTables.h"
#include "base/Value.h"

namespace respack {

class Manifest;
class StagingFolder;

// The entity list of a design on a map of the given width. False, with
// `error` set, when a design names a key its class does not save.
bool designEntities(LevelDesign design, float mapWidth, kite::ValueVector& entities, std::string& error);

void writeLevelFiles(StagingFolder& folder, Manifest& manifest);

}  // namespace respack
