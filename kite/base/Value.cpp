/*
 * Implements the tagged variant: scalars sit in the union, while texts and containers are heap
 * objects the Value owns and deletes in clear. Both assignments let a Value receive one of its own
 * elements: copy assignment copies into a temporary before touching a container, and move
 * assignment detaches the source's payload before clearing. The as* conversions read any tag,
 * converting numbers, flags and texts into each other and giving zero, false or empty text for
 * containers and NONE.
 */
#include "base/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>

#include "base/ktUtils.h"

namespace kite {

// Shared empty instances returned by the read-only container accessors when the tag does not
// match.
const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace value_detail {

// Load factor given to maps created by reset; copy assignment instead carries over the source
// map's factor.
constexpr float kMapMaxLoadFactor = 1.0f;

ValueMap* newMap() {
  auto* map = new ValueMap();
  map->max_load_factor(kMapMaxLoadFactor);
  return map;
}

ValueMapIntKey* newIntKeyMap() {
  auto* map = new ValueMapIntKey();
  map->max_load_factor(kMapMaxLoadFactor);
  return map;
}

// Truncates toward zero and saturates at the 32-bit limits; NaN gives 0.
int32_t saturatingToInt(double v) {
  // NaN is checked first because every comparison with it is false and its cast is undefined.
  // Otherwise 1e10 gives 2147483647 and -2.7 gives -2.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Decimal integer prefix of a text; out-of-range numbers saturate instead
// of overflowing.
int32_t parseInt(const std::string& text) {
  // strtol skips leading whitespace and stops at the first non-digit, so "42abc" gives 42 and text
  // without digits gives 0. "3000000000" ends at INT32_MAX whether long is 32 or 64 bits wide.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

std::string fixedPoint(double v, int precision) {
  // This first call only measures: with a null buffer snprintf returns the length it would write,
  // without the terminator. The string is sized one larger for the terminator and then trimmed, so
  // 0.5 with precision 7 becomes "0.5000000".
  const int length = std::snprintf(nullptr, 0, "%.*f", precision, v);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(&text[0], text.size(), "%.*f", precision, v);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string tabs(int depth) { return depth < 1 ? std::string() : std::string(static_cast<size_t>(depth), '\t'); }

std::string visit(const Value& v, int depth);

template <typename Container>
std::string visitContainer(const Container& container, int depth, const char* open, const char* close) {
  std::string text;
  // A nested container starts on a fresh line so it appears below the "key: " prefix its parent
  // already wrote.
  if (depth > 0) text += "\n";
  text += tabs(depth) + open + "\n";
  for (const auto& [key, element] : container) {
    text += tabs(depth + 1);
    // Chosen at compile time: string keys are written as they are, integer keys through to_string.
    // Entries appear in the map's iteration order, which is unspecified.
    if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>) {
      text += key;
    } else {
      text += std::to_string(key);
    }
    text += ": " + visit(element, depth + 1);
  }
  text += tabs(depth) + close + "\n";
  return text;
}

std::string visit(const Value& v, int depth) {
  switch (v.getType()) {
    case Value::Type::VECTOR: {
      std::string text;
      if (depth > 0) text += "\n";
      text += tabs(depth) + "[\n";
      int index = 0;
      for (const Value& element : v.asValueVector()) {
        text += tabs(depth + 1) + std::to_string(index++) + ": " + visit(element, depth + 1);
      }
      text += tabs(depth) + "]\n";
      return text;
    }
    case Value::Type::MAP:
      return visitContainer(v.asValueMap(), depth, "{", "}");
    case Value::Type::INT_KEY_MAP:
      return visitContainer(v.asIntKeyMap(), depth, "{", "}");
    default:
      // Scalars and texts print through asString, so a float shows seven decimals and NONE an
      // empty line.
      return v.asString() + "\n";
  }
}

}  // namespace value_detail

Value::Value() : _field{}, _type(Type::NONE) {}

Value::Value(unsigned char v) : _field{}, _type(Type::BYTE) { _field.byteVal = v; }

Value::Value(int32_t v) : _field{}, _type(Type::INTEGER) { _field.intVal = v; }

Value::Value(float v) : _field{}, _type(Type::FLOAT) { _field.floatVal = v; }

Value::Value(double v) : _field{}, _type(Type::DOUBLE) { _field.doubleVal = v; }

Value::Value(bool v) : _field{}, _type(Type::BOOLEAN) { _field.boolVal = v; }

Value::Value(const char* v) : _field{}, _type(Type::STRING) { _field.strVal = new std::string(v ? v : ""); }

Value::Value(const std::string& v) : _field{}, _type(Type::STRING) { _field.strVal = new std::string(v); }

Value::Value(const ValueVector& v) : _field{}, _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }

Value::Value(const ValueMap& v) : _field{}, _type(Type::MAP) { _field.mapVal = new ValueMap(v); }

Value::Value(ValueMap&& v) : _field{}, _type(Type::MAP) {
  _field.mapVal = new ValueMap(std::move(v));
  // A moved-from unordered_map is valid but unspecified, so clearing guarantees v ends empty.
  v.clear();
}

Value::Value(const ValueMapIntKey& v) : _field{}, _type(Type::INT_KEY_MAP) {
  _field.intKeyMapVal = new ValueMapIntKey(v);
}

// Starts as NONE so the assignment below allocates through reset instead of touching an unset
// payload.
Value::Value(const Value& other) : _field{}, _type(Type::NONE) { *this = other; }

Value::Value(Value&& other) noexcept : _field{}, _type(Type::NONE) { *this = std::move(other); }

Value::~Value() { clear(); }

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  // Only a container can hold other, so only then does assignment detour through a copy. takeOver
  // moves the copy's contents into our existing container, or replaces the payload when the tags
  // differ.
  if (_type == Type::VECTOR || _type == Type::MAP || _type == Type::INT_KEY_MAP) {
    // `other` may live inside our own container (v = v.asValueMap()["k"]);
    // copy it out before our payload is overwritten or destroyed.
    Value copy(other);
    takeOver(copy);
    return *this;
  }
  reset(other._type);
  switch (other._type) {
    case Type::STRING:
      *_field.strVal = *other._field.strVal;
      break;
    case Type::VECTOR:
      *_field.vectorVal = *other._field.vectorVal;
      break;
    case Type::MAP:
      // Set explicitly so the copy ends with the source's load factor.
      _field.mapVal->max_load_factor(other._field.mapVal->max_load_factor());
      *_field.mapVal = *other._field.mapVal;
      break;
    case Type::INT_KEY_MAP:
      _field.intKeyMapVal->max_load_factor(other._field.intKeyMapVal->max_load_factor());
      *_field.intKeyMapVal = *other._field.intKeyMapVal;
      break;
    default:
      // Scalars live inline.
      _field = other._field;
      break;
  }
  return *this;
}

void Value::takeOver(Value& source) {
  // With different tags the plain move assignment does the work and drops our payload.
  if (_type != source._type) {
    *this = std::move(source);
    return;
  }
  // Same heap tag: keep our payload object and move the contents in.
  switch (_type) {
    case Type::STRING:
      *_field.strVal = std::move(*source._field.strVal);
      break;
    case Type::VECTOR:
      *_field.vectorVal = std::move(*source._field.vectorVal);
      break;
    case Type::MAP:
      _field.mapVal->max_load_factor(source._field.mapVal->max_load_factor());
      *_field.mapVal = std::move(*source._field.mapVal);
      break;
    case Type::INT_KEY_MAP:
      _field.intKeyMapVal->max_load_factor(source._field.intKeyMapVal->max_load_factor());
      *_field.intKeyMapVal = std::move(*source._field.intKeyMapVal);
      break;
    default:
      _field = source._field;
      break;
  }
}

Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  // Detach the source before clearing: it may live inside our container.
  const Field field = other._field;
  const Type type = other._type;
  other._field = Field{};
  other._type = Type::NONE;
  clear();
  _field = field;
  _type = type;
  return *this;
}

