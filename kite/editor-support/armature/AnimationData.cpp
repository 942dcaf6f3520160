/*
 * Adds a movement to the name-keyed map and appends its name to the ordered list.
 */
#include "editor-support/armature/AnimationData.h"

namespace editor {

void AnimationData::addMovement(MovementData* movData) {
  movements.insert(movData->name, movData);
  movementNames.push_back(movData->name);
}

}  // namespace editor
