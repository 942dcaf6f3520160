#pragma once
// Objects that can make an independent copy of themselves.

namespace kite {

class Clonable {
 public:
  // A new object (autoreleased when it is a Ref) equal to this one.
  virtual Clonable* clone() const = 0;
  virtual ~Clonable() = default;
};

}  // namespace kite