Value& Value::operator=(int32_t v) {
  // The old payload is released only when the tag changes; an integer over an integer just
  // overwrites.
  if (_type != Type::INTEGER) {
    clear();
    _type = Type::INTEGER;
  }
  _field.intVal = v;
  return *this;
}

Value& Value::operator=(float v) {
  if (_type != Type::FLOAT) {
    clear();
    _type = Type::FLOAT;
  }
  _field.floatVal = v;
  return *this;
}

Value& Value::operator=(double v) {
  if (_type != Type::DOUBLE) {
    clear();
    _type = Type::DOUBLE;
  }
  _field.doubleVal = v;
  return *this;
}

Value& Value::operator=(bool v) {
  if (_type != Type::BOOLEAN) {
    clear();
    _type = Type::BOOLEAN;
  }
  _field.boolVal = v;
  return *this;
}

Value& Value::operator=(const char* v) {
  // reset keeps an existing string object and allocates one only when the tag was not already
  // STRING.
  reset(Type::STRING);
  *_field.strVal = v ? v : "";
  return *this;
}

Value& Value::operator=(const std::string& v) {
  reset(Type::STRING);
  *_field.strVal = v;
  return *this;
}

void Value::clear() {
  switch (_type) {
    case Type::STRING:
      delete _field.strVal;
      break;
    case Type::VECTOR:
      delete _field.vectorVal;
      break;
    case Type::MAP:
      delete _field.mapVal;
      break;
    case Type::INT_KEY_MAP:
      delete _field.intKeyMapVal;
      break;
    default:
      break;
  }
  _field = Field{};
  _type = Type::NONE;
}

