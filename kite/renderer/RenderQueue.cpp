#include "renderer/RenderQueue.h"

namespace kite {

void RenderQueue::push_back(RenderCommand* command) {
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

void RenderQueue::clear() {
  for (auto& list : _commands) list.clear();
}

ssize_t RenderQueue::size() const {
  ssize_t total = 0;
  for (const auto& list : _commands) total += static_cast<ssize_t>(list.size());
  return total;
}

}  // namespace kite
