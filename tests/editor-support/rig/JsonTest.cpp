#include "editor-support/rig/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace rig_json_test {

using rig::Json;

struct JsonDeleter {
  void operator()(Json* node) const { Json::dispose(node); }
};
using JsonPtr = std::unique_ptr<Json, JsonDeleter>;

JsonPtr parse(const std::string& text) { return JsonPtr(Json::create(text.c_str())); }

// Offset of the error position in text, or -1 when there is none.
long errorOffset(const std::string& text) {
  const char* error = Json::getError();
  return error ? error - text.c_str() : -1;
}

std::vector<Json*> children(const Json* node) {
  std::vector<Json*> result;
  for (Json* child = node->child; child; child = child->next) result.push_back(child);
  return result;
}


TEST(RigJson, ParsesValidTexts) {
  struct Case {
    const char* text;
    int type;
    int size;
  };
  const Case cases[] = {
      {"{}", rig::JsonObject, 0},
      {"{ \n\t }", rig::JsonObject, 0},
      {"[ \r\n ]", rig::JsonArray, 0},
      {"  null", rig::JsonNull, 0},
      {"true", rig::JsonTrue, 0},
      {"false", rig::JsonFalse, 0},
      {"\"text\"", rig::JsonString, 0},
      {"-0.5e1", rig::JsonNumber, 0},
      {"{\"a\": {\"b\": [[{}], [], {\"c\": null}]}, \"d\": [1, \"x\", true]}", rig::JsonObject, 2},
      // Anything after the first complete value is ignored.
      {"{\"a\": 1} and more words", rig::JsonObject, 1},
      {"[1]]", rig::JsonArray, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonPtr root = parse(c.text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Json::getError(), nullptr);
    EXPECT_EQ(root->type, c.type);
    EXPECT_EQ(root->size, c.size);
    EXPECT_EQ(static_cast<int>(children(root.get()).size()), c.size);
  }
}

TEST(RigJson, NestedMembersKeepTheirOrderAndNames) {
  JsonPtr root = parse("{\"bones\": [{\"name\": \"root\"}, {\"name\": \"hip\", \"x\": 2}], \"z\": 1}");
  ASSERT_NE(root, nullptr);
  std::vector<Json*> members = children(root.get());
  ASSERT_EQ(members.size(), 2u);
  EXPECT_STREQ(members[0]->name, "bones");
  EXPECT_STREQ(members[1]->name, "z");
  std::vector<Json*> bones = children(members[0]);
  ASSERT_EQ(bones.size(), 2u);
  EXPECT_EQ(bones[0]->name, nullptr);
  EXPECT_STREQ(Json::getString(bones[1], "name", nullptr), "hip");
  EXPECT_EQ(Json::getInt(bones[1], "x", 0), 2);
}

TEST(RigJson, Numbers) {
  struct Case {
    const char* text;
    float valueFloat;
    int valueInt;
  };
  const Case cases[] = {
      {"1", 1.0f, 1},
      {"2.5", 2.5f, 2},
      {"-3.7", -3.7f, -3},
      {"1e3", 1000.0f, 1000},
      {"-2.5E-1", -0.25f, 0},
      {"1.5e+2", 150.0f, 150},
      {"0.0001", 0.0001f, 0},
      // strtof takes the longest prefix it accepts.
      {"12abc", 12.0f, 12},
      {"7e", 7.0f, 7},
      // Out of the int range the integer saturates instead of overflowing.
      {"1e30", 1e30f, INT_MAX},
      {"-1e30", -1e30f, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonPtr root = parse(c.text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->type, rig::JsonNumber);
    EXPECT_FLOAT_EQ(root->valueFloat, c.valueFloat);
    EXPECT_EQ(root->valueInt, c.valueInt);
  }

  JsonPtr array = parse("[1, 2.5, -3.7]");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->size, 3);
  std::vector<int> ints;
  for (Json* item : children(array.get())) ints.push_back(item->valueInt);
  EXPECT_EQ(ints, (std::vector<int>{1, 2, -3}));
}

TEST(RigJson, MalformedTextsFailAtTheOffendingByte) {
  struct Case {
    const char* text;
    long errorAt;
  };
  const Case cases[] = {
      {"", 0},
      {"   ", 3},
      {"[1, 2,]", 6},       // comma before the closing bracket
      {"{\"a\" 1}", 5},     // number where the colon belongs
      {"+1", 0},
      {".5", 0},
      {"[.5]", 1},
      {"-", 0},
      {"[nullx]", 5},       // only the four letters of null are consumed
      {"[1 2]", 3},
      {"{1: 2}", 1},        // key that is not a string
      {"{\"a\": 1,}", 8},
      {"{\"a\": 1 \"b\": 2}", 8},
      {"tru", 0},
      {"[", 1},
      {"{\"a\":", 5},
      {"[1, {\"b\": [2, x]}]", 14},  // the innermost failure is kept
      // A string that reaches the end of the text is malformed.
      {"\"abc", 4},
      {"[\"abc]", 6},
      {"\"ab\\", 4},         // backslash right before the end
      {"\"\\u12", 5},        // \u with its digits cut by the end
      {"{\"ab", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    JsonPtr root = parse(text);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(errorOffset(text), c.errorAt);
  }
}

TEST(RigJson, NoTextGivesNoneAndASuccessClearsTheError) {
  EXPECT_EQ(parse("[x]"), nullptr);
  EXPECT_NE(Json::getError(), nullptr);
  EXPECT_EQ(Json::create(nullptr), nullptr);
  EXPECT_EQ(Json::getError(), nullptr);
  EXPECT_EQ(parse("[x]"), nullptr);
  EXPECT_NE(parse("[1]"), nullptr);
  EXPECT_EQ(Json::getError(), nullptr);
}

TEST(RigJson, StringEscapes) {
  struct Case {
    const char* text;  // a JSON string literal
    std::string decoded;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\"\\\/")", "\"\\/"},
      {R"("\q")", "q"},
      {R"("\u0041")", "A"},
      {R"("\u00e9")", "\xC3\xA9"},
      {R"("\u20AC")", "\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("a\u0000b")", "ab"},               // code point 0 produces nothing
      {R"("a\udc00b")", "ab"},               // a lone low surrogate produces nothing
      {R"("a\ud800b")", "ab"},               // a high surrogate without a second escape
      {R"("a\ud800\u0041b")", "ab"},         // a high surrogate followed by a non-low one
      {R"("\u004142")", "A42"},              // four digits at most
      // Fewer than four digits keep the value they give and step over them only.
      {R"("\u41x")", "Ax"},
      {R"("\u4")", "\x04"},
      {R"("\u12g")", "\x12g"},
      {R"("\ufff")", "\xE0\xBF\xBF"},
      {R"("\ugh")", "gh"},                    // no digit at all produces nothing
      {R"("\u")", ""},
      {R"("\ud83d\ude0")", ""},              // second escape of three digits is no low surrogate
      {R"("\ud83d\u")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonPtr root = parse(c.text);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->type, rig::JsonString);
    EXPECT_EQ(std::string(root->valueString), c.decoded);
  }
}

TEST(RigJson, ShortUnicodeEscapeDoesNotSwallowTheClosingQuote) {
  JsonPtr root = parse(R"(["\u", 1, "\u7", "b"])");
  ASSERT_NE(root, nullptr);
  std::vector<Json*> items = children(root.get());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_STREQ(items[0]->valueString, "");
  EXPECT_EQ(items[1]->valueInt, 1);
  EXPECT_STREQ(items[2]->valueString, "\x07");
  EXPECT_STREQ(items[3]->valueString, "b");
}

TEST(RigJson, ItemLookupIgnoresCaseAndTakesTheFirstMatch) {
  JsonPtr root = parse(
      "{\"scaleX\": 2, \"name\": \"first\", \"NAME\": \"second\", \"n\": 5, \"t\": true, "
      "\"s\": \"text\"}");
  ASSERT_NE(root, nullptr);
  Json* object = root.get();

  Json* scale = Json::getItem(object, "SCALEX");
  ASSERT_NE(scale, nullptr);
  EXPECT_STREQ(scale->name, "scaleX");
  EXPECT_STREQ(Json::getString(object, "Name", "default"), "first");
  EXPECT_EQ(Json::getItem(object, "scale"), nullptr);
  EXPECT_EQ(Json::getItem(object, nullptr), nullptr);

  // A member that is not a string gives none, not the default.
  EXPECT_EQ(Json::getString(object, "n", "default"), nullptr);
  EXPECT_STREQ(Json::getString(object, "missing", "default"), "default");
  EXPECT_EQ(Json::getInt(object, "t", 7), 1);
  EXPECT_EQ(Json::getInt(object, "s", 7), 0);
  EXPECT_EQ(Json::getInt(object, "missing", 7), 7);
  EXPECT_FLOAT_EQ(Json::getFloat(object, "n", 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(Json::getFloat(object, "missing", 1.5f), 1.5f);

  // Array elements have no name, so only an absent name finds them.
  JsonPtr array = parse("[3, 4]");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(Json::getItem(array.get(), nullptr), array->child);
  EXPECT_EQ(Json::getItem(array.get(), "x"), nullptr);
}

TEST(RigJson, EveryTruncationOfADocumentFailsInsideTheText) {
  const std::string document =
      "{\"skeleton\": {\"hash\": \"a\\u00e9\\ud83d\\ude00\", \"width\": 1.5e2},\n"
      " \"bones\": [{\"name\": \"root\", \"x\": -3.25, \"flipX\": true},\n"
      "            {\"name\": \"hip\\\"s\", \"parent\": \"root\", \"rotation\": 90}],\n"
      " \"slots\": [{\"attachment\": null, \"additive\": false}]}";
  ASSERT_NE(parse(document), nullptr);
  for (size_t length = 0; length < document.size(); ++length) {
    SCOPED_TRACE(length);
    std::string prefix = document.substr(0, length);
    EXPECT_EQ(parse(prefix), nullptr);
    long offset = errorOffset(prefix);
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset, static_cast<long>(length));
  }
}

TEST(RigJson, HostileNestingFailsWithoutExhaustingTheStack) {
  std::string deep(200000, '[');
  EXPECT_EQ(parse(deep), nullptr);
  EXPECT_GE(errorOffset(deep), 0);

  std::string nested = std::string(500, '[') + std::string(500, ']');
  JsonPtr root = parse(nested);
  ASSERT_NE(root, nullptr);
  int depth = 0;
  for (const Json* node = root.get(); node; node = node->child) ++depth;
  EXPECT_EQ(depth, 500);
}

}  // namespace rig_json_test
