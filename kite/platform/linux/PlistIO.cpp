/*
 * Converts between XML property-list text and Value trees with tinyxml2. Reading walks the
 * elements recursively: a dict becomes a ValueMap, an array a ValueVector, and scalars become
 * strings, 32-bit ints, doubles or bools. Any element it does not expect fails the whole read.
 * Writing prints the XML declaration, the DOCTYPE and the plist wrapper around the tree. Dict keys
 * are sorted, and values with no plist form (NONE, INT_KEY_MAP) are left out. Date and data
 * elements are read as strings, so they are written back as string elements.
 */
#include "platform/linux/PlistIO.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite {

namespace plist_io_detail {

using tinyxml2::XMLElement;

const char* textOf(const XMLElement* element) {
  const char* text = element->GetText();
  return text != nullptr ? text : "";
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Surrounding blanks allowed; nothing else may follow the number.
bool onlyBlanksLeft(const char* p) {
  while (isBlank(*p)) ++p;
  return *p == '\0';
}

// Takes an optional sign and an optional 0x prefix. The magnitude is negated modulo 2^64, and only
// the low 32 bits are kept: "-1" gives 0xFFFF…FFFF, which becomes -1, and "4294967297" gives 1.
bool parseInteger(const char* text, int32_t& out) {
  while (isBlank(*text)) ++text;
  const bool negative = *text == '-';
  const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
  int base = 10;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits += 2;
  }
  // Rejects empty text, a second sign and a bare "0x". A letter that is not a digit in base 10
  // passes this check but fails on end == digits.
  if (!isxdigit(static_cast<unsigned char>(*digits))) return false;
  errno = 0;
  char* end = nullptr;
  // Plist integers may use the whole unsigned 64-bit range.
  const unsigned long long magnitude = strtoull(digits, &end, base);
  if (errno == ERANGE || end == digits || !onlyBlanksLeft(end)) return false;
  const uint64_t value = negative ? (0 - static_cast<uint64_t>(magnitude)) : magnitude;
  out = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

// strtod also accepts forms such as "inf", "nan" and hex floats; only leftover text that is not
// blank makes parsing fail.
bool parseReal(const char* text, double& out) {
  while (isBlank(*text)) ++text;
  if (*text == '\0') return false;
  char* end = nullptr;
  out = strtod(text, &end);
  return end != text && onlyBlanksLeft(end);
}

bool readElement(const XMLElement* element, Value& out);

bool readDict(const XMLElement* element, Value& out) {
  out.reset(Value::Type::MAP);
  ValueMap& map = out.asValueMap();
  // A key and its value are adjacent siblings. A non-key element where a key is expected, or a key
  // with no value after it, fails. For a repeated key the later value wins, and a key with no text
  // becomes "".
  for (const XMLElement* key = element->FirstChildElement(); key != nullptr;) {
    if (strcmp(key->Name(), "key") != 0) return false;
    const XMLElement* item = key->NextSiblingElement();
    if (item == nullptr) return false;
    Value value;
    if (!readElement(item, value)) return false;
    map[textOf(key)] = std::move(value);
    key = item->NextSiblingElement();
  }
  return true;
}

bool readArray(const XMLElement* element, Value& out) {
  out.reset(Value::Type::VECTOR);
  ValueVector& vector = out.asValueVector();
  for (const XMLElement* item = element->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
    Value value;
    if (!readElement(item, value)) return false;
    vector.push_back(std::move(value));
  }
  return true;
}

bool readElement(const XMLElement* element, Value& out) {
  const char* name = element->Name();
  if (strcmp(name, "dict") == 0) return readDict(element, out);
  if (strcmp(name, "array") == 0) return readArray(element, out);
  // Scalars hold text only.
  if (element->FirstChildElement() != nullptr) return false;
  if (strcmp(name, "string") == 0 || strcmp(name, "date") == 0 || strcmp(name, "data") == 0) {
    out = textOf(element);
    return true;
  }
  if (strcmp(name, "integer") == 0) {
    int32_t value = 0;
    if (!parseInteger(textOf(element), value)) return false;
    out = value;
    return true;
  }
  if (strcmp(name, "real") == 0) {
    double value = 0;
    if (!parseReal(textOf(element), value)) return false;
    out = value;
    return true;
  }
  if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0) {
    // Only "true" begins with 't' of the two names that get here.
    out = name[0] == 't';
    return true;
  }
  return false;
}

void writeReal(tinyxml2::XMLPrinter& printer, double value) {
  char text[64];
  // Seventeen significant digits read back to the same double.
  snprintf(text, sizeof(text), "%.17g", value);
  printer.OpenElement("real");
  printer.PushText(text);
  printer.CloseElement(true);
}

void writeValue(tinyxml2::XMLPrinter& printer, const Value& value);

bool hasPlistForm(const Value& value) {
  return value.getType() != Value::Type::NONE && value.getType() != Value::Type::INT_KEY_MAP;
}

// Entries and items with no plist form are filtered out before this is called on them, so the
// NONE/INT_KEY_MAP case only runs for a root of that type, which then prints an empty plist.
void writeValue(tinyxml2::XMLPrinter& printer, const Value& value) {
  switch (value.getType()) {
    case Value::Type::MAP: {
      const ValueMap& map = value.asValueMap();
      std::vector<const ValueMap::value_type*> entries;
      for (const auto& entry : map)
        if (hasPlistForm(entry.second)) entries.push_back(&entry);
      // Sorting pointers to the entries makes the output order the same whatever order the map
      // iterates in, and copies no values.
      std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
      printer.OpenElement("dict");
      for (const auto* entry : entries) {
        printer.OpenElement("key");
        printer.PushText(entry->first.c_str());
        printer.CloseElement(true);
        writeValue(printer, entry->second);
      }
      printer.CloseElement();
      break;
    }
    case Value::Type::VECTOR:
      printer.OpenElement("array");
      for (const Value& item : value.asValueVector())
        if (hasPlistForm(item)) writeValue(printer, item);
      printer.CloseElement();
      break;
    case Value::Type::STRING:
      printer.OpenElement("string");
      printer.PushText(value.asString().c_str());
      printer.CloseElement(true);
      break;
    case Value::Type::INTEGER:
    // BYTE and INTEGER are both written through asInt; FLOAT and DOUBLE below are both written
    // through asDouble.
    case Value::Type::BYTE:
      printer.OpenElement("integer");
      printer.PushText(value.asInt());
      printer.CloseElement(true);
      break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
      writeReal(printer, value.asDouble());
      break;
    case Value::Type::BOOLEAN:
      printer.OpenElement(value.asBool() ? "true" : "false");
      printer.CloseElement(true);
      break;
    case Value::Type::NONE:
    case Value::Type::INT_KEY_MAP:
      break;
  }
}

}  // namespace plist_io_detail

