#pragma once
// kite::Map: a hash map from keys to Ref-derived pointers that holds one
// reference to every value it stores.
//
// Inserting retains the value (and releases the one it replaces under the
// same key); erasing, clearing and destroying release. Iteration follows the
// hash order of the underlying unordered_map.
#include <sys/types.h>

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Macros.h"
#include "base/RandomIndex.h"
#include "base/Ref.h"

namespace kite {

template <class K, class V>
class Map {
 public:
  using RefMap = std::unordered_map<K, V>;
  using iterator = typename RefMap::iterator;
  using const_iterator = typename RefMap::const_iterator;

  Map() = default;
  explicit Map(ssize_t capacity) { reserve(capacity); }
  ~Map() {
    // Checked here, where V must be complete anyway to be released.
    static_assert(std::is_pointer<V>::value && std::is_base_of<Ref, std::remove_pointer_t<V>>::value,
                  "kite::Map holds pointers to Ref-derived classes only");
    clear();
  }

  Map(const Map& other) : _data(other._data) { addRefForAll(); }
  Map(Map&& other) noexcept : _data(std::move(other._data)) {}

  Map& operator=(const Map& other) {
    if (this != &other) {
      // Retain first: the other may hold objects only we keep alive.
      for (const auto& entry : other._data) entry.second->retain();
      clear();
      _data = other._data;
    }
    return *this;
  }
  Map& operator=(Map&& other) noexcept {
    if (this != &other) {
      clear();
      _data = std::move(other._data);
    }
    return *this;
  }

  void reserve(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }
  ssize_t bucketCount() const { return static_cast<ssize_t>(_data.bucket_count()); }
  ssize_t bucketSize(ssize_t n) const { return static_cast<ssize_t>(_data.bucket_size(n)); }
  ssize_t bucket(const K& key) const { return static_cast<ssize_t>(_data.bucket(key)); }
  float max_load_factor() const { return _data.max_load_factor(); }
  void max_load_factor(float factor) { _data.max_load_factor(factor); }

  ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
  bool empty() const { return _data.empty(); }

  // Every key, in iteration order.
  std::vector<K> keys() const {
    std::vector<K> result;
    result.reserve(_data.size());
    for (const auto& entry : _data) result.push_back(entry.first);
    return result;
  }
  // Every key whose value is the object.
  std::vector<K> keys(V object) const {
    std::vector<K> result;
    for (const auto& entry : _data) {
      if (entry.second == object) result.push_back(entry.first);
    }
    return result;
  }

  // The value under the key, or null when there is none.
  V at(const K& key) const {
    auto it = _data.find(key);
    return it == _data.end() ? nullptr : it->second;
  }

  iterator find(const K& key) { return _data.find(key); }
  const_iterator find(const K& key) const { return _data.find(key); }

  // Replaces and releases any value already stored under the key.
  void insert(const K& key, V object) {
    KTASSERT(object != nullptr, "a Map holds no null values");
    // Retained before the old value goes, so re-inserting the only holder's
    // object under its own key cannot destroy it.
    object->retain();
    erase(key);
    _data.emplace(key, object);
  }

  // Each erase releases the values it removes.
  iterator erase(const_iterator position) {
    KTASSERT(position != _data.cend(), "erasing the end iterator");
    V object = position->second;
    iterator next = _data.erase(position);
    object->release();
    return next;
  }
  size_t erase(const K& key) {
    auto it = _data.find(key);
    if (it == _data.end()) return 0;
    erase(const_iterator(it));
    return 1;
  }
  void erase(const std::vector<K>& keys) {
    for (const K& key : keys) erase(key);
  }

  void clear() {
    for (const auto& entry : _data) entry.second->release();
    _data.clear();
  }

  // Null when empty.
  V getRandomObject() const {
    if (_data.empty()) return nullptr;
    auto it = _data.begin();
    std::advance(it, container_detail::randomIndex(_data.size()));
    return it->second;
  }

  iterator begin() { return _data.begin(); }
  const_iterator begin() const { return _data.begin(); }
  const_iterator cbegin() const { return _data.cbegin(); }
  iterator end() { return _data.end(); }
  const_iterator end() const { return _data.end(); }
  const_iterator cend() const { return _data.cend(); }

 private:
  void addRefForAll() {
    for (const auto& entry : _data) entry.second->retain();
  }

  RefMap _data;
};

}  // namespace kite
