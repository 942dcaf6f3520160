/*
 * Maps texture animator script properties onto the PSTextureAnimator that the enclosing object
 * holds as its context. Each setting accepts one or two keywords. An unknown name, an unknown
 * animation type or an unreadable value returns false and leaves that setting unchanged.
 */
#include "particle3d/script/PSTextureAnimatorTranslator.h"

#include <string>

#include "particle3d/script/PSScriptKeywords.h"
#include "particle3d/script/PSTextureAnimator.h"

namespace kite {

bool PSTextureAnimatorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* animator = dynamic_cast<PSTextureAnimator*>(node->parent->context);
  if (animator == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  float real = 0.0f;
  unsigned int index = 0;
  bool flag = false;
  std::string word;
  if (is(PSK_TIME_STEP) || is(PSK_TIME_STEP_ANIMATION)) {
    if (!readReal(compiler, property, &real)) return false;
    // Setting any time step, even 0, switches the animator to its shared clock.
    animator->setAnimationTimeStep(real);
  } else if (is(PSK_TEXTURE_COORDS_START) || is(PSK_START_TEXTURE_COORDS_RANGE)) {
    if (!readUInt(compiler, property, &index)) return false;
    // The index is cut to 16 bits: 65536 becomes 0 and 70000 becomes 4464.
    animator->setTextureCoordsStart(static_cast<uint16_t>(index));
  } else if (is(PSK_TEXTURE_COORDS_END) || is(PSK_END_TEXTURE_COORDS_RANGE)) {
    if (!readUInt(compiler, property, &index)) return false;
    animator->setTextureCoordsEnd(static_cast<uint16_t>(index));
  } else if (is(PSK_TEXTURE_ANIMATION_TYPE)) {
    // The type word is matched exactly against the loop, up-down and random keywords. Any other
    // word is rejected.
    if (!readString(compiler, property, &word)) return false;
    if (word == PS_SCRIPT_KEYWORDS[PSK_LOOP]) {
      animator->setTextureAnimationType(PSTextureAnimator::TAT_LOOP);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_UP_DOWN]) {
      animator->setTextureAnimationType(PSTextureAnimator::TAT_UP_DOWN);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_RANDOM]) {
      animator->setTextureAnimationType(PSTextureAnimator::TAT_RANDOM);
    } else {
      return false;
    }
  } else if (is(PSK_TEXTURE_START_RANDOM)) {
    if (!readBool(compiler, property, &flag)) return false;
    animator->setStartRandom(flag);
  } else {
    return false;
  }
  return true;
}

}  // namespace kite
