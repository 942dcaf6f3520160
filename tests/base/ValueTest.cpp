/*
 * Tests kite::Value, a tagged value that holds nothing, a scalar, a string, a vector or one of two
 * kinds of map. A table fixes what each as-view returns for every tag. The other tests check deep
 * copies, moves leaving their source NONE, assignment from an element of the value itself, empty
 * scratch containers for other tags, and the indented text of getDescription.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "base/Value.h"

namespace {

using kite::Value;
using kite::ValueMap;
using kite::ValueMapIntKey;
using kite::ValueVector;
using Type = kite::Value::Type;

// One row per (value, view) pair of the conversion table.
struct ConversionRow {
  // The name is passed to SCOPED_TRACE so a failing row is named; the other fields are the
  // expected tag and the result of each view.
  const char* name;
  Value value;
  Type type;
  int32_t asInt;
  float asFloat;
  double asDouble;
  bool asBool;
  std::string asString;
};

// Numbers become integers by truncating toward zero and saturating at the int32 limits, so 1e10f
// gives the max and -1e12 the min. Floats print with seven decimals and doubles with sixteen. Only
// the exact texts "0" and "false" read as false; "False", "0.0", "no" and the empty text read as
// true. Containers read as zero, false and empty text.
TEST(ValueConversion, Table) {
  const ConversionRow rows[] = {
      {"none", Value(), Type::NONE, 0, 0.0f, 0.0, false, ""},
      {"byte", Value(static_cast<unsigned char>(65)), Type::BYTE, 65, 65.0f, 65.0, true, "A"},
      {"byte zero", Value(static_cast<unsigned char>(0)), Type::BYTE, 0, 0.0f, 0.0, false, std::string(1, '\0')},
      {"int", Value(-7), Type::INTEGER, -7, -7.0f, -7.0, true, "-7"},
      {"int zero", Value(0), Type::INTEGER, 0, 0.0f, 0.0, false, "0"},
      {"float", Value(1.5f), Type::FLOAT, 1, 1.5f, 1.5, true, "1.5000000"},
      {"float trunc", Value(3.99f), Type::FLOAT, 3, 3.99f, static_cast<double>(3.99f), true, "3.9900000"},
      {"float big", Value(1e10f), Type::FLOAT, std::numeric_limits<int32_t>::max(), 1e10f, 1e10, true,
       "10000000000.0000000"},
      {"double", Value(1.5), Type::DOUBLE, 1, 1.5f, 1.5, true, "1.5000000000000000"},
      {"double trunc", Value(-3.99), Type::DOUBLE, -3, -3.99f, -3.99, true, "-3.9900000000000002"},
      {"double small", Value(-1e12), Type::DOUBLE, std::numeric_limits<int32_t>::min(), -1e12f, -1e12, true,
       "-1000000000000.0000000000000000"},
      {"double zero", Value(0.0), Type::DOUBLE, 0, 0.0f, 0.0, false, "0.0000000000000000"},
      {"true", Value(true), Type::BOOLEAN, 1, 1.0f, 1.0, true, "true"},
      {"false", Value(false), Type::BOOLEAN, 0, 0.0f, 0.0, false, "false"},
      {"text int prefix", Value("12abc"), Type::STRING, 12, 12.0f, 12.0, true, "12abc"},
      {"text no number", Value("abc"), Type::STRING, 0, 0.0f, 0.0, true, "abc"},
      {"text cut digits", Value("1.23456789"), Type::STRING, 1, static_cast<float>(std::atof("1.2345678")),
       std::atof("1.2345678"), true, "1.23456789"},
      {"text exponent", Value("2.5e3"), Type::STRING, 2, 2500.0f, 2500.0, true, "2.5e3"},
      {"text blanks", Value("  -4"), Type::STRING, -4, -4.0f, -4.0, true, "  -4"},
      {"text huge int", Value("99999999999"), Type::STRING, std::numeric_limits<int32_t>::max(), 1e11f, 99999999999.0,
       true, "99999999999"},
      {"text empty", Value(""), Type::STRING, 0, 0.0f, 0.0, true, ""},
      {"text null", Value(static_cast<const char*>(nullptr)), Type::STRING, 0, 0.0f, 0.0, true, ""},
      {"text 0", Value("0"), Type::STRING, 0, 0.0f, 0.0, false, "0"},
      {"text false", Value("false"), Type::STRING, 0, 0.0f, 0.0, false, "false"},
      {"text False", Value("False"), Type::STRING, 0, 0.0f, 0.0, true, "False"},
      {"text FALSE", Value("FALSE"), Type::STRING, 0, 0.0f, 0.0, true, "FALSE"},
      {"text 0.0", Value("0.0"), Type::STRING, 0, 0.0f, 0.0, true, "0.0"},
      {"text no", Value("no"), Type::STRING, 0, 0.0f, 0.0, true, "no"},
      {"std string", Value(std::string("x")), Type::STRING, 0, 0.0f, 0.0, true, "x"},
      {"vector", Value(ValueVector{Value(1)}), Type::VECTOR, 0, 0.0f, 0.0, false, ""},
      {"map", Value(ValueMap{{"a", Value(1)}}), Type::MAP, 0, 0.0f, 0.0, false, ""},
      {"int key map", Value(ValueMapIntKey{{1, Value(1)}}), Type::INT_KEY_MAP, 0, 0.0f, 0.0, false, ""},
  };
  // For text, the integer view reads a leading number after blanks, so "12abc" gives 12 and
  // "2.5e3" gives 2. The float views also read exponents. The expected float for "1.23456789" is
  // that of its first nine characters, so the last digit is not read.
  for (const ConversionRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.value.getType(), row.type);
    EXPECT_EQ(row.value.asInt(), row.asInt);
    EXPECT_EQ(row.value.asFloat(), row.asFloat);
    EXPECT_EQ(row.value.asDouble(), row.asDouble);
    EXPECT_EQ(row.value.asBool(), row.asBool);
    EXPECT_EQ(row.value.asString(), row.asString);
  }
}

// asInt must give 0 for a NaN float or double; converting NaN straight to int would be undefined
// in C++.
TEST(ValueConversion, NaNReadsAsZeroInteger) {
  EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
  EXPECT_EQ(Value(std::numeric_limits<float>::quiet_NaN()).asInt(), 0);
}

TEST(ValueCopyAndMove, CopiesAreDeep) {
  ValueVector inner{Value("x"), Value(ValueMap{{"k", Value(2)}})};
  Value original(ValueVector{Value(inner), Value(ValueMapIntKey{{-3, Value(true)}})});
  Value copy(original);
  // Changes two levels deep in the copy, through a vector and through an int-key map, must leave
  // the original untouched.
  copy.asValueVector()[0].asValueVector()[0] = "changed";
  copy.asValueVector()[1].asIntKeyMap()[-3] = false;

  EXPECT_EQ(original.asValueVector()[0].asValueVector()[0].asString(), "x");
  EXPECT_TRUE(original.asValueVector()[1].asIntKeyMap().at(-3).asBool());
  EXPECT_EQ(original.asValueVector()[0].asValueVector()[1].asValueMap().at("k").asInt(), 2);
  EXPECT_EQ(copy.asValueVector()[0].asValueVector()[0].asString(), "changed");
}

TEST(ValueCopyAndMove, SelfAssignmentAndMove) {
  Value text("keep");
  const Value& alias = text;
  // Assigning a value to itself through a reference must keep its text.
  text = alias;
  EXPECT_EQ(text.asString(), "keep");

  Value moved(std::move(text));
  EXPECT_EQ(moved.asString(), "keep");
  // A moved-from Value is reset to NONE.
  EXPECT_EQ(text.getType(), Type::NONE);

  Value target(ValueVector{Value(1)});
  target = std::move(moved);
  EXPECT_EQ(target.asString(), "keep");
  EXPECT_EQ(moved.getType(), Type::NONE);

  target = std::move(target);
  EXPECT_EQ(target.asString(), "keep");
}

TEST(ValueCopyAndMove, MapConstructionKeepsLoadFactorAndMoveEmptiesSource) {
  ValueMap source{{"a", Value(1)}, {"b", Value(2)}};
  // A non-default max_load_factor carries into the Value's map, while reset(Type::MAP) gives the
  // default of 1.0.
  source.max_load_factor(0.5f);
  Value copied(source);
  EXPECT_EQ(copied.asValueMap().max_load_factor(), 0.5f);
  EXPECT_EQ(copied.asValueMap().size(), 2u);

  Value taken(std::move(source));
  // Building from an rvalue map moves it, which leaves the source empty.
  EXPECT_TRUE(source.empty());
  EXPECT_EQ(taken.asValueMap().at("b").asInt(), 2);

  Value fresh;
  fresh.reset(Type::MAP);
  EXPECT_EQ(fresh.asValueMap().max_load_factor(), 1.0f);
}

TEST(ValueCopyAndMove, SameTagCopyReusesPayload) {
  Value a("first");
  const Value b("second");
  a = b;
  EXPECT_EQ(a.asString(), "second");

  Value v1(ValueVector{Value(1)});
  const Value v2(ValueVector{Value(2), Value(3)});
  // The address of the vector taken before the assignment must still match after it: the same
  // vector is kept and only its elements are replaced.
  const ValueVector* before = &static_cast<const Value&>(v1).asValueVector();
  v1 = v2;
  EXPECT_EQ(&static_cast<const Value&>(v1).asValueVector(), before);
  ASSERT_EQ(v1.asValueVector().size(), 2u);
  EXPECT_EQ(v1.asValueVector()[1].asInt(), 3);
}

TEST(ValueCopyAndMove, AssignsFromOwnElement) {
  Value tree(ValueMap{{"child", Value(ValueMap{{"leaf", Value("x")}})}, {"other", Value(1)}});
  // The right side is an element inside the target's own map, so the assignment must take it
  // before releasing that map. The result is the child map alone.
  tree = tree.asValueMap()["child"];
  ASSERT_EQ(tree.getType(), Type::MAP);
  EXPECT_EQ(tree.asValueMap().size(), 1u);
  tree = tree.asValueMap()["leaf"];
  EXPECT_EQ(tree.asString(), "x");

  Value list(ValueVector{Value(ValueVector{Value(7)}), Value(2)});
  list = list.asValueVector()[0];
  ASSERT_EQ(list.getType(), Type::VECTOR);
  EXPECT_EQ(list.asValueVector().size(), 1u);
  EXPECT_EQ(list.asValueVector()[0].asInt(), 7);

  Value moved(ValueVector{Value("y")});
  // Moving from an element of the value's own vector must likewise leave the string in place.
  moved = std::move(moved.asValueVector()[0]);
  EXPECT_EQ(moved.asString(), "y");
}

TEST(ValueAssignment, ChangesTagAndReleasesOldPayload) {
  Value v("text");
  v = 5;
  EXPECT_EQ(v.getType(), Type::INTEGER);
  EXPECT_EQ(v.asInt(), 5);
  v = 2.5f;
  EXPECT_EQ(v.getType(), Type::FLOAT);
  v = 2.5;
  EXPECT_EQ(v.getType(), Type::DOUBLE);
  v = true;
  EXPECT_EQ(v.getType(), Type::BOOLEAN);
  // A null C string becomes an empty STRING, not NONE.
  v = static_cast<const char*>(nullptr);
  EXPECT_EQ(v.getType(), Type::STRING);
  EXPECT_EQ(v.asString(), "");
  v = std::string("s");
  EXPECT_EQ(v.asString(), "s");
  v = ValueMap{{"k", Value(1)}};
  EXPECT_EQ(v.getType(), Type::MAP);
  v.clear();
  EXPECT_EQ(v.getType(), Type::NONE);
  EXPECT_EQ(v.asInt(), 0);
}

TEST(ValueAssignment, ResetKeepsPayloadOnlyForTheSameTag) {
  Value v("x");
  // Resetting to the current tag keeps the payload; any other tag gives that tag's empty or zero
  // value.
  v.reset(Type::STRING);
  EXPECT_EQ(v.asString(), "x");
  v.reset(Type::VECTOR);
  EXPECT_EQ(v.getType(), Type::VECTOR);
  EXPECT_TRUE(v.asValueVector().empty());
  v.reset(Type::INTEGER);
  EXPECT_EQ(v.asInt(), 0);
}

TEST(ValueContainers, OtherTagsGiveEmptyContainers) {
  const Value constInt(3);
  // A const Value of another tag returns an empty container from every container view.
  EXPECT_TRUE(constInt.asValueVector().empty());
  EXPECT_TRUE(constInt.asValueMap().empty());
  EXPECT_TRUE(constInt.asIntKeyMap().empty());

  // The modifiable forms hand out scratch space that never leaks between
  // callers and never changes the value.
  Value number(3);
  // The "junk" entry written here is not seen by the next call, by the value or by ValueMapNull.
  number.asValueMap()["junk"] = 1;
  EXPECT_TRUE(number.asValueMap().empty());
  EXPECT_EQ(number.getType(), Type::INTEGER);
  EXPECT_TRUE(kite::ValueMapNull.empty());
  EXPECT_EQ(Value::Null.getType(), Type::NONE);
}

// The text starts and ends with a newline. Each entry is its key or index, a colon and a space,
// indented one tab deeper per level. A nested container opens on its own line after an empty "key:
// ", and an empty one shows only its brackets.
TEST(ValueDescription, DumpsNestedValues) {
  struct Case {
    const char* name;
    Value value;
    std::string expected;
  };
  const Case cases[] = {
      {"int", Value(5), "\n5\n"},
      {"none", Value(), "\n\n"},
      {"map", Value(ValueMap{{"a", Value(1)}}), "\n{\n\ta: 1\n}\n"},
      {"int key map", Value(ValueMapIntKey{{-2, Value("x")}}), "\n{\n\t-2: x\n}\n"},
      {"nested vector", Value(ValueVector{Value(1), Value(ValueVector{Value(2)})}),
       "\n[\n\t0: 1\n\t1: \n\t[\n\t\t0: 2\n\t]\n]\n"},
      {"empty vector", Value(ValueVector{}), "\n[\n]\n"},
      {"empty nested map", Value(ValueVector{Value(ValueMap{})}), "\n[\n\t0: \n\t{\n\t}\n]\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.getDescription(), c.expected) << c.name;
  }
}

}  // namespace
