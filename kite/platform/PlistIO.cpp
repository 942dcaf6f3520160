/*
 * Converts XML property lists to engine Values and back through tinyxml2. read first scans the raw
 * bytes for entity references the parser would keep as text, then parses the whole document,
 * unwraps an optional <plist> element and walks it recursively with readElement, readDict and
 * readArray, any failure abandoning the whole value. write drives a PlistPrinter through
 * writeValue, escaping every key and string in escapeText so that reading the output gives the
 * same text back.
 */
#include "platform/PlistIO.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/StringUtils.h"
#include "platform/DocumentCensus.h"

namespace kite {

namespace plist_io_detail {

using tinyxml2::XMLElement;

// Empty elements such as <string/> have no text; they read as an empty string instead of a null
// pointer.
const char* textOf(const XMLElement* element) {
  const char* text = element->GetText();
  return text != nullptr ? text : "";
}

// Keys and strings must be UTF-8 text; the XML parser does not check it.
bool readText(const XMLElement* element, std::string& out) {
  const char* text = textOf(element);
  const size_t length = strlen(text);
  if (!StringUtils::isValidUTF8(text, length)) return false;
  out.assign(text, length);
  return true;
}

// The XML parser keeps a reference to an undeclared entity as literal text;
// XML makes such a document malformed. Allowed: the five predefined entities
// and numeric character references. CDATA, comments, processing
// instructions and declarations carry no references and are skipped.
bool referencesAreWellFormed(const char* data, size_t size) {
  // Names are matched after the '&' together with their semicolon, so "&amp;" passes while "&ampx"
  // or "&nbsp;" does not.
  static const char* const kPredefined[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
  const char* p = data;
  const char* const end = data + size;
  auto startsWith = [&](const char* at, const char* text) {
    const size_t n = strlen(text);
    return size_t(end - at) >= n && memcmp(at, text, n) == 0;
  };
  // Returns the first byte after the terminator, or end when it never appears, which stops the
  // scan there.
  auto skipPast = [&](const char* from, const char* terminator) {
    const size_t n = strlen(terminator);
    for (const char* q = from; size_t(end - q) >= n; ++q)
      if (memcmp(q, terminator, n) == 0) return q + n;
    return end;
  };
  while (p < end) {
    if (*p == '<') {
      if (startsWith(p, "<![CDATA[")) {
        p = skipPast(p + 9, "]]>");
      } else if (startsWith(p, "<!--")) {
        p = skipPast(p + 4, "-->");
      } else if (startsWith(p, "<?")) {
        p = skipPast(p + 2, "?>");
      } else if (startsWith(p, "<!")) {
        p = skipPast(p + 2, ">");
      } else {
        // Only special sections are skipped; an ordinary tag is stepped into, so an '&' in its
        // attribute values is checked too.
        ++p;
      }
      continue;
    }
    if (*p != '&') {
      ++p;
      continue;
    }
    ++p;
    bool known = false;
    for (const char* name : kPredefined) {
      if (startsWith(p, name)) {
        p += strlen(name);
        known = true;
        break;
      }
    }
    if (known) continue;
    // Neither a predefined name nor '#' follows, as in "&copy;" or a bare '&' at the very end, so
    // the document is refused.
    if (p == end || *p != '#') return false;
    ++p;
    const bool hex = p < end && *p == 'x';
    if (hex) ++p;
    const char* digits = p;
    while (p < end && (hex ? isxdigit(static_cast<unsigned char>(*p)) : isdigit(static_cast<unsigned char>(*p)))) ++p;
    // At least one digit and a closing ';' are needed: "&#169;" and "&#xA9;" pass, while "&#;" and
    // an unterminated "&#x41" at the end do not.
    if (p == digits || p == end || *p != ';') return false;
    ++p;
  }
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Surrounding blanks allowed; nothing else may follow the number.
bool onlyBlanksLeft(const char* p) {
  while (isBlank(*p)) ++p;
  return *p == '\0';
}

bool parseInteger(const char* text, int32_t& out) {
  while (isBlank(*text)) ++text;
  // The sign is taken off here, and an optional 0x or 0X prefix after it, so strtoull only sees
  // the bare digits in the chosen base.
  const bool negative = *text == '-';
  const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
  int base = 10;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits += 2;
  }
  // Rules out empty text and a second sign; a letter in base 10 is caught below by end == digits
  // or the trailing check.
  if (!isxdigit(static_cast<unsigned char>(*digits))) return false;
  errno = 0;
  char* end = nullptr;
  // Plist integers may use the whole unsigned 64-bit range.
  const unsigned long long magnitude = strtoull(digits, &end, base);
  if (errno == ERANGE || end == digits || !onlyBlanksLeft(end)) return false;
  // Negation is done in unsigned arithmetic and only the low 32 bits are kept: "-1" gives 2^64-1
  // and then -1, "4294967296" gives 0, "0xFFFFFFFF" gives -1.
  const uint64_t value = negative ? (0 - static_cast<uint64_t>(magnitude)) : magnitude;
  out = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

bool parseReal(const char* text, double& out) {
  while (isBlank(*text)) ++text;
  if (*text == '\0') return false;
  char* end = nullptr;
  out = strtod(text, &end);
  return end != text && onlyBlanksLeft(end);
}

bool readElement(const XMLElement* element, Value& out);

bool readDict(const XMLElement* element, Value& out) {
  // The output is reset to an empty map first, so an empty <dict/> reads as an empty MAP.
  out.reset(Value::Type::MAP);
  ValueMap& map = out.asValueMap();
  for (const XMLElement* key = element->FirstChildElement(); key != nullptr;) {
    // Children must alternate key, value: a non-key where a key is due, or a key with nothing
    // after it, fails the dict.
    if (strcmp(key->Name(), "key") != 0) return false;
    const XMLElement* item = key->NextSiblingElement();
    if (item == nullptr) return false;
    std::string name;
    if (!readText(key, name)) return false;
    Value value;
    if (!readElement(item, value)) return false;
    // A repeated key keeps the value of its last occurrence.
    map[name] = std::move(value);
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
    std::string text;
    if (!readText(element, text)) return false;
    out = std::move(text);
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
    // Only the element name matters; any text inside <true> or <false> is ignored.
    out = name[0] == 't';
    return true;
  }
  return false;
}

// A printer that takes text escaped here: the standard escaping would let
// a read change carriage returns to line feeds and drop blank-only text.
class PlistPrinter : public tinyxml2::XMLPrinter {
 public:
  void pushEscapedText(const std::string& text) {
    // Closes a start tag still waiting for its '>' before the raw text goes out; Write adds the
    // text with no further escaping.
    SealElementIfJustOpened();
    Write(text.data(), text.size());
  }
};

// Text that reads back as itself. XML turns a raw CR (or CR LF) into LF and
// the parser drops text made only of blanks, so CRs, control characters and
// blank-only text go out as character references. False for what XML
// cannot carry: NUL and bytes that are not UTF-8.
bool escapeText(const std::string& text, std::string& out) {
  if (!PlistIO::isWritableText(text)) return false;
  // Computed over the whole text first: when every byte is white space, every byte becomes a
  // reference, so two spaces are written as "&#32;&#32;".
  const bool onlyBlanks =
      std::all_of(text.begin(), text.end(), [](char c) { return isspace(static_cast<unsigned char>(c)) != 0; });
  out.clear();
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      default:
        break;
    }
    // A carriage return becomes &#13;, so a CR LF pair is written as &#13; followed by a literal
    // line feed; tabs and line feeds stay literal unless the whole text is blank.
    if ((byte < 0x20 && c != '\t' && c != '\n') || onlyBlanks) {
      out += "&#" + std::to_string(byte) + ";";
    } else {
      out += c;
    }
  }
  return true;
}

bool writeText(PlistPrinter& printer, const char* element, const std::string& text) {
  std::string escaped;
  if (!escapeText(text, escaped)) {
    // The text is echoed only when it is valid UTF-8, and then only up to its first NUL; otherwise
    // '?' is logged in its place.
    kite::log("PlistIO: cannot write %s \"%s\": it holds a NUL or is not UTF-8", element,
              StringUtils::isValidUTF8(text.c_str(), strlen(text.c_str())) ? text.c_str() : "?");
    return false;
  }
  printer.OpenElement(element);
  printer.pushEscapedText(escaped);
  printer.CloseElement(true);
  return true;
}

void writeReal(PlistPrinter& printer, double value) {
  char text[64];
  // Seventeen significant digits read back to the same double.
  snprintf(text, sizeof(text), "%.17g", value);
  printer.OpenElement("real");
  printer.PushText(text);
  printer.CloseElement(true);
}

// Values of these two kinds are left out of dicts and arrays, a dict entry together with its key.
bool hasPlistForm(const Value& value) {
  return value.getType() != Value::Type::NONE && value.getType() != Value::Type::INT_KEY_MAP;
}

bool writeValue(PlistPrinter& printer, const Value& value) {
  switch (value.getType()) {
    case Value::Type::MAP: {
      const ValueMap& map = value.asValueMap();
      std::vector<const ValueMap::value_type*> entries;
      for (const auto& entry : map)
        if (hasPlistForm(entry.second)) entries.push_back(&entry);
      // Pointers into the map are sorted by key, so the output order does not depend on the map's
      // own iteration order.
      std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
      printer.OpenElement("dict");
      for (const auto* entry : entries) {
        if (!writeText(printer, "key", entry->first) || !writeValue(printer, entry->second)) return false;
      }
      printer.CloseElement();
      return true;
    }
    case Value::Type::VECTOR:
      printer.OpenElement("array");
      for (const Value& item : value.asValueVector())
        if (hasPlistForm(item) && !writeValue(printer, item)) return false;
      printer.CloseElement();
      return true;
    case Value::Type::STRING:
      return writeText(printer, "string", value.asString());
    case Value::Type::INTEGER:
    case Value::Type::BYTE:
      printer.OpenElement("integer");
      // BYTE values go out through asInt, so they read back as INTEGER.
      printer.PushText(value.asInt());
      printer.CloseElement(true);
      return true;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
      writeReal(printer, value.asDouble());
      return true;
    case Value::Type::BOOLEAN:
      printer.OpenElement(value.asBool() ? "true" : "false");
      printer.CloseElement(true);
      return true;
    // A NONE or INT_KEY_MAP root writes nothing inside <plist> and still succeeds; nested ones
    // never reach here because of hasPlistForm.
    case Value::Type::NONE:
    case Value::Type::INT_KEY_MAP:
      break;
  }
  return true;
}

}  // namespace plist_io_detail

namespace PlistIO {

bool read(const char* data, size_t size, Value& root, const std::string& file) {
  // Cleared before any check, so every failure below leaves root as NONE.
  root.clear();
  if (data == nullptr || size == 0) return false;
  if (!plist_io_detail::referencesAreWellFormed(data, size)) return false;
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  // The parser reads no deeper than its own limit, so reading the values
  // below recurses no deeper; a list past it refuses its load.
  if (DocumentCensus::parseXml(document, data, size, file) != DocumentCensus::XmlRead::PARSED) return false;
  const tinyxml2::XMLElement* top = document.RootElement();
  if (top == nullptr) return false;
  // The standard wrapper is <plist>; a bare top value is accepted too.
  if (strcmp(top->Name(), "plist") == 0) {
    const tinyxml2::XMLElement* inner = top->FirstChildElement();
    // The wrapper must hold exactly one element; an empty <plist> or a second top value fails.
    if (inner == nullptr || inner->NextSiblingElement() != nullptr) return false;
    top = inner;
  }
  Value value;
  // Built in a local and moved in only on success, so a failure partway never leaves part of a
  // tree in root.
  if (!plist_io_detail::readElement(top, value)) return false;
  root = std::move(value);
  return true;
}

bool isWritableText(const std::string& text) {
  return text.find('\0') == std::string::npos && StringUtils::isValidUTF8(text.data(), text.size());
}

bool write(const Value& root, std::string& document) {
  document.clear();
  plist_io_detail::PlistPrinter printer;
  printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
  printer.PushUnknown(
      "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
  printer.OpenElement("plist");
  printer.PushAttribute("version", "1.0");
  if (!plist_io_detail::writeValue(printer, root)) return false;
  printer.CloseElement();
  // CStrSize counts the terminating zero byte, hence the minus one.
  document.assign(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
  return true;
}

}  // namespace PlistIO
}  // namespace kite
