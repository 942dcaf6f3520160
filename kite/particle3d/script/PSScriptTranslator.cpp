/*
 * Base class for translators of script nodes, with shared readers that turn atom nodes into
 * numbers, flags, strings and vectors. The get functions read raw nodes, and the passValidate
 * functions check a property's value count and types. The read functions combine the two: they
 * validate first, so values.front() is reached only on a non-empty list. processNode hands a
 * non-abstract object to the translator that the manager picks for it.
 */
#include "particle3d/script/PSScriptTranslator.h"

#include <cstdio>

#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/script/PSTranslateManager.h"

namespace kite {

namespace ps_script_translator {

// Only an ATOM node carries a value string; any other kind, or null, yields null, so every reader
// fails on it.
const PSAtomAbstractNode* asAtom(const PSAbstractNode* node) {
  return node != nullptr && node->type == PSAbstractNodeType::ATOM ? static_cast<const PSAtomAbstractNode*>(node)
                                                                    : nullptr;
}

template <typename T>
bool scanAtom(const PSAbstractNode* node, const char* format, T* result) {
  const PSAtomAbstractNode* atom = asAtom(node);
  T value;
  // sscanf must make exactly one conversion. A leading number is enough, so "2.5x" reads as 2.5
  // while "x2.5" fails, and the result is left untouched on failure.
  if (atom == nullptr || sscanf(atom->value.c_str(), format, &value) != 1) return false;
  *result = value;
  return true;
}

// The shared rule of the vector readers; `components` are the result's
// fields in the order the values fill them.
template <size_t N>
bool readFloats(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                float* const (&components)[N], int maxEntries) {
  // An empty range succeeds only when no entries are asked for, and a negative limit always fails.
  if (first == end || maxEntries < 1) return maxEntries == 0;
  int read = 0;
  for (; first != end && read < maxEntries; ++first, ++read) {
    float value;
    if (!PSScriptTranslator::getFloat(*first, &value)) return false;
    // Values past the result's N fields are parsed but not stored, yet each must still be a
    // number.
    if (read < static_cast<int>(N)) *components[read] = value;
  }
  // For a Vec3 with two values and a limit of 3, read ends at 2, which is below both 3 and the
  // limit, so the call fails. With a limit of 2 it succeeds and leaves z as it was. A failure
  // partway leaves the fields read before it already written.
  return read >= static_cast<int>(N) || read == maxEntries;
}

}  // namespace ps_script_translator

void PSScriptTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

// The base class declines every child property and object by returning false.
bool PSScriptTranslator::translateChildProperty(PSScriptCompiler*, PSAbstractNode*) { return false; }

bool PSScriptTranslator::translateChildObject(PSScriptCompiler*, PSAbstractNode*) { return false; }

bool PSScriptTranslator::getFloat(const PSAbstractNode* node, float* result) {
  return ps_script_translator::scanAtom(node, "%f", result);
}

bool PSScriptTranslator::getInt(const PSAbstractNode* node, int* result) {
  return ps_script_translator::scanAtom(node, "%d", result);
}

bool PSScriptTranslator::getUInt(const PSAbstractNode* node, unsigned int* result) {
  return ps_script_translator::scanAtom(node, "%u", result);
}

bool PSScriptTranslator::getBoolean(const PSAbstractNode* node, bool* result) {
  const PSAtomAbstractNode* atom = ps_script_translator::asAtom(node);
  if (atom == nullptr) return false;
  *result = atom->value == "true";
  return true;
}

bool PSScriptTranslator::getString(const PSAbstractNode* node, std::string* result) {
  const PSAtomAbstractNode* atom = ps_script_translator::asAtom(node);
  if (atom == nullptr) return false;
  *result = atom->value;
  return true;
}

bool PSScriptTranslator::getVector2(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                                    Vec2* result, int maxEntries) {
  float* const components[] = {&result->x, &result->y};
  return ps_script_translator::readFloats(first, end, components, maxEntries);
}

bool PSScriptTranslator::getVector3(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                                    Vec3* result, int maxEntries) {
  float* const components[] = {&result->x, &result->y, &result->z};
  return ps_script_translator::readFloats(first, end, components, maxEntries);
}

bool PSScriptTranslator::getVector4(PSAbstractNodeList::const_iterator first, PSAbstractNodeList::const_iterator end,
                                    Vec4* result, int maxEntries) {
  float* const components[] = {&result->x, &result->y, &result->z, &result->w};
  return ps_script_translator::readFloats(first, end, components, maxEntries);
}

bool PSScriptTranslator::getQuaternion(PSAbstractNodeList::const_iterator first,
                                       PSAbstractNodeList::const_iterator end, Quaternion* result, int maxEntries) {
  // Quaternion values fill w first, then x, y and z.
  float* const components[] = {&result->w, &result->x, &result->y, &result->z};
  return ps_script_translator::readFloats(first, end, components, maxEntries);
}

bool PSScriptTranslator::passValidateProperty(PSScriptCompiler*, const PSPropertyAbstractNode* property,
                                              std::string_view, PSValidationType validationType) const {
  const PSAbstractNodeList& values = property->values;
  const size_t count = values.size();
  // A property without values fails every type check.
  if (count == 0) return false;
  const PSAbstractNode* first = values.front();
  switch (validationType) {
    case VAL_REAL: {
      float value;
      return count == 1 && getFloat(first, &value);
    }
    case VAL_BOOL: {
      bool value;
      // Because getBoolean accepts any atom, a single atom with any text passes this check.
      return count == 1 && getBoolean(first, &value);
    }
    case VAL_UINT: {
      unsigned int value;
      return count == 1 && getUInt(first, &value);
    }
    case VAL_INT: {
      int value;
      return count == 1 && getInt(first, &value);
    }
    case VAL_STRING:
      // Any single node passes, atom or not; readString then rejects a non-atom.
      return count == 1;
    case VAL_VECTOR2: {
      Vec2 value;
      return count == 2 && getVector2(values.begin(), values.end(), &value, 2);
    }
    case VAL_VECTOR3: {
      Vec3 value;
      return count == 3 && getVector3(values.begin(), values.end(), &value, 3);
    }
    case VAL_VECTOR4: {
      Vec4 value;
      return count == 4 && getVector4(values.begin(), values.end(), &value, 4);
    }
    case VAL_COLOURVALUE:
      // A colour is checked by count alone, three or four values; the values themselves are not
      // parsed here.
      return count == 3 || count == 4;
    case VAL_QUATERNION: {
      Quaternion value;
      return count == 4 && getQuaternion(values.begin(), values.end(), &value, 4);
    }
  }
  // A validation type not listed above passes.
  return true;
}

bool PSScriptTranslator::passValidatePropertyHasValues(PSScriptCompiler*, const PSPropertyAbstractNode* property,
                                                       std::string_view) const {
  return !property->values.empty();
}

bool PSScriptTranslator::passValidatePropertyNumberOfValues(PSScriptCompiler*, const PSPropertyAbstractNode* property,
                                                            std::string_view, unsigned int maximum) const {
  // Zero values pass, since only the upper bound is checked.
  return property->values.size() <= maximum;
}

bool PSScriptTranslator::passValidatePropertyNumberOfValuesRange(PSScriptCompiler*,
                                                                 const PSPropertyAbstractNode* property,
                                                                 std::string_view, unsigned int minimum,
                                                                 unsigned int maximum) const {
  const size_t count = property->values.size();
  return count >= minimum && count <= maximum;
}

bool PSScriptTranslator::readReal(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                  float* result) const {
  // Validation runs first and requires exactly one value, so front() is never reached on an empty
  // list.
  return passValidateProperty(compiler, property, property->name, VAL_REAL) &&
         getFloat(property->values.front(), result);
}

bool PSScriptTranslator::readBool(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                  bool* result) const {
  return passValidateProperty(compiler, property, property->name, VAL_BOOL) &&
         getBoolean(property->values.front(), result);
}

bool PSScriptTranslator::readUInt(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                  unsigned int* result) const {
  return passValidateProperty(compiler, property, property->name, VAL_UINT) &&
         getUInt(property->values.front(), result);
}

bool PSScriptTranslator::readString(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                    std::string* result) const {
  return passValidateProperty(compiler, property, property->name, VAL_STRING) &&
         getString(property->values.front(), result);
}

bool PSScriptTranslator::readVector3(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                     Vec3* result) const {
  // Validation has already required exactly three float atoms before the vector is read.
  return passValidateProperty(compiler, property, property->name, VAL_VECTOR3) &&
         getVector3(property->values.begin(), property->values.end(), result);
}

// Both error hooks do nothing in the base class.
void PSScriptTranslator::errorUnexpectedToken(PSScriptCompiler*, PSAbstractNode*) const {}

void PSScriptTranslator::errorUnexpectedProperty(PSScriptCompiler*, PSPropertyAbstractNode*) const {}

void PSScriptTranslator::processNode(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  // An object marked abstract is skipped and never translated here.
  if (static_cast<const PSObjectAbstractNode*>(node)->abstract) return;
  // If no translator is registered for the node, nothing happens.
  PSScriptTranslator* translator = PSTranslateManager::getInstance()->getTranslator(node);
  if (translator != nullptr) translator->translate(compiler, node);
}

}  // namespace kite
