#pragma once
// One render group's commands, filed into five lists by global order and 3D
// flags. The lists borrow the commands and keep their storage when emptied.
#include <sys/types.h>

#include <vector>

#include "renderer/RenderCommand.h"

namespace kite {

class RenderQueue {
 public:
  enum QueueGroup {
    GLOBALZ_NEG = 0,
    OPAQUE_3D = 1,
    TRANSPARENT_3D = 2,
    GLOBALZ_ZERO = 3,
    GLOBALZ_POS = 4,
    QUEUE_COUNT = 5,
  };

  // Inline: every command of every frame comes through here.
  void push_back(RenderCommand* command) {
    const float z = command->getGlobalOrder();
    if (z < 0) {
      _commands[GLOBALZ_NEG].push_back(command);
    } else if (z > 0) {
      _commands[GLOBALZ_POS].push_back(command);
    } else if (!command->is3D()) {
      _commands[GLOBALZ_ZERO].push_back(command);
    } else if (command->isTransparent()) {
      _commands[TRANSPARENT_3D].push_back(command);
    } else {
      _commands[OPAQUE_3D].push_back(command);
    }
  }
  // Transparent 3D by depth, farthest first; negative and positive by global
  // order. Not stable; the opaque 3D and zero lists keep submission order.
  void sort();
  // Empties every list, keeping the storage.
  void clear();
  ssize_t size() const;

  const std::vector<RenderCommand*>& getSubQueue(QueueGroup group) const { return _commands[group]; }

  // The cull-face, depth-test and depth-write state around a visit of the
  // queue, mirrored into the default render-state block on restore.
  void saveRenderState();
  void restoreRenderState();

 private:
  std::vector<RenderCommand*> _commands[QUEUE_COUNT];
  bool _isCullEnabled = false;
  bool _isDepthEnabled = false;
  bool _isDepthWrite = false;
};

}  // namespace kite
