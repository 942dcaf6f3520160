/*
 * Implements the pool's intrusive lists and its cursor. Particles move between the active and free
 * lists by relinking their own _poolPrevious and _poolNext pointers. retireCurrent moves the
 * cursor so that a getFirst/getNext walk carries on past a retired particle. destroyAll is the one
 * place where particles are deleted.
 */
#include "particle3d/ParticlePool.h"

#include <utility>

namespace kite {

// The members start at their defaults, so move assignment can take over other's state.
ParticlePool::ParticlePool(ParticlePool&& other) noexcept { *this = std::move(other); }

ParticlePool& ParticlePool::operator=(ParticlePool&& other) noexcept {
  if (this == &other) return *this;
  // std::exchange hands over other's cursor and lists and leaves other empty, with its cursor
  // before the first particle.
  _cursor = std::exchange(other._cursor, nullptr);
  _cursorState = std::exchange(other._cursorState, CursorState::BEFORE_FIRST);
  _active = std::exchange(other._active, List());
  _free = std::exchange(other._free, List());
  _blocks = std::move(other._blocks);
  // A moved-from vector is only valid, not guaranteed empty, so clearing it keeps other from
  // destroying the same blocks.
  other._blocks.clear();
  return *this;
}

// Overwrites both links, so the particle must not be in any list; appending takes constant time.
void ParticlePool::List::append(Particle3D* particle) {
  particle->_poolPrevious = last;
  particle->_poolNext = nullptr;
  if (last != nullptr) {
    last->_poolNext = particle;
  } else {
    first = particle;
  }
  last = particle;
  ++size;
}

// The particle must belong to this list, or first, last and size come out wrong.
void ParticlePool::List::unlink(Particle3D* particle) {
  if (particle->_poolPrevious != nullptr) {
    particle->_poolPrevious->_poolNext = particle->_poolNext;
  } else {
    first = particle->_poolNext;
  }
  if (particle->_poolNext != nullptr) {
    particle->_poolNext->_poolPrevious = particle->_poolPrevious;
  } else {
    last = particle->_poolPrevious;
  }
  particle->_poolPrevious = nullptr;
  particle->_poolNext = nullptr;
  --size;
}

// Splices in constant time; with this list C and other A, B the result is C, A, B, and other is
// left empty.
void ParticlePool::List::appendAll(List& other) {
  if (other.first == nullptr) return;
  if (last != nullptr) {
    last->_poolNext = other.first;
    other.first->_poolPrevious = last;
  } else {
    first = other.first;
  }
  last = other.last;
  size += other.size;
  other = List();
}

void ParticlePool::addFree(Particle3D* particle) {
  if (particle != nullptr) _free.append(particle);
}

Particle3D* ParticlePool::activateFirstFree() {
  // Takes the head of the free list while retired particles join its tail, so idle particles are
  // reused oldest first.
  Particle3D* particle = _free.first;
  if (particle == nullptr) return nullptr;
  _free.unlink(particle);
  _active.append(particle);
  return particle;
}

void ParticlePool::retireCurrent() {
  Particle3D* particle = getCurrent();
  if (particle == nullptr) return;
  // Read before unlink, because unlink clears the particle's links.
  Particle3D* previous = particle->_poolPrevious;
  const bool wasLast = particle->_poolNext == nullptr;
  _active.unlink(particle);
  _free.append(particle);
  // With active A, B, C and the cursor on B, retiring B leaves the cursor on A, so getNext returns
  // C; retiring C instead puts the cursor at the end.
  if (wasLast) {
    _cursor = nullptr;
    _cursorState = CursorState::AT_END;
  } else if (previous != nullptr) {
    _cursor = previous;
  } else {
    // The first has no predecessor: the next advance starts over at the
    // new first particle, which is the one that followed.
    _cursor = nullptr;
    _cursorState = CursorState::BEFORE_FIRST;
  }
}

void ParticlePool::retireAll() {
  _free.appendAll(_active);
  // The cursor could otherwise still point at a particle that is now in the free list.
  resetIterator();
}

void ParticlePool::destroyAll() {
  retireAll();
  Particle3D* particle = _free.first;
  while (particle != nullptr) {
    // Read before the delete frees the particle.
    Particle3D* next = particle->_poolNext;
    // Block members are skipped because their whole array is deleted below; deleting one element
    // on its own would be undefined.
    if (!particle->_inBlock) delete particle;
    particle = next;
  }
  _free = List();
  // Each block's destroy runs delete[] with the element type the block was built with.
  for (const Block& block : _blocks) block.destroy(block.memory);
  _blocks.clear();
}

void ParticlePool::resetIterator() {
  _cursor = nullptr;
  _cursorState = CursorState::BEFORE_FIRST;
}

}  // namespace kite
