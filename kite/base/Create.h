#pragma once
// The tail of every static create: the object is autoreleased when it was
// allocated and its initialiser answered true; otherwise it is deleted and
// null comes back.
namespace kite {

template <typename T, typename InitFn>
T* finishCreate(T* object, InitFn init) {
  if (object != nullptr && init(object)) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

}  // namespace kite
