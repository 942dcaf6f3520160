#pragma once
// Value: the engine's tagged variant. One value is empty, a number, a flag,
// a text, or a vector or map of further values, nested to any depth.
// Numbers and flags live inline; texts and containers are owned on the heap
// and copied deeply.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int32_t, Value>;

class Value {
 public:
  enum class Type : int32_t {
    NONE = 0,
    BYTE,
    INTEGER,
    FLOAT,
    DOUBLE,
    BOOLEAN,
    STRING,
    VECTOR,
    MAP,
    INT_KEY_MAP,
  };

  // Shared empty value.
  static const Value Null;

  Value();
  explicit Value(unsigned char v);
  Value(int32_t v);
  Value(float v);
  Value(double v);
  Value(bool v);
  // A null pointer gives the empty text.
  Value(const char* v);
  Value(const std::string& v);
  Value(const ValueVector& v);
  Value(const ValueMap& v);
  // Takes over the entries; `v` is left empty.
  Value(ValueMap&& v);
  Value(const ValueMapIntKey& v);
  Value(const Value& other);
  Value(Value&& other) noexcept;
  ~Value();

  // Reuses the held text or container when the tag is unchanged. `other`
  // may be an element of this value's own container.
  Value& operator=(const Value& other);
  // Leaves `other` empty (NONE).
  Value& operator=(Value&& other) noexcept;
  Value& operator=(int32_t v);
  Value& operator=(float v);
  // Without these, doubles would be ambiguous and flags would become
  // integers through the integer assignment.
  Value& operator=(double v);
  Value& operator=(bool v);
  Value& operator=(const char* v);
  Value& operator=(const std::string& v);

  Type getType() const { return _type; }
  bool isNull() const { return _type == Type::NONE; }

  // Destroys any owned text or container and leaves NONE.
  void clear();
  // Switches to `type` with an empty payload; keeps the payload when the
  // tag is already `type`.
  void reset(Type type);

  int32_t asInt() const;
  float asFloat() const;
  double asDouble() const;
  bool asBool() const;
  std::string asString() const;

  // Containers without conversion. On another tag the read-only forms give
  // the shared empty container and the modifiable forms a scratch container
  // that is emptied on every such call.
  ValueVector& asValueVector();
  const ValueVector& asValueVector() const;
  ValueMap& asValueMap();
  const ValueMap& asValueMap() const;
  ValueMapIntKey& asIntKeyMap();
  const ValueMapIntKey& asIntKeyMap() const;

  // Multi-line dump of the value and everything it holds.
  std::string getDescription() const;

 private:
  union Field {
    unsigned char byteVal;
    int32_t intVal;
    float floatVal;
    double doubleVal;
    bool boolVal;
    std::string* strVal;
    ValueVector* vectorVal;
    ValueMap* mapVal;
    ValueMapIntKey* intKeyMapVal;
  };

  // Moves `source` in, keeping our payload object when the tags match.
  void takeOver(Value& source);

  Field _field;
  Type _type;
};

extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

}  // namespace kite
