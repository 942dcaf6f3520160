/*
 * Fills a placement handler from one property: the emitter name, the particle count, or one of the
 * inherit flags looked up in a table of keyword and setter pairs. A property meant for another
 * handler type, an unknown name or a value that does not read returns false and changes nothing.
 */
#include "particle3d/script/PSDoPlacementParticleEventHandlerTranslator.h"

#include "particle3d/script/PSDoPlacementParticleEventHandler.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_do_placement_translator {

using Handler = PSDoPlacementParticleEventHandler;

struct InheritKeyword {
  PSScriptKeyword keyword;
  void (Handler::*setter)(bool);
};

// Adding an inherit flag needs only a row here and its setter; the loop below picks it up.
constexpr InheritKeyword kInheritKeywords[] = {
    {PSK_INHERIT_POSITION, &Handler::setInheritPosition},
    {PSK_INHERIT_DIRECTION, &Handler::setInheritDirection},
    {PSK_INHERIT_ORIENTATION, &Handler::setInheritOrientation},
    {PSK_INHERIT_TIME_TO_LIVE, &Handler::setInheritTimeToLive},
    {PSK_INHERIT_MASS, &Handler::setInheritMass},
    {PSK_INHERIT_TEXTURE_COORD, &Handler::setInheritTextureCoordinate},
    {PSK_INHERIT_COLOUR, &Handler::setInheritColour},
    {PSK_INHERIT_WIDTH, &Handler::setInheritParticleWidth},
    {PSK_INHERIT_HEIGHT, &Handler::setInheritParticleHeight},
    {PSK_INHERIT_DEPTH, &Handler::setInheritParticleDepth},
};

}  // namespace ps_do_placement_translator

bool PSDoPlacementParticleEventHandlerTranslator::translateChildProperty(PSScriptCompiler* compiler,
                                                                         PSAbstractNode* node) {
  using namespace ps_do_placement_translator;
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* handler = dynamic_cast<Handler*>(node->parent->context);
  if (handler == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_FORCE_EMITTER]) {
    std::string name;
    if (!readString(compiler, property, &name)) return false;
    handler->setForceEmitterName(name);
    return true;
  }
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_NUMBER_OF_PARTICLES]) {
    unsigned int count = 0;
    // On a failed read the count set before stays, one by default.
    if (!readUInt(compiler, property, &count)) return false;
    handler->setNumberOfParticles(count);
    return true;
  }
  // Keywords are compared in table order, and the first match ends the search whether or not its
  // value reads.
  for (const InheritKeyword& entry : kInheritKeywords) {
    if (property->name != PS_SCRIPT_KEYWORDS[entry.keyword]) continue;
    bool inherit = false;
    if (!readBool(compiler, property, &inherit)) return false;
    (handler->*entry.setter)(inherit);
    return true;
  }
  return false;
}

}  // namespace kite
