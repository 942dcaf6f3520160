/*
 * Sets the scale handler's fraction or type from a property whose parent's context is such a
 * handler. Other nodes and property names return false.
 */
#include "particle3d/script/PSDoScaleEventHandlerTranslator.h"

#include "particle3d/script/PSDoScaleEventHandler.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSDoScaleEventHandlerTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* handler = dynamic_cast<PSDoScaleEventHandler*>(node->parent->context);
  if (handler == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_SCALE_FRACTION]) {
    float fraction = 0.0f;
    // A value that does not read as a real leaves the fraction unchanged.
    if (!readReal(compiler, property, &fraction)) return false;
    handler->setScaleFraction(fraction);
    return true;
  }
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_SCALE_TYPE]) {
    std::string word;
    if (!readString(compiler, property, &word)) return false;
    // Each type accepts either of two keyword spellings. Any other word returns false and keeps
    // the type already set, time to live by default.
    if (word == PS_SCRIPT_KEYWORDS[PSK_TIME_TO_LIVE] || word == PS_SCRIPT_KEYWORDS[PSK_ST_TIME_TO_LIVE]) {
      handler->setScaleType(PSDoScaleEventHandler::ST_TIME_TO_LIVE);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_VELOCITY] || word == PS_SCRIPT_KEYWORDS[PSK_ST_VELOCITY]) {
      handler->setScaleType(PSDoScaleEventHandler::ST_VELOCITY);
    } else {
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace kite
