#pragma once
// What every node that shows a text offers: set and read its UTF-8 string.
#include <string>

namespace kite {

class LabelProtocol {
 public:
  virtual ~LabelProtocol() = default;
  virtual void setString(const std::string& label) = 0;
  virtual const std::string& getString() const = 0;
};

}  // namespace kite
