#pragma once
// Reader and writer of XML property lists (the standard plist format) to and
// from engine values.
//
// Reading maps dict to MAP, array to VECTOR, string to STRING, integer to
// INTEGER (its low 32 bits), real to DOUBLE and true/false to BOOLEAN. date
// and data have no value kind of their own and are read as their text
// (data stays base64). Anything else, an odd key/value layout, a number that
// does not parse, or a truncated document fails the whole read: callers get
// nothing rather than part of a level or a save.
//
// Text of keys and strings must be UTF-8 and references to entities other
// than the five predefined ones and numeric character references make the
// document malformed.
//
// Writing maps FLOAT and DOUBLE to real, INTEGER and BYTE to integer,
// BOOLEAN to true/false, STRING to string, VECTOR to array and MAP to dict
// (keys sorted, so equal maps give equal files). NONE and integer-keyed maps
// have no plist form and are left out. Every text reads back as it was:
// carriage returns, control characters and blank-only text are written as
// character references. XML cannot carry a NUL or bytes that are not UTF-8:
// a text holding them fails the whole write.
#include <cstddef>
#include <string>

#include "base/Value.h"

namespace kite {
namespace PlistIO {

// Parses a whole document; on success `root` is its top value (a MAP or a
// VECTOR for well-formed files). On failure `root` is NONE. A document
// holding more than the load has left of its values fails before it is
// parsed, and one nested deeper than the XML parser reads fails as it is
// parsed; both refuse the load with a log line naming `file` (empty: the
// file being loaded).
bool read(const char* data, size_t size, Value& root, const std::string& file = std::string());

// The document for a value (normally a MAP or VECTOR root). False, with a
// log line and an empty document, when some text cannot be written.
bool write(const Value& root, std::string& document);

// Whether a key or string can be written: no NUL and valid UTF-8.
bool isWritableText(const std::string& text);

}  // namespace PlistIO
}  // namespace kite
