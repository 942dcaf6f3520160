#include "base/RandomHelper.h"

namespace kite {

std::mt19937& RandomHelper::getEngine() {
  // Function-local statics: created once, thread-safely, and kept until exit.
  static std::random_device device("/dev/urandom");
  static std::mt19937 engine(device());
  return engine;
}

}  // namespace kite
