#pragma once
// A command that draws by calling its function, typically a bound member of
// the owning node that issues its own GL calls.
#include <cstdint>
#include <functional>

#include "renderer/RenderCommand.h"

namespace kite {

class CustomCommand : public RenderCommand {
 public:
  CustomCommand();
  ~CustomCommand() override = default;

  using RenderCommand::init;
  // Sets the order only; 3D, depth and the other flags stay.
  void init(float globalOrder);

  // Calls func when it is set.
  void execute();

  std::function<void()> func;
};

}  // namespace kite
