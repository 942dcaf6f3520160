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

  void push_back(RenderCommand* command);
  // Empties every list, keeping the storage.
  void clear();
  ssize_t size() const;

  const std::vector<RenderCommand*>& getSubQueue(QueueGroup group) const { return _commands[group]; }

 private:
  std::vector<RenderCommand*> _commands[QUEUE_COUNT];
};

}  // namespace kite
