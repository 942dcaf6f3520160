#pragma once
// Base of every script translator: readers that turn atoms into numbers,
// booleans, strings, vectors and quaternions, checks that a property has the
// right number and kind of values, two silent report hooks, and
// `processNode`, which hands a child object to the translator the translate
// manager picks for it.
//
// Translators never print: a value that fails a reader or a check makes the
// caller skip the property, and unknown properties or unexpected children go
// to hooks that do nothing.
#include <cstdint>
#include <string_view>

#include "particle3d/script/PSAbstractNode.h"

namespace kite {

class PSScriptCompiler;
class Vec2;
class Vec3;
class Vec4;
class Quaternion;

// What `passValidateProperty` asks of a property's values.
enum PSValidationType : int {
  VAL_REAL = 0,          // one value that reads as a float
  VAL_BOOL = 1,          // one atom, any text
  VAL_UINT = 2,          // one value that reads as an unsigned integer
  VAL_INT = 3,           // one value that reads as an integer
  VAL_STRING = 4,        // one value of any kind
  VAL_VECTOR2 = 5,       // two floats
  VAL_VECTOR3 = 6,       // three floats
  VAL_VECTOR4 = 7,       // four floats
  VAL_COLOURVALUE = 8,   // three or four values, not examined
  VAL_QUATERNION = 9,    // four floats
};

class PSScriptTranslator {
 public:
  // Values a load draws for each emitter, observer, event handler and
  // behaviour a script makes: each keeps about two kilobytes, measured.
  static constexpr uint64_t kValuesPerObject = 16;

  virtual ~PSScriptTranslator() = default;

  // Translates one object node; the base does nothing.
  virtual void translate(PSScriptCompiler* compiler, PSAbstractNode* node);
  // True when the property was recognised and handled.
  virtual bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node);
  // True when the child object was handled.
  virtual bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node);
  virtual bool isSystemTranslator() const { return false; }

  // Single-value readers: false, with the result untouched, when the node
  // is not an atom or (numbers) its text does not start with a number. The
  // numbers are C "%f", "%d" and "%u" conversions: leading blanks skipped,
  // whatever follows the number ignored.
  static bool getFloat(const PSAbstractNode* node, float* result);
  static bool getInt(const PSAbstractNode* node, int* result);
  static bool getUInt(const PSAbstractNode* node, unsigned int* result);
  // Whether the text is exactly "true"; succeeds for every atom.
  static bool getBoolean(const PSAbstractNode* node, bool* result);
  static bool getString(const PSAbstractNode* node, std::string* result);

  // Read floats from [first, end), at most `maxEntries`, into x, y, z, w
  // (w, x, y, z for a quaternion: the first value is w). A value that is no
  // float ends the call with false, the components before it written. True
  // when every component was read or exactly `maxEntries` values were; an
  // empty range or a maximum below 1 gives whether the maximum is 0.
  static bool getVector2(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                         Vec2* result, int maxEntries = 2);
  static bool getVector3(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                         Vec3* result, int maxEntries = 3);
  static bool getVector4(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                         Vec4* result, int maxEntries = 4);
  static bool getQuaternion(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                            Quaternion* result, int maxEntries = 4);

  // Property checks; the keyword names the property for the reader of the
  // call and is not used. No values fails every kind of
  // `passValidateProperty`; an unknown kind asks for at least one value.
  bool passValidateProperty(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                            std::string_view keyword, PSValidationType validationType) const;
  bool passValidatePropertyHasValues(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                     std::string_view keyword) const;
  bool passValidatePropertyNumberOfValues(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                          std::string_view keyword, unsigned int maximum) const;
  bool passValidatePropertyNumberOfValuesRange(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                               std::string_view keyword, unsigned int minimum,
                                               unsigned int maximum) const;

  // A property's value of one kind, checked with `passValidateProperty` and
  // read with the matching reader; false, `result` untouched, when either
  // fails.
  bool readReal(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property, float* result) const;
  bool readBool(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property, bool* result) const;
  bool readUInt(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property, unsigned int* result) const;
  bool readString(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property, std::string* result) const;
  bool readVector3(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property, Vec3* result) const;

  // Silent on purpose: an unexpected child or unknown property is skipped.
  void errorUnexpectedToken(PSScriptCompiler* compiler, PSAbstractNode* node) const;
  void errorUnexpectedProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property) const;

  // Translates a concrete (non-abstract) object with the translator the
  // translate manager picks for it; anything else is ignored.
  void processNode(PSScriptCompiler* compiler, PSAbstractNode* node);
};

}  // namespace kite