namespace PlistIO {

bool read(const char* data, size_t size, Value& root) {
  // Cleared first, so that on any failure root is left empty rather than holding an older value or
  // a partly read tree.
  root.clear();
  if (data == nullptr || size == 0) return false;
  // Whitespace is preserved so string values keep their spaces and line breaks exactly.
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (document.Parse(data, size) != tinyxml2::XML_SUCCESS) return false;
  const tinyxml2::XMLElement* top = document.RootElement();
  if (top == nullptr) return false;
  // The standard wrapper is <plist>; a bare top value is accepted too.
  if (strcmp(top->Name(), "plist") == 0) {
    const tinyxml2::XMLElement* inner = top->FirstChildElement();
    // The wrapper must hold exactly one element.
    if (inner == nullptr || inner->NextSiblingElement() != nullptr) return false;
    top = inner;
  }
  Value value;
  if (!plist_io_detail::readElement(top, value)) return false;
  root = std::move(value);
  return true;
}

std::string write(const Value& root) {
  tinyxml2::XMLPrinter printer;
  printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
  printer.PushUnknown(
      "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
  printer.OpenElement("plist");
  printer.PushAttribute("version", "1.0");
  plist_io_detail::writeValue(printer, root);
  printer.CloseElement();
  // CStrSize counts the terminating null, which the string leaves out.
  return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

}  // namespace PlistIO
}  // namespace kite
