#pragma once
// Reference-counted boxes for an integer and for an array of objects, kept
// for older engine interfaces (scene arguments, notification observers).
#include <cstdint>

#include "base/Clonable.h"
#include "base/Ref.h"
#include "base/ktArray.h"

namespace kite {

class DataVisitor;

class __Integer : public Ref, public Clonable {
 public:
  explicit __Integer(int32_t value) : _value(value) {}
  static __Integer* create(int32_t value);

  int32_t getValue() const { return _value; }
  virtual void acceptVisitor(DataVisitor& visitor) const;
  __Integer* clone() const override;

 private:
  int32_t _value;
};

// A retaining array of Ref objects over a ktArray.
class __Array : public Ref, public Clonable {
 public:
  static __Array* createWithCapacity(ssize_t capacity);
  ~__Array() override;

  // Appends (and retains) every element of `other`.
  void addObjectsFromArray(const __Array* other);
  void addObject(Ref* object) { ktArrayAppendObjectWithResize(data, object); }
  ssize_t count() const { return data->num; }
  Ref* getObjectAtIndex(ssize_t index) const { return data->arr[index]; }

  virtual void acceptVisitor(DataVisitor& visitor) const;
  // Copies the clonable elements up to the first null one; others are
  // skipped.
  __Array* clone() const override;

  ktArray* data = nullptr;

 private:
  __Array() = default;
};

}  // namespace kite
