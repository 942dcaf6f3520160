#include "base/AutoreleasePool.h"

#include <new>

namespace kite {

namespace autorelease_pool_detail {
PoolManager* sharedManager = nullptr;
// Room for a typical frame's worth of autoreleased objects.
constexpr size_t kPoolReserve = 150;
constexpr size_t kStackReserve = 10;
}  // namespace autorelease_pool_detail

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
  _managedObjects.reserve(autorelease_pool_detail::kPoolReserve);
  PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
  // A pool going away must not drop releases queued by the destructors it
  // runs, or those objects would leak.
  while (!_managedObjects.empty()) clear();
  PoolManager::getInstance()->pop();
}

void AutoreleasePool::clear() {
  std::vector<Ref*> releasing;
  releasing.swap(_managedObjects);
  for (Ref* object : releasing) object->release();
  // Hand the reserved storage back so a frame never allocates here.
  if (_managedObjects.empty()) {
    releasing.clear();
    _managedObjects.swap(releasing);
  }
}

PoolManager* PoolManager::getInstance() {
  using autorelease_pool_detail::sharedManager;
  if (sharedManager == nullptr) {
    // Stored before the default pool is made: its constructor asks for us.
    sharedManager = new (std::nothrow) PoolManager();
    new AutoreleasePool("kite autorelease pool");
  }
  return sharedManager;
}

void PoolManager::destroyInstance() {
  delete autorelease_pool_detail::sharedManager;
  autorelease_pool_detail::sharedManager = nullptr;
}

PoolManager::PoolManager() { _poolStack.reserve(autorelease_pool_detail::kStackReserve); }

PoolManager::~PoolManager() {
  while (!_poolStack.empty()) delete _poolStack.back();
}

}  // namespace kite
