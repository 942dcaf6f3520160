#pragma once
// The letters of one text its font has no definition for, gathered while
// the text is laid out and named in one bounded line: the first few by
// code point and as UTF-8, the rest counted. A Thai paragraph in a Latin
// font is one line, not one a letter.
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace kite {

class MissingLetters {
 public:
  // Letters the line names; those past them are only counted.
  static constexpr size_t kNamed = 8;

  void add(char32_t letter);
  bool empty() const { return _seen.empty(); }
  // "U+0E32 'า', U+0E33 'ำ' and 3 letters more", in the order first met; a
  // letter that cannot be shown (a control, a lone surrogate) is named by
  // its code alone.
  std::string describe() const;

 private:
  std::unordered_set<char32_t> _seen;
  std::vector<char32_t> _named;
};

}  // namespace kite
