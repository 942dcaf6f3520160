/*
 * Implements the boxed integer and array. Their creators return autoreleased objects, and the
 * array holds its elements through a retaining ktArray that its destructor frees.
 */
#include "base/ktBoxed.h"

#include <algorithm>

#include "base/DataVisitor.h"

namespace kite {

__Integer* __Integer::create(int32_t value) {
  auto* result = new __Integer(value);
  result->autorelease();
  return result;
}

void __Integer::acceptVisitor(DataVisitor& visitor) const { visitor.visit(this); }

__Integer* __Integer::clone() const { return create(_value); }

__Array* __Array::createWithCapacity(ssize_t capacity) {
  auto* result = new __Array();
  result->data = ktArrayNew(capacity);
  result->autorelease();
  return result;
}

__Array::~__Array() { ktArrayFree(data); }

void __Array::addObjectsFromArray(const __Array* other) {
  if (other != nullptr) ktArrayAppendArrayWithResize(data, other->data);
}

void __Array::acceptVisitor(DataVisitor& visitor) const { visitor.visit(this); }

__Array* __Array::clone() const {
  // An empty source asks for capacity 1, since 0 would become ktArrayNew's default of 7.
  __Array* copy = createWithCapacity(std::max<ssize_t>(data->num, 1));
  for (ssize_t i = 0; i < data->num; ++i) {
    Ref* element = data->arr[i];
    if (element == nullptr) break;
    auto* clonable = dynamic_cast<Clonable*>(element);
    if (clonable == nullptr) continue;
    // Elements whose clone is not a Ref are dropped; kept clones are retained by the copy.
    if (auto* cloned = dynamic_cast<Ref*>(clonable->clone())) ktArrayAppendObjectWithResize(copy->data, cloned);
  }
  return copy;
}

}  // namespace kite
