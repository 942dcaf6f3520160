/*
 * Tags each command as a custom one at construction; execute does nothing while func is empty.
 */
#include "renderer/CustomCommand.h"

namespace kite {

CustomCommand::CustomCommand() { _type = Type::CUSTOM_COMMAND; }

void CustomCommand::init(float globalOrder) { _globalOrder = globalOrder; }

void CustomCommand::execute() {
  if (func) func();
}

}  // namespace kite