void Value::reset(Type type) {
  // The same tag keeps the payload with its contents; callers needing it empty overwrite it, as
  // the assignments do.
  if (_type == type) return;
  clear();
  switch (type) {
    case Type::STRING:
      _field.strVal = new std::string();
      break;
    case Type::VECTOR:
      _field.vectorVal = new ValueVector();
      break;
    case Type::MAP:
      _field.mapVal = value_detail::newMap();
      break;
    case Type::INT_KEY_MAP:
      _field.intKeyMapVal = value_detail::newIntKeyMap();
      break;
    default:
      break;
  }
  _type = type;
}

int32_t Value::asInt() const {
  switch (_type) {
    case Type::BYTE:
      return _field.byteVal;
    case Type::INTEGER:
      return _field.intVal;
    case Type::FLOAT:
      return value_detail::saturatingToInt(_field.floatVal);
    case Type::DOUBLE:
      return value_detail::saturatingToInt(_field.doubleVal);
    case Type::BOOLEAN:
      return _field.boolVal ? 1 : 0;
    case Type::STRING:
      // Strings go through parseInt, so "12.9" gives 12 and "x" gives 0.
      return value_detail::parseInt(*_field.strVal);
    default:
      return 0;
  }
}

float Value::asFloat() const {
  switch (_type) {
    case Type::BYTE:
      return _field.byteVal;
    case Type::INTEGER:
      return static_cast<float>(_field.intVal);
    case Type::FLOAT:
      return _field.floatVal;
    case Type::DOUBLE:
      return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN:
      return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
      return static_cast<float>(utils::atof(_field.strVal->c_str()));
    default:
      return 0.0f;
  }
}

double Value::asDouble() const {
  switch (_type) {
    case Type::BYTE:
      return _field.byteVal;
    case Type::INTEGER:
      return _field.intVal;
    case Type::FLOAT:
      return _field.floatVal;
    case Type::DOUBLE:
      return _field.doubleVal;
    case Type::BOOLEAN:
      return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
      return utils::atof(_field.strVal->c_str());
    default:
      return 0.0;
  }
}

bool Value::asBool() const {
  switch (_type) {
    case Type::BYTE:
      return _field.byteVal != 0;
    case Type::INTEGER:
      return _field.intVal != 0;
    case Type::FLOAT:
      return _field.floatVal != 0.0f;
    case Type::DOUBLE:
      return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
      return _field.boolVal;
    case Type::STRING:
      // Only the exact texts "0" and "false" are false; "False", "no" and "0.0" are all true.
      return !(*_field.strVal == "0" || *_field.strVal == "false");
    default:
      return false;
  }
}

std::string Value::asString() const {
  switch (_type) {
    case Type::BYTE:
      // A byte becomes a one-character text holding that byte, not its decimal digits: byte 7 does
      // not give "7".
      return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER:
      return std::to_string(_field.intVal);
    case Type::FLOAT:
      // Fixed notation with 7 decimals for floats and 16 for doubles: 1.5f gives "1.5000000".
      return value_detail::fixedPoint(_field.floatVal, 7);
    case Type::DOUBLE:
      return value_detail::fixedPoint(_field.doubleVal, 16);
    case Type::BOOLEAN:
      return _field.boolVal ? "true" : "false";
    case Type::STRING:
      return *_field.strVal;
    default:
      return std::string();
  }
}

ValueVector& Value::asValueVector() {
  if (_type == Type::VECTOR) return *_field.vectorVal;
  // A single static scratch vector is shared by every call on a non-vector and emptied each time,
  // so a reference kept from an earlier call sees its contents vanish.
  static ValueVector scratch;
  scratch.clear();
  return scratch;
}

const ValueVector& Value::asValueVector() const {
  return _type == Type::VECTOR ? *_field.vectorVal : ValueVectorNull;
}

ValueMap& Value::asValueMap() {
  if (_type == Type::MAP) return *_field.mapVal;
  static ValueMap scratch;
  scratch.clear();
  return scratch;
}

const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_field.mapVal : ValueMapNull; }

ValueMapIntKey& Value::asIntKeyMap() {
  if (_type == Type::INT_KEY_MAP) return *_field.intKeyMapVal;
  static ValueMapIntKey scratch;
  scratch.clear();
  return scratch;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
  return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : ValueMapIntKeyNull;
}

std::string Value::getDescription() const { return "\n" + value_detail::visit(*this, 0); }

}  // namespace kite
