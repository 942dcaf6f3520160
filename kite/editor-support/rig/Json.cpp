#include "editor-support/rig/Json.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "editor-support/rig/Allocation.h"

namespace rig {
namespace json_detail {

const char* errorPosition = nullptr;

// Guards the recursion against hostile nesting; skeleton files nest a few levels.
constexpr int kMaxDepth = 1000;

// White space is every byte from 1 to 32; the terminating NUL is never skipped.
const char* skipWhiteSpace(const char* p) {
  while (*p != '\0' && static_cast<unsigned char>(*p) <= 32) ++p;
  return p;
}

const char* fail(const char* at) {
  errorPosition = at;
  return nullptr;
}

Json* newNode() { return allocateArray<Json>(1); }

// A float outside the int range (or NaN) would make the conversion undefined.
int truncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT_MAX;
  if (value < -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads up to four hex digits; *digits receives how many were read. No digit
// at all reads as 0, which the caller drops.
unsigned readHex4(const char* p, int* digits) {
  unsigned value = 0;
  int count = 0;
  while (count < 4 && hexValue(p[count]) >= 0) {
    value = value * 16 + static_cast<unsigned>(hexValue(p[count]));
    ++count;
  }
  *digits = count;
  return value;
}

char* writeUtf8(char* out, unsigned code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Decodes the escape whose backslash is at p[-1] (p at the escape letter);
// returns the position after it.
const char* decodeEscape(const char* p, char** out) {
  char* w = *out;
  switch (*p) {
    case 'b': *w++ = '\b'; ++p; break;
    case 'f': *w++ = '\f'; ++p; break;
    case 'n': *w++ = '\n'; ++p; break;
    case 'r': *w++ = '\r'; ++p; break;
    case 't': *w++ = '\t'; ++p; break;
    case 'u': {
      int digits = 0;
      unsigned code = readHex4(p + 1, &digits);
      p += 1 + digits;
      // Zero and a lone low surrogate produce nothing.
      if (code == 0 || (code >= 0xDC00 && code <= 0xDFFF)) break;
      if (code >= 0xD800 && code <= 0xDBFF) {
        if (p[0] != '\\' || p[1] != 'u') break;
        unsigned low = readHex4(p + 2, &digits);
        p += 2 + digits;
        if (low < 0xDC00 || low > 0xDFFF) break;
        code = 0x10000 + (((code & 0x3FF) << 10) | (low & 0x3FF));
      }
      w = writeUtf8(w, code);
      break;
    }
    default: *w++ = *p++; break;
  }
  *out = w;
  return p;
}

// p is at the opening quote. An unclosed string fails at the end of the text.
const char* parseString(Json* item, const char* p) {
  const char* start = p + 1;
  // First pass: one unit per plain byte or escape pair, never past the NUL.
  size_t units = 0;
  const char* q = start;
  while (*q != '"' && *q != '\0') {
    q += (*q == '\\' && q[1] != '\0') ? 2 : 1;
    ++units;
  }
  if (*q != '"') return fail(q);

  // Second pass: every escape yields no more bytes than the units it counted.
  char* out = static_cast<char*>(allocate(units + 1));
  char* w = out;
  q = start;
  while (*q != '"') {
    if (*q == '\\') {
      q = decodeEscape(q + 1, &w);
    } else {
      *w++ = *q++;
    }
  }
  *w = '\0';
  item->valueString = out;
  item->type = JsonString;
  return q + 1;
}

const char* parseNumber(Json* item, const char* p) {
  char* end = nullptr;
  float value = strtof(p, &end);
  if (end == p) return fail(p);
  item->valueFloat = value;
  item->valueInt = truncateToInt(value);
  item->type = JsonNumber;
  return end;
}

const char* parseValue(Json* item, const char* p, int depth);

const char* parseArray(Json* item, const char* p, int depth) {
  item->type = JsonArray;
  p = skipWhiteSpace(p + 1);
  if (*p == ']') return p + 1;

  Json* child = newNode();
  item->child = child;
  p = parseValue(child, p, depth + 1);
  if (!p) return nullptr;
  p = skipWhiteSpace(p);
  item->size = 1;
  while (*p == ',') {
    Json* next = newNode();
    child->next = next;
    child = next;
    p = parseValue(child, skipWhiteSpace(p + 1), depth + 1);
    if (!p) return nullptr;
    p = skipWhiteSpace(p);
    ++item->size;
  }
  if (*p == ']') return p + 1;
  return fail(p);
}

const char* parseObject(Json* item, const char* p, int depth) {
  item->type = JsonObject;
  p = skipWhiteSpace(p + 1);
  if (*p == '}') return p + 1;

  Json* child = newNode();
  item->child = child;
  while (true) {
    if (*p != '"') return fail(p);
    p = parseString(child, p);
    if (!p) return nullptr;
    child->name = child->valueString;
    child->valueString = nullptr;
    p = skipWhiteSpace(p);
    if (*p != ':') return fail(p);
    p = parseValue(child, skipWhiteSpace(p + 1), depth + 1);
    if (!p) return nullptr;
    p = skipWhiteSpace(p);
    ++item->size;
    if (*p == '}') return p + 1;
    if (*p != ',') return fail(p);
    Json* next = newNode();
    child->next = next;
    child = next;
    p = skipWhiteSpace(p + 1);
  }
}

const char* parseValue(Json* item, const char* p, int depth) {
  // Only the letters of a word are consumed; what follows is the caller's.
  if (strncmp(p, "null", 4) == 0) {
    item->type = JsonNull;
    return p + 4;
  }
  if (strncmp(p, "false", 5) == 0) {
    item->type = JsonFalse;
    return p + 5;
  }
  if (strncmp(p, "true", 4) == 0) {
    item->type = JsonTrue;
    item->valueInt = 1;
    return p + 4;
  }
  if (*p == '"') return parseString(item, p);
  if (*p == '-' || (*p >= '0' && *p <= '9')) return parseNumber(item, p);
  if (*p == '[' || *p == '{') {
    if (depth >= kMaxDepth) return fail(p);
    return *p == '[' ? parseArray(item, p, depth) : parseObject(item, p, depth);
  }
  return fail(p);
}

// Case-insensitive for ASCII letters only, whatever the C locale says.
bool sameNameIgnoringCase(const char* a, const char* b) {
  if (!a || !b) return a == b;
  for (;; ++a, ++b) {
    char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}

}  // namespace json_detail

Json* Json::create(const char* text) {
  json_detail::errorPosition = nullptr;
  if (!text) return nullptr;
  Json* root = json_detail::newNode();
  if (!json_detail::parseValue(root, json_detail::skipWhiteSpace(text), 0)) {
    dispose(root);
    return nullptr;
  }
  return root;
}

void Json::dispose(Json* node) {
  while (node) {
    Json* next = node->next;
    if (node->child) dispose(node->child);
    deallocate(node->valueString);
    deallocate(node->name);
    deallocate(node);
    node = next;
  }
}

const char* Json::getError() { return json_detail::errorPosition; }

Json* Json::getItem(Json* object, const char* name) {
  if (!object) return nullptr;
  for (Json* item = object->child; item; item = item->next) {
    if (json_detail::sameNameIgnoringCase(item->name, name)) return item;
  }
  return nullptr;
}

const char* Json::getString(Json* object, const char* name, const char* defaultValue) {
  Json* item = getItem(object, name);
  return item ? item->valueString : defaultValue;
}

float Json::getFloat(Json* object, const char* name, float defaultValue) {
  Json* item = getItem(object, name);
  return item ? item->valueFloat : defaultValue;
}

int Json::getInt(Json* object, const char* name, int defaultValue) {
  Json* item = getItem(object, name);
  return item ? item->valueInt : defaultValue;
}

}  // namespace rig
