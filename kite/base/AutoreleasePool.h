#pragma once
// Autorelease pools: deferred releases, given back when the pool is cleared.
//
// The frame loop clears the current pool after every drawn frame, so an
// autoreleased object that nobody retained is destroyed at the end of the
// frame. `PoolManager` owns the stack of pools; the default pool is made
// with the manager.
#include <string>
#include <vector>

#include "base/Ref.h"

namespace kite {

class AutoreleasePool {
 public:
  // Pushes itself on the pool manager and becomes the current pool.
  explicit AutoreleasePool(const std::string& name);
  // Clears, then leaves the manager's stack (pools go in stack order).
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  // Takes no reference of its own: the object gives one away by being added.
  void addObject(Ref* object) { _managedObjects.push_back(object); }

  // Releases every object once, in the order they were added. Objects
  // autoreleased meanwhile (say by a destructor) wait for the next clear.
  void clear();

  const std::string& getName() const { return _name; }

 private:
  std::vector<Ref*> _managedObjects;
  std::string _name;
};

class PoolManager {
 public:
  // Creates the manager and its default pool on first use.
  static PoolManager* getInstance();
  // Destroys every pool, top first; the next getInstance starts afresh.
  static void destroyInstance();

  AutoreleasePool* getCurrentPool() const { return _poolStack.back(); }

  void push(AutoreleasePool* pool) { _poolStack.push_back(pool); }
  void pop() { _poolStack.pop_back(); }

 private:
  PoolManager();
  ~PoolManager();
  PoolManager(const PoolManager&) = delete;
  PoolManager& operator=(const PoolManager&) = delete;

  // The last pool is the current one; the manager owns them all.
  std::vector<AutoreleasePool*> _poolStack;
};

}  // namespace kite
