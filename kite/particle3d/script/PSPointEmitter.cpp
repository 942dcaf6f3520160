/*
 * Creates autoreleased point emitters, and clones one by copying its base emitter settings into a
 * newly created instance.
 */
#include "particle3d/script/PSPointEmitter.h"

#include <new>

namespace kite {

PSPointEmitter* PSPointEmitter::create() {
  auto* emitter = new (std::nothrow) PSPointEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

PSEmitter* PSPointEmitter::clone() {
  PSPointEmitter* copy = create();
  copyAttributesTo(copy);
  return copy;
}

}  // namespace kite
