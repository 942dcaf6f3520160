/*
 * Keeps the single live application in a static pointer that construction sets and destruction
 * clears.
 */
#include "platform/ApplicationProtocol.h"

#include "base/Macros.h"

namespace kite {

ApplicationProtocol* ApplicationProtocol::_instance = nullptr;

ApplicationProtocol::ApplicationProtocol() {
  KTASSERT(_instance == nullptr, "only one application may exist");
  _instance = this;
}

ApplicationProtocol::~ApplicationProtocol() {
  // Clears the pointer only when it still points at this object.
  if (_instance == this) _instance = nullptr;
}

ApplicationProtocol* ApplicationProtocol::getInstance() { return _instance; }

}  // namespace kite
