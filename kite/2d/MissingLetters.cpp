/*
 * Gathers a text's missing letters once each, keeping the first kNamed in the order met, and
 * formats them into one line. Letters past that limit add only to the count.
 */
#include "2d/MissingLetters.h"

#include "base/StringUtils.h"

namespace kite {
namespace missing_letters_detail {

// Controls would break the log's line; a lone surrogate is not UTF-8.
bool showable(char32_t letter) {
  // Newline 0x0A, C1 control 0x85 and surrogate 0xD800 are all named by code alone.
  return letter >= 0x20 && !(letter >= 0x7F && letter <= 0x9F) && !(letter >= 0xD800 && letter <= 0xDFFF);
}

}  // namespace missing_letters_detail

void MissingLetters::add(char32_t letter) {
  // A repeat leaves both containers alone.
  if (!_seen.insert(letter).second) return;
  if (_named.size() < kNamed) _named.push_back(letter);
}

std::string MissingLetters::describe() const {
  std::string out;
  for (size_t i = 0; i < _named.size(); ++i) {
    // " and " comes before the last name only when nothing else is left; with 10 letters, all 8
    // names are joined by commas and " and 2 letters more" follows.
    if (i > 0) out += i + 1 == _named.size() && _seen.size() == _named.size() ? " and " : ", ";
    out += StringUtils::format("U+%04X", static_cast<unsigned>(_named[i]));
    if (missing_letters_detail::showable(_named[i])) {
      out += " '";
      StringUtils::appendUTF8(_named[i], out);
      out += "'";
    }
  }
  if (_seen.size() > _named.size()) {
    const size_t more = _seen.size() - _named.size();
    out += StringUtils::format(" and %zu letter%s more", more, more == 1 ? "" : "s");
  }
  return out;
}

}  // namespace kite
