/*
 * Exercises the particle-script translator's static value readers, its property checks, and how
 * the translate manager picks a translator for an object node. Syntax trees are built by hand:
 * property() makes a property node whose atom children hold given texts, and object nodes are
 * linked to a parent through their constructor. Readers take one atom, or an iterator range over a
 * property's values, plus an out-parameter, and return whether the read succeeded. Checks take a
 * property node and a validation kind. The manager is reached through its getInstance singleton.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/script/PSScriptTranslator.h"
#include "particle3d/script/PSTranslateManager.h"

namespace kite {
namespace ps_script_translator_test {

using T = PSScriptTranslator;

// A property whose values are atoms with the given texts.
std::unique_ptr<PSPropertyAbstractNode> property(const std::vector<std::string>& texts) {
  auto node = std::make_unique<PSPropertyAbstractNode>("p.pu", 1, nullptr);
  node->name = "value";
  for (const std::string& text : texts) {
    // Each atom names the property as its parent and is appended in text order, so values.front()
    // holds the first text.
    auto* atom = new PSAtomAbstractNode("p.pu", 1, node.get());
    atom->value = text;
    node->values.push_back(atom);
  }
  return node;
}

// A read parses a leading number and ignores trailing text. "12abc" gives 12, and "1e3" gives 1000
// as a float but 1 as an int, since the integer read stops at 'e'. "-1" read as unsigned wraps to
// 4294967295, and any failed read leaves the output at its starting value.
TEST(PSScriptTranslatorTest, SingleValueReaders) {
  const struct {
    const char* text;
    bool floatRead;
    float floatValue;
    bool intRead;
    int intValue;
    bool uintRead;
    unsigned int uintValue;
  } cases[] = {
      {"12abc", true, 12.0f, true, 12, true, 12u},
      {"  3.75", true, 3.75f, true, 3, true, 3u},
      {"1e3", true, 1000.0f, true, 1, true, 1u},
      {"-1", true, -1.0f, true, -1, true, 4294967295u},
      {"abc", false, 0.5f, false, 7, false, 7u},
      {"", false, 0.5f, false, 7, false, 7u},
  };
  for (const auto& c : cases) {
    const auto node = property({c.text});
    const PSAbstractNode* atom = node->values.front();
    // The starting values differ from every parsed result, so a failed read that wrote anything
    // would show.
    float f = 0.5f;
    int i = 7;
    unsigned int u = 7;
    EXPECT_EQ(T::getFloat(atom, &f), c.floatRead) << c.text;
    EXPECT_EQ(f, c.floatValue) << c.text;
    EXPECT_EQ(T::getInt(atom, &i), c.intRead) << c.text;
    EXPECT_EQ(i, c.intValue) << c.text;
    EXPECT_EQ(T::getUInt(atom, &u), c.uintRead) << c.text;
    EXPECT_EQ(u, c.uintValue) << c.text;
  }

  // Only the exact lowercase "true" reads as true. "True", "1" and the empty text read as false,
  // yet the call still reports success. getString copies any text, the empty one included.
  for (const char* text : {"true", "True", "false", "1", ""}) {
    const auto node = property({text});
    bool value = true;
    EXPECT_TRUE(T::getBoolean(node->values.front(), &value)) << text;
    EXPECT_EQ(value, std::string(text) == "true") << text;
    std::string copy;
    EXPECT_TRUE(T::getString(node->values.front(), &copy));
    EXPECT_EQ(copy, text);
  }

  // Only atoms are read; the result stays as it was.
  const auto notAnAtom = property({"1"});
  float f = 0.5f;
  bool b = true;
  std::string s = "kept";
  // The property node itself, not its atom, is passed, so each reader refuses it.
  EXPECT_FALSE(T::getFloat(notAnAtom.get(), &f));
  EXPECT_FALSE(T::getBoolean(notAnAtom.get(), &b));
  EXPECT_FALSE(T::getString(notAnAtom.get(), &s));
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(s, "kept");
}

// Values fill components in order until maxEntries are read. Three values with a maximum of 4 fail
// after storing x, y and z, and "x" in second place fails with only x stored. Five values with a
// maximum of 4 succeed after reading four. With a maximum of 5 the fifth value is read but not
// stored, so a bad fifth value still fails. A maximum of 0 succeeds without reading anything, and
// a negative one fails.
TEST(PSScriptTranslatorTest, VectorReaders) {
  const struct {
    std::vector<std::string> texts;
    int maxEntries;
    bool read;
    Vec4 expected;  // components in the order the values fill them
  } cases[] = {
      {{"1", "2", "3", "4"}, 4, true, {1, 2, 3, 4}},
      {{"1", "2", "3"}, 4, false, {1, 2, 3, 9}},
      {{"1", "x", "3", "4"}, 4, false, {1, 9, 9, 9}},
      {{"1", "2", "3", "4", "5"}, 4, true, {1, 2, 3, 4}},
      {{"1", "2", "3", "4", "x"}, 5, false, {1, 2, 3, 4}},
      {{"1", "2", "3", "4", "5"}, 5, true, {1, 2, 3, 4}},
      {{"1", "2"}, 2, true, {1, 2, 9, 9}},
      {{}, 4, false, {9, 9, 9, 9}},
      {{}, 0, true, {9, 9, 9, 9}},
      {{"1"}, 0, true, {9, 9, 9, 9}},
      {{"1"}, -1, false, {9, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    const auto node = property(c.texts);
    // Every component starts at 9 so untouched ones are visible.
    Vec4 v(9, 9, 9, 9);
    EXPECT_EQ(T::getVector4(node->values.begin(), node->values.end(), &v, c.maxEntries), c.read)
        << c.texts.size() << " values, max " << c.maxEntries;
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.z, c.expected.z);
    EXPECT_EQ(v.w, c.expected.w);
  }

  // Fewer components than values: the rest are read, not stored; a read
  // of exactly the maximum succeeds even below the component count.
  const auto three = property({"1", "2", "3"});
  Vec2 v2(9, 9);
  // A maximum of 3 on a Vec2 reads the third value but has nowhere to put it.
  EXPECT_TRUE(T::getVector2(three->values.begin(), three->values.end(), &v2, 3));
  EXPECT_EQ(v2.x, 1.0f);
  EXPECT_EQ(v2.y, 2.0f);
  Vec2 one(9, 9);
  // A maximum of 1 succeeds with only x written.
  EXPECT_TRUE(T::getVector2(three->values.begin(), three->values.end(), &one, 1));
  EXPECT_EQ(one.x, 1.0f);
  EXPECT_EQ(one.y, 9.0f);
  Vec3 v3;
  EXPECT_TRUE(T::getVector3(three->values.begin(), three->values.end(), &v3, 3));
  EXPECT_EQ(v3.z, 3.0f);

  // A quaternion is written w first: 1 0 0 0 is the identity.
  const auto identity = property({"1", "0", "0", "0"});
  Quaternion q(5, 5, 5, 5);
  // The values fill w before x, y and z, so 1 0 0 0 yields the identity.
  EXPECT_TRUE(T::getQuaternion(identity->values.begin(), identity->values.end(), &q, 4));
  EXPECT_TRUE(q.isIdentity());
}

// Scalar kinds need exactly one value that its reader accepts. VAL_BOOL therefore takes any word,
// and VAL_UINT takes "-1" through wrap-around. Vector kinds fail with too few values, and
// VAL_VECTOR3 also fails with four. Colours accept three or four values without parsing them, and
// an unknown kind such as 42 passes with two values.
TEST(PSScriptTranslatorTest, PropertyChecks) {
  using V = std::vector<std::string>;
  const struct {
    V texts;
    PSValidationType type;
    bool passes;
  } cases[] = {
      {{"1.5"}, VAL_REAL, true},       {{"x"}, VAL_REAL, false},      {{"1", "2"}, VAL_REAL, false},
      {{"word"}, VAL_BOOL, true},      {{"a", "b"}, VAL_BOOL, false}, {{"-1"}, VAL_UINT, true},
      {{"u"}, VAL_UINT, false},        {{"-4"}, VAL_INT, true},       {{"i"}, VAL_INT, false},
      {{"any"}, VAL_STRING, true},     {{"a", "b"}, VAL_STRING, false},
      {{"1", "2"}, VAL_VECTOR2, true}, {{"1", "y"}, VAL_VECTOR2, false},
      {{"1", "2"}, VAL_VECTOR3, false}, {{"1", "2", "3"}, VAL_VECTOR3, true},
      {{"1", "2", "3", "4"}, VAL_VECTOR3, false}, {{"1", "2", "3", "4"}, VAL_VECTOR4, true},
      {{"1", "2", "3"}, VAL_VECTOR4, false},
      // Colours are only counted; the texts are not examined.
      {{"r", "g", "b"}, VAL_COLOURVALUE, true}, {{"1", "2", "3", "4"}, VAL_COLOURVALUE, true},
      {{"1", "2"}, VAL_COLOURVALUE, false}, {{"1", "2", "3", "4", "5"}, VAL_COLOURVALUE, false},
      {{"1", "0", "0", "0"}, VAL_QUATERNION, true}, {{"1", "0", "0"}, VAL_QUATERNION, false},
      {{"a", "b"}, static_cast<PSValidationType>(42), true},
  };
  // The first argument is null in every call here.
  T translator;
  for (const auto& c : cases) {
    const auto node = property(c.texts);
    EXPECT_EQ(translator.passValidateProperty(nullptr, node.get(), "value", c.type), c.passes)
        << "kind " << c.type << ", " << c.texts.size() << " values";
  }
  // No values fails every kind.
  const auto empty = property({});
  // The range includes the value just past VAL_QUATERNION, and kind 42 with values passes, so an
  // empty property fails before its kind matters.
  for (int type = VAL_REAL; type <= VAL_QUATERNION + 1; ++type)
    EXPECT_FALSE(translator.passValidateProperty(nullptr, empty.get(), "value", static_cast<PSValidationType>(type)));

  // Three colour values pass the check, but the four-value reader refuses
  // them: callers must read, not only check.
  const auto colour = property({"1", "0.5", "0"});
  Vec4 rgba;
  EXPECT_TRUE(translator.passValidateProperty(nullptr, colour.get(), "colour", VAL_COLOURVALUE));
  // Three colour values pass the check but not a read with a maximum of 4.
  EXPECT_FALSE(T::getVector4(colour->values.begin(), colour->values.end(), &rgba, 4));

  EXPECT_TRUE(translator.passValidatePropertyHasValues(nullptr, colour.get(), "colour"));
  EXPECT_FALSE(translator.passValidatePropertyHasValues(nullptr, empty.get(), "colour"));
  // A count check is exact, and the range check is inclusive at both ends: 3 lies in [3, 4] but
  // not in [4, 5] or [1, 2].
  EXPECT_TRUE(translator.passValidatePropertyNumberOfValues(nullptr, colour.get(), "colour", 3));
  EXPECT_FALSE(translator.passValidatePropertyNumberOfValues(nullptr, colour.get(), "colour", 2));
  EXPECT_TRUE(translator.passValidatePropertyNumberOfValuesRange(nullptr, colour.get(), "colour", 3, 4));
  EXPECT_FALSE(translator.passValidatePropertyNumberOfValuesRange(nullptr, colour.get(), "colour", 4, 5));
  EXPECT_FALSE(translator.passValidatePropertyNumberOfValuesRange(nullptr, colour.get(), "colour", 1, 2));
}

// The translator the manager picks, by its class, or "none".
std::string translatorFor(PSAbstractNode* node) {
  // typeid of the dereferenced pointer yields the translator's dynamic class. A class missing from
  // this map yields "unknown", which differs from "none".
  static const std::map<std::type_index, std::string> names = {
      {typeid(PSParticleSystem3DTranslator), "system"}, {typeid(PSTechniqueTranslator), "technique"},
      {typeid(PSRendererTranslator), "renderer"},       {typeid(PSEmitterTranslator), "emitter"},
      {typeid(PSAffectorTranslator), "affector"},       {typeid(PSMaterialTranslator), "material"},
      {typeid(PSEventHandlerTranslator), "handler"},    {typeid(PSObserverTranslator), "observer"},
      {typeid(PSBehaviourTranslator), "behaviour"},
  };
  // A null result means no translator fits the node.
  PSScriptTranslator* translator = PSTranslateManager::getInstance()->getTranslator(node);
  if (translator == nullptr) return "none";
  const auto found = names.find(typeid(*translator));
  return found != names.end() ? found->second : "unknown";
}

// system and material objects need no parent, and a system object is accepted even under a
// technique. A technique needs a system or alias parent. Renderer, emitter, affector, behaviour
// and observer objects need a technique or alias parent, and a handler needs an observer or alias
// parent. Class names match case-sensitively, and an emitter subtype name such as "dyn_random"
// gets nothing.
TEST(PSScriptTranslatorTest, ManagerPicksTranslatorByClassAndParentClass) {
  const struct {
    const char* cls;
    const char* parent;  // empty: no parent
    const char* translator;
  } cases[] = {
      {"system", "", "system"},
      {"system", "technique", "system"},
      {"material", "", "material"},
      {"technique", "system", "technique"},
      {"technique", "alias", "technique"},
      {"technique", "", "none"},
      {"technique", "technique", "none"},
      {"renderer", "technique", "renderer"},
      {"renderer", "alias", "renderer"},
      {"emitter", "technique", "emitter"},
      {"emitter", "alias", "emitter"},
      {"emitter", "system", "none"},
      {"affector", "technique", "affector"},
      {"affector", "alias", "affector"},
      {"behaviour", "technique", "behaviour"},
      {"behaviour", "alias", "behaviour"},
      {"observer", "technique", "observer"},
      {"observer", "alias", "observer"},
      {"observer", "observer", "none"},
      {"handler", "observer", "handler"},
      {"handler", "alias", "handler"},
      {"handler", "technique", "none"},
      {"Emitter", "technique", "none"},
      {"dyn_random", "emitter", "none"},
  };
  for (const auto& c : cases) {
    PSObjectAbstractNode parent("p.pu", 1, nullptr);
    parent.cls = c.parent;
    // An empty parent text leaves the node parentless. Both nodes are rebuilt on each pass, so no
    // case sees an earlier one's tree.
    PSObjectAbstractNode node("p.pu", 2, *c.parent ? &parent : nullptr);
    node.cls = c.cls;
    EXPECT_EQ(translatorFor(&node), c.translator) << c.cls << " in " << c.parent;
  }

  // Only objects have translators, and only an object parent counts.
  PSPropertyAbstractNode notAnObject("p.pu", 1, nullptr);
  // A property named "system" still gets nothing, since only object nodes are matched.
  notAnObject.name = "system";
  EXPECT_EQ(translatorFor(&notAnObject), "none");
  PSPropertyAbstractNode technique("p.pu", 1, nullptr);
  technique.name = "technique";
  // An emitter whose parent is a property named "technique" gets nothing, because the parent must
  // itself be an object.
  PSObjectAbstractNode emitter("p.pu", 2, &technique);
  emitter.cls = "emitter";
  EXPECT_EQ(translatorFor(&emitter), "none");

  PSObjectAbstractNode system("p.pu", 1, nullptr);
  system.cls = "system";
  PSObjectAbstractNode material("p.pu", 1, nullptr);
  material.cls = "material";
  // Of these two translators, only the one picked for a system object reports isSystemTranslator.
  EXPECT_TRUE(PSTranslateManager::getInstance()->getTranslator(&system)->isSystemTranslator());
  EXPECT_FALSE(PSTranslateManager::getInstance()->getTranslator(&material)->isSystemTranslator());
}

}  // namespace ps_script_translator_test
}  // namespace kite
