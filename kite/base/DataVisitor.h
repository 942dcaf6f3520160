#pragma once
// Double dispatch over the boxed value types: each boxed object's
// `acceptVisitor` forwards itself to the overload for its kind.

namespace kite {

class __String;
class __Integer;
class __Array;

class DataVisitor {
 public:
  virtual ~DataVisitor() = default;
  virtual void visit(const __String* value) = 0;
  virtual void visit(const __Integer* value) = 0;
  virtual void visit(const __Array* value) = 0;
};

}  // namespace kite
