/*
 * Checks the dictionary helper's keyed and indexed getters against one parsed JSON document that
 * holds every value kind. Before each test the fixture parses the document and fetches the helper
 * singleton. Each test reads through the helper and compares the answers, mostly from tables of
 * rows looped under SCOPED_TRACE so that a failure names its key. The defaults passed in are
 * chosen so that a returned default can be told apart from a value that was read.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "editor-support/DictionaryHelper.h"

namespace dictionary_helper_test {

// Each member holds one value kind; "one" holds 1 and "text" holds the string "true", so the
// boolean getter can be seen not to convert them.
const char* const kDocument = R"({
  "int": 7, "negative": -3, "fraction": 2.75, "negativeFraction": -2.75, "huge": 1e20,
  "null": null, "true": true, "false": false, "one": 1, "text": "true", "empty": "",
  "array": [1.5, "two", null, {"k": 4}], "emptyArray": [], "object": {"k": 1}
})";

class DictionaryHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document.Parse(kDocument);
    // An ASSERT in SetUp ends the test at once, so no getter runs on a document that failed to
    // parse.
    ASSERT_FALSE(document.HasParseError());
    helper = editor::DictionaryHelper::getInstance();
    ASSERT_NE(helper, nullptr);
  }

  rapidjson::Document document;
  editor::DictionaryHelper* helper = nullptr;
};

TEST_F(DictionaryHelperTest, KeyedGettersByValueKind) {
  struct Row {
    const char* key;
    int asInt;
    float asFloat;
    bool asBool;
    const char* asString;  // null: the default (-1 for counts)
    int count;
  };
  // Defaults: int -1, float -1, bool true (shows where the default is
  // answered), string null, count -1.
  const Row rows[] = {
      {"absent", -1, -1.0f, true, nullptr, -1},
      {"null", -1, -1.0f, true, nullptr, -1},
      {"int", 7, 7.0f, false, nullptr, -1},
      {"negative", -3, -3.0f, false, nullptr, -1},
      {"fraction", 2, 2.75f, false, nullptr, -1},
      {"negativeFraction", -2, -2.75f, false, nullptr, -1},
      {"huge", 2147483647, 1e20f, false, nullptr, -1},
      {"true", -1, -1.0f, true, nullptr, -1},
      {"false", -1, -1.0f, false, nullptr, -1},
      {"one", 1, 1.0f, false, nullptr, -1},
      {"text", -1, -1.0f, false, "true", -1},
      {"empty", -1, -1.0f, false, "", -1},
      {"array", -1, -1.0f, false, nullptr, 4},
      {"emptyArray", -1, -1.0f, false, nullptr, 0},
      {"object", -1, -1.0f, false, nullptr, -1},
  };
  // Expected rows traced: "fraction" 2.75 gives int 2 and "negativeFraction" gives -2, truncated
  // toward zero; "huge" 1e20 gives int 2147483647, the largest int, while its float stays 1e20f;
  // counts come only from arrays, so "object" answers the default -1.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(helper->getIntValueJson(document, row.key, -1), row.asInt);
    EXPECT_EQ(helper->getFloatValueJson(document, row.key, -1.0f), row.asFloat);
    // Only the absent and null keys answer the default true; every other non-boolean member, the
    // number 1 and the string "true" included, answers false.
    EXPECT_EQ(helper->getBooleanValueJson(document, row.key, true), row.asBool);
    const char* text = helper->getStringValueJson(document, row.key, nullptr);
    // A null row means the default came back; the "empty" row instead expects a real empty string.
    if (row.asString == nullptr) {
      EXPECT_EQ(text, nullptr);
    } else {
      EXPECT_STREQ(text, row.asString);
    }
    EXPECT_EQ(helper->getArrayCountJson(document, row.key, -1), row.count);
  }
}

TEST_F(DictionaryHelperTest, RootsThatAreNotObjectsGiveDefaults) {
  // A default-constructed rapidjson value is null, so this root and the array root cover two
  // non-object shapes.
  const rapidjson::Value null;
  const rapidjson::Value& array = document["array"];
  for (const rapidjson::Value* root : {&null, &array}) {
    EXPECT_EQ(helper->getIntValueJson(*root, "int", 5), 5);
    EXPECT_EQ(helper->getFloatValueJson(*root, "int", 5.0f), 5.0f);
    EXPECT_TRUE(helper->getBooleanValueJson(*root, "true", true));
    EXPECT_STREQ(helper->getStringValueJson(*root, "text", "d"), "d");
    EXPECT_EQ(helper->getArrayCountJson(*root, "array", 5), 5);
    EXPECT_EQ(helper->getFloatValueFromArrayJson(*root, "array", 0, 5.0f), 5.0f);
    // The getter returns a reference, so a miss must still hand back a null value rather than
    // fail.
    EXPECT_TRUE(helper->getSubDictionaryJson(*root, "object").IsNull());
    EXPECT_FALSE(helper->checkObjectExistJson(*root, "int"));
  }
}

TEST_F(DictionaryHelperTest, ArrayGettersByIndex) {
  struct Row {
    const char* key;
    uint32_t index;
    float asFloat;
    const char* asString;
  };
  const Row rows[] = {
      {"array", 0, 1.5f, "d"},   {"array", 1, -1.0f, "two"}, {"array", 2, -1.0f, "d"},
      {"array", 3, -1.0f, "d"},  {"array", 4, -1.0f, "d"},   {"array", uint32_t(-1), -1.0f, "d"},
      {"absent", 0, -1.0f, "d"}, {"object", 0, -1.0f, "d"},  {"text", 0, -1.0f, "d"},
  };
  // Only index 0 (1.5) is a float and only index 1 ("two") is a string; the null element, the
  // object element, index 4 (one past the last of four) and uint32_t(-1), which is 4294967295, all
  // give the defaults, as do members that are not arrays.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.index));
    EXPECT_EQ(helper->getFloatValueFromArrayJson(document, row.key, row.index, -1.0f), row.asFloat);
    EXPECT_STREQ(helper->getStringValueFromArrayJson(document, row.key, row.index, "d"), row.asString);
  }
}

TEST_F(DictionaryHelperTest, SubDictionariesAreTheValuesOrNull) {
  // Comparing addresses shows the helper hands back a reference into the document itself.
  EXPECT_EQ(&helper->getSubDictionaryJson(document, "object"), &document["object"]);
  EXPECT_TRUE(helper->getSubDictionaryJson(document, "absent").IsNull());
  EXPECT_EQ(helper->getSubDictionaryJson(document, "array", 3)["k"].GetInt(), 4);
  EXPECT_EQ(helper->getDictionaryFromArrayJson(document, "array", 3)["k"].GetInt(), 4);
  // The array-only form returns any element, here a number, not only objects.
  EXPECT_EQ(helper->getSubDictionaryJson(document["array"], 0).GetDouble(), 1.5);
  // -1 and 4 fall on both sides of the four valid indexes 0 to 3.
  for (int index : {-1, 4}) {
    EXPECT_TRUE(helper->getSubDictionaryJson(document, "array", index).IsNull()) << index;
    EXPECT_TRUE(helper->getSubDictionaryJson(document["array"], index).IsNull()) << index;
  }
  EXPECT_TRUE(helper->getDictionaryFromArrayJson(document, "array", 4).IsNull());
  // Indexing an object, by key or directly, gives null rather than a member.
  EXPECT_TRUE(helper->getSubDictionaryJson(document, "object", 0).IsNull());
  EXPECT_TRUE(helper->getSubDictionaryJson(document["object"], 0).IsNull());
}

TEST_F(DictionaryHelperTest, ExistenceChecks) {
  EXPECT_TRUE(helper->checkObjectExistJson(document["int"]));
  // The single-value form treats a value holding null as absent, unlike the keyed form below.
  EXPECT_FALSE(helper->checkObjectExistJson(document["null"]));
  // A member holding null is present.
  EXPECT_TRUE(helper->checkObjectExistJson(document, "null"));
  EXPECT_FALSE(helper->checkObjectExistJson(document, "absent"));
  const rapidjson::Value& array = document["array"];
  EXPECT_TRUE(helper->checkObjectExistJson(array, 0));
  EXPECT_TRUE(helper->checkObjectExistJson(array, 3));
  EXPECT_FALSE(helper->checkObjectExistJson(array, 4));
  EXPECT_FALSE(helper->checkObjectExistJson(array, -1));
  // An index into an object root is never present.
  EXPECT_FALSE(helper->checkObjectExistJson(document, 0));
}

}  // namespace dictionary_helper_test
