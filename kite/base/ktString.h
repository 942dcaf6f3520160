#pragma once
// A reference-counted text, kept for older engine interfaces that pass
// strings as objects.
#include <cstdarg>
#include <string>

#include "base/Clonable.h"
#include "base/Ref.h"

namespace kite {

class DataVisitor;

class __String : public Ref, public Clonable {
 public:
  // Longest text `createWithFormat` produces; longer output is cut.
  static constexpr int kMaxFormatLength = 100 * 1024 - 1;

  explicit __String(const std::string& text = std::string()) : _string(text) {}

  // New autoreleased strings.
  static __String* create(const std::string& text);
  static __String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Formats into the text; false (text unchanged) when the work buffer
  // cannot be allocated.
  bool initWithFormatAndValist(const char* format, va_list args);

  const char* getCString() const { return _string.c_str(); }
  const std::string& getString() const { return _string; }
  int compare(const char* text) const;

  // True for another __String with the same bytes.
  virtual bool isEqual(const Ref* object) const;
  virtual void acceptVisitor(DataVisitor& visitor) const;
  __String* clone() const override;

 private:
  std::string _string;
};

}  // namespace kite
