/*
 * Implements the boxed string. Creators autorelease, and formatting goes through a fixed-size
 * malloc'd buffer whose text is copied into the std::string.
 */
#include "base/ktString.h"

#include <cstdlib>
#include <cstring>

#include "base/DataVisitor.h"

namespace kite {

__String* __String::create(const std::string& text) {
  auto* result = new __String(text);
  result->autorelease();
  return result;
}

__String* __String::createWithFormat(const char* format, ...) {
  // A failed format leaves this string empty, since the result is not checked.
  __String* result = create(std::string());
  va_list args;
  va_start(args, format);
  result->initWithFormatAndValist(format, args);
  va_end(args);
  return result;
}

bool __String::initWithFormatAndValist(const char* format, va_list args) {
  // One extra byte for the terminator; vsnprintf cuts longer output to fit.
  const size_t bufferSize = kMaxFormatLength + 1;
  char* buffer = static_cast<char*>(malloc(bufferSize));
  if (buffer == nullptr) return false;
  vsnprintf(buffer, bufferSize, format, args);
  _string = buffer;
  free(buffer);
  return true;
}

int __String::compare(const char* text) const { return strcmp(getCString(), text); }

bool __String::isEqual(const Ref* object) const {
  // A null or non-string object casts to null and compares unequal.
  const auto* other = dynamic_cast<const __String*>(object);
  return other != nullptr && other->_string == _string;
}

void __String::acceptVisitor(DataVisitor& visitor) const { visitor.visit(this); }

__String* __String::clone() const { return create(_string); }

}  // namespace kite
