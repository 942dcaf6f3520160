#pragma once
// kite::Vector: a growable sequence of Ref-derived pointers that holds one
// reference to every element it stores.
//
// Adding an element retains it; removing, clearing and destroying release.
// Elements are never null.
#include <algorithm>
#include <sys/types.h>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Macros.h"
#include "base/RandomIndex.h"
#include "base/Ref.h"

namespace kite {

template <class T>
class Vector {
 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;
  using reverse_iterator = typename std::vector<T>::reverse_iterator;
  using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

  Vector() = default;
  explicit Vector(ssize_t capacity) { reserve(capacity); }
  ~Vector() {
    // Checked here rather than at class scope: a class may hold a Vector of
    // itself (or of a type only declared) before the type is complete.
    static_assert(std::is_pointer<T>::value && std::is_base_of<Ref, std::remove_pointer_t<T>>::value,
                  "kite::Vector holds pointers to Ref-derived classes only");
    clear();
  }

  Vector(const Vector& other) : _data(other._data) { addRefForAll(); }
  Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}

  Vector& operator=(const Vector& other) {
    if (this != &other) {
      // Retain first: the other may hold objects only we keep alive.
      for (T object : other._data) object->retain();
      clear();
      _data = other._data;
    }
    return *this;
  }
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      clear();
      _data = std::move(other._data);
    }
    return *this;
  }

  // Iterators: elements may be read through them, not replaced.
  iterator begin() { return _data.begin(); }
  const_iterator begin() const { return _data.begin(); }
  iterator end() { return _data.end(); }
  const_iterator end() const { return _data.end(); }
  const_iterator cbegin() const { return _data.cbegin(); }
  const_iterator cend() const { return _data.cend(); }
  reverse_iterator rbegin() { return _data.rbegin(); }
  const_reverse_iterator rbegin() const { return _data.rbegin(); }
  reverse_iterator rend() { return _data.rend(); }
  const_reverse_iterator rend() const { return _data.rend(); }
  const_reverse_iterator crbegin() const { return _data.crbegin(); }
  const_reverse_iterator crend() const { return _data.crend(); }

  void reserve(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }
  ssize_t capacity() const { return static_cast<ssize_t>(_data.capacity()); }
  ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
  bool empty() const { return _data.empty(); }
  ssize_t max_size() const { return static_cast<ssize_t>(_data.max_size()); }

  // Index of the first element that is the same pointer, or -1.
  ssize_t getIndex(T object) const {
    auto it = std::find(_data.begin(), _data.end(), object);
    return it == _data.end() ? -1 : static_cast<ssize_t>(it - _data.begin());
  }
  const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
  iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }

  T at(ssize_t index) const {
    KTASSERT(index >= 0 && index < size(), "index out of range");
    return _data[index];
  }
  T front() const { return _data.front(); }
  T back() const { return _data.back(); }
  // Null when empty.
  T getRandomObject() const {
    if (_data.empty()) return nullptr;
    return _data[container_detail::randomIndex(_data.size())];
  }
  bool contains(T object) const { return getIndex(object) != -1; }
  // Same size and the same pointers in the same order.
  bool equals(const Vector& other) const { return _data == other._data; }

  void pushBack(T object) {
    KTASSERT(object != nullptr, "a Vector holds no null elements");
    _data.push_back(object);
    object->retain();
  }
  void pushBack(const Vector& other) {
    // Copied first so appending a vector to itself works.
    std::vector<T> added(other._data);
    for (T object : added) {
      _data.push_back(object);
      object->retain();
    }
  }
  void insert(ssize_t index, T object) {
    KTASSERT(index >= 0 && index <= size(), "index out of range");
    KTASSERT(object != nullptr, "a Vector holds no null elements");
    _data.insert(_data.begin() + index, object);
    object->retain();
  }

  void popBack() {
    KTASSERT(!_data.empty(), "popBack on an empty Vector");
    T last = _data.back();
    _data.pop_back();
    last->release();
  }

  // Removes the first element that is the object, or every such element;
  // releases once per removed element.
  void eraseObject(T object, bool removeAll = false) {
    KTASSERT(object != nullptr, "a Vector holds no null elements");
    if (removeAll) {
      auto kept = std::remove(_data.begin(), _data.end(), object);
      const ptrdiff_t removed = _data.end() - kept;
      _data.erase(kept, _data.end());
      for (ptrdiff_t i = 0; i < removed; ++i) object->release();
    } else {
      auto it = std::find(_data.begin(), _data.end(), object);
      if (it != _data.end()) {
        _data.erase(it);
        object->release();
      }
    }
  }

  // Each returns the position of the element that followed the removed ones.
  iterator erase(iterator position) {
    KTASSERT(position >= _data.begin() && position < _data.end(), "position out of range");
    (*position)->release();
    return _data.erase(position);
  }
  iterator erase(iterator first, iterator last) {
    for (auto it = first; it != last; ++it) (*it)->release();
    return _data.erase(first, last);
  }
  iterator erase(ssize_t index) {
    KTASSERT(index >= 0 && index < size(), "index out of range");
    auto position = _data.begin() + index;
    (*position)->release();
    return _data.erase(position);
  }

  // Releases from first to last, then empties.
  void clear() {
    for (T object : _data) object->release();
    _data.clear();
  }

  void swap(T first, T second) {
    ssize_t a = getIndex(first);
    ssize_t b = getIndex(second);
    KTASSERT(a >= 0 && b >= 0, "both objects must be in the Vector");
    std::swap(_data[a], _data[b]);
  }
  void swap(ssize_t first, ssize_t second) {
    KTASSERT(first >= 0 && first < size() && second >= 0 && second < size(),
             "index out of range");
    std::swap(_data[first], _data[second]);
  }

  // Puts the object at the index, releasing the element it replaces.
  void replace(ssize_t index, T object) {
    KTASSERT(index >= 0 && index < size(), "index out of range");
    KTASSERT(object != nullptr, "a Vector holds no null elements");
    object->retain();
    _data[index]->release();
    _data[index] = object;
  }

  void reverse() { std::reverse(_data.begin(), _data.end()); }
  void shrinkToFit() { _data.shrink_to_fit(); }

 private:
  void addRefForAll() {
    for (T object : _data) object->retain();
  }

  std::vector<T> _data;
};

}  // namespace kite
