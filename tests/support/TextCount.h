#pragma once
// How often a part stands in a text: log lines a test captured, say.
#include <cstddef>
#include <string>

namespace kite_test {

inline size_t occurrences(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

}  // namespace kite_test
