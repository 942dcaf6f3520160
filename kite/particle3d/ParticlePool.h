#pragma once
// The particles of one system: an active list in emission order and a free
// list of idle particles, plus a cursor for walking the active list while
// particles are retired from it.
//
// Walk with `getFirst` / `getNext`; `retireCurrent` moves the particle under
// the cursor to the free list and steps the cursor back, so the next
// `getNext` returns the particle that followed the retired one. When the
// retired particle was the first, the cursor goes to a place before the
// first particle; when it was the last, to the end.
//
// The lists are intrusive (the links live in the particles), so activating
// and retiring never allocate. The pool owns its particles once they are
// added, one by one or as a contiguous block; only `destroyAll` deletes them.
// A pool can be moved, not copied.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "particle3d/Particle3D.h"

namespace kite {

class ParticlePool {
 public:
  ParticlePool() = default;
  ParticlePool(const ParticlePool&) = delete;
  ParticlePool& operator=(const ParticlePool&) = delete;
  ParticlePool(ParticlePool&& other) noexcept;
  ParticlePool& operator=(ParticlePool&& other) noexcept;
  // Leaves the particles alone: their owner calls `destroyAll`.
  ~ParticlePool() = default;

  // Appends a particle to the free list; the pool takes it over.
  void addFree(Particle3D* particle);
  // Builds `count` particles of type P in one array and appends them to the
  // free list in address order, so walks over them stream through memory.
  // The pool owns the array; null when `count` is 0.
  template <typename P>
  P* addFreeBlock(size_t count) {
    static_assert(std::is_base_of<Particle3D, P>::value, "a pool holds particles");
    if (count == 0) return nullptr;
    _blocks.reserve(_blocks.size() + 1);
    P* block = new P[count];
    _blocks.push_back(Block{block, [](void* memory) { delete[] static_cast<P*>(memory); }});
    for (size_t i = 0; i < count; ++i) {
      block[i]._inBlock = true;
      _free.append(&block[i]);
    }
    return block;
  }
  // Moves the first free particle to the end of the active list; null when
  // there is none.
  Particle3D* activateFirstFree();
  // Retires the particle under the cursor (nothing when there is none).
  void retireCurrent();
  // Moves every active particle to the end of the free list, order kept.
  void retireAll();
  // Retires all, then deletes every particle.
  void destroyAll();

  // Puts the cursor on the first active particle and returns it (null when
  // the list is empty).
  Particle3D* getFirst() {
    _cursor = _active.first;
    _cursorState = _cursor != nullptr ? CursorState::ON_PARTICLE : CursorState::AT_END;
    return _cursor;
  }
  // Advances the cursor and returns the particle there (null at the end).
  Particle3D* getNext() {
    switch (_cursorState) {
      case CursorState::BEFORE_FIRST:
        return getFirst();
      case CursorState::ON_PARTICLE:
        _cursor = _cursor->_poolNext;
        if (_cursor == nullptr) _cursorState = CursorState::AT_END;
        return _cursor;
      case CursorState::AT_END:
        break;
    }
    return nullptr;
  }
  // The particle under the cursor, or null.
  Particle3D* getCurrent() const { return _cursorState == CursorState::ON_PARTICLE ? _cursor : nullptr; }
  // Puts the cursor back before the first active particle.
  void resetIterator();

  // Walks without moving the cursor (renderers, counts).
  Particle3D* getFirstActive() const { return _active.first; }
  Particle3D* getFirstFree() const { return _free.first; }
  static Particle3D* getNextInList(const Particle3D* particle) { return particle->_poolNext; }

  size_t getActiveParticleCount() const { return _active.size; }
  size_t getFreeParticleCount() const { return _free.size; }
  bool empty() const { return _active.size == 0; }

 private:
  struct List {
    Particle3D* first = nullptr;
    Particle3D* last = nullptr;
    size_t size = 0;

    void append(Particle3D* particle);
    void unlink(Particle3D* particle);
    void appendAll(List& other);
  };
  enum class CursorState { BEFORE_FIRST, ON_PARTICLE, AT_END };
  // An array from `addFreeBlock` and how to delete it whole.
  struct Block {
    void* memory;
    void (*destroy)(void* memory);
  };

  Particle3D* _cursor = nullptr;
  CursorState _cursorState = CursorState::BEFORE_FIRST;
  List _active;
  List _free;
  std::vector<Block> _blocks;
};

}  // namespace kite
