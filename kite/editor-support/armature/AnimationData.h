#pragma once
// editor::AnimationData: the movements of one armature (of the same name).
#include <string>
#include <vector>

#include "base/Map.h"
#include "base/Ref.h"
#include "editor-support/armature/MovementData.h"

namespace editor {

class AnimationData : public kite::Ref {
 public:
  AnimationData() = default;
  ~AnimationData() override = default;

  // Replaces (and releases) a movement of the same name; the name is
  // appended to movementNames even when already listed.
  void addMovement(MovementData* movData);
  // Null for an unknown name.
  MovementData* getMovement(const std::string& movementName) const { return movements.at(movementName); }
  ssize_t getMovementCount() const { return movements.size(); }

  std::string name;
  kite::Map<std::string, MovementData*> movements;
  // Order of addition, repeats included.
  std::vector<std::string> movementNames;
};

}  // namespace editor
