/*
 * Builds a technique's renderer from a script object. translate reads the technique's material for
 * the texture, depth and blend settings, and creates the renderer that the object's name selects.
 * It then runs that type's property translator over each child property in order. Finally it sets
 * the renderer on the technique and stores it as the object's context. Keyword lists turn script
 * words into the numbers the renderers take, by their position in the list. The path helpers place
 * textures beside the script's folder and turn mesh names into model paths.
 */
#include "particle3d/script/PSRendererTranslator.h"

#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/script/PSBeamRender.h"
#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSParticle3DBoxRender.h"
#include "particle3d/script/PSParticle3DModelRender.h"
#include "particle3d/script/PSParticle3DQuadRender.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRibbonTrailRender.h"
#include "particle3d/script/PSScriptKeywords.h"
#include "particle3d/script/PSSphereRender.h"

namespace kite {

namespace ps_renderer_translator {

// An exact string comparison against the keyword's script text, so case matters.
bool isKeyword(const std::string& word, PSScriptKeyword keyword) { return word == PS_SCRIPT_KEYWORDS[keyword]; }

// The position of the word in the keyword list, or -1.
template <size_t N>
int indexOfWord(const std::string& word, const PSScriptKeyword (&keywords)[N]) {
  // A linear search in which the first match wins. The returned position is the value passed to
  // the setter, so list order must match the renderer's numbering.
  for (size_t i = 0; i < N; ++i)
    if (isKeyword(word, keywords[i])) return static_cast<int>(i);
  return -1;
}

// Billboard types and origins in the order of their values.
constexpr PSScriptKeyword kBillboardTypes[] = {PSK_POINT,        PSK_ORIENTED_COMMON,      PSK_ORIENTED_SELF,
                                               PSK_ORIENTED_SHAPE, PSK_PERPENDICULAR_COMMON, PSK_PERPENDICULAR_SELF};
// The nine origins run row by row, top to bottom and left to right, so CENTER is 4.
constexpr PSScriptKeyword kBillboardOrigins[] = {PSK_TOP_LEFT,    PSK_TOP_CENTER,    PSK_TOP_RIGHT,
                                                 PSK_CENTER_LEFT, PSK_CENTER,        PSK_CENTER_RIGHT,
                                                 PSK_BOTTOM_LEFT, PSK_BOTTOM_CENTER, PSK_BOTTOM_RIGHT};
// TEXCOORD is 0 and VERTEX is 1.
constexpr PSScriptKeyword kRotationTypes[] = {PSK_TEXCOORD, PSK_VERTEX};
// U is 0 and V is 1.
constexpr PSScriptKeyword kTexCoordDirections[] = {PSK_TCD_U, PSK_TCD_V};

}  // namespace ps_renderer_translator

// Example: for "a/b/fx.pu" the last slash is at 3 and the one before it at 1, giving
// "a/textures/". For "b/fx.pu" there is no earlier slash, so the result is the bare "textures/".
std::string PSRendererTranslator::textureFolderFor(const std::string& scriptPath) {
  const std::string bare = "textures/";
  const size_t lastSlash = scriptPath.rfind('/');
  // A slash only at position 0 counts as no folder. The check also keeps lastSlash - 1 from
  // wrapping around.
  if (lastSlash == std::string::npos || lastSlash == 0) return bare;
  const size_t previousSlash = scriptPath.rfind('/', lastSlash - 1);
  if (previousSlash == std::string::npos) return bare;
  return scriptPath.substr(0, previousSlash + 1) + bare;
}

// Example: "rock.mesh" gives "rock.k3b", and "a.b.mesh" gives "a.b.k3b", because only the text
// after the last dot is replaced.
std::string PSRendererTranslator::modelPathFor(const std::string& meshName) {
  const size_t dot = meshName.rfind('.');
  return (dot == std::string::npos ? std::string() : meshName.substr(0, dot + 1)) + "k3b";
}

bool PSRendererTranslator::readColour(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                      Vec4* colour) const {
  Vec4 value;
  // Validation runs first. The output is written only when both checks pass, so a failed read
  // leaves the caller's colour as it was.
  if (!passValidateProperty(compiler, property, property->name, VAL_COLOURVALUE) ||
      !getVector4(property->values.begin(), property->values.end(), &value))
    return false;
  *colour = value;
  return true;
}

// Unknown names, unreadable values and words outside a list are all dropped without any result.
// Unlike the emitter translators, nothing here returns false.
void PSRendererTranslator::translateBillboard(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                              PSParticle3DQuadRender* render) const {
  using namespace ps_renderer_translator;
  const std::string& name = property->name;
  std::string word;
  Vec3 vector;
  unsigned int count = 0;
  if (isKeyword(name, PSK_BILLBOARD_TYPE)) {
    // A failed read also yields -1, so both kinds of failure skip the setter.
    const int type = readString(compiler, property, &word) ? indexOfWord(word, kBillboardTypes) : -1;
    if (type >= 0) render->setBillboardType(type);
  } else if (isKeyword(name, PSK_BILLBOARD_ORIGIN)) {
    const int origin = readString(compiler, property, &word) ? indexOfWord(word, kBillboardOrigins) : -1;
    if (origin >= 0) render->setBillboardOrigin(origin);
  } else if (isKeyword(name, PSK_BILLBOARD_ROTATION_TYPE)) {
    const int type = readString(compiler, property, &word) ? indexOfWord(word, kRotationTypes) : -1;
    if (type >= 0) render->setBillboardRotationType(type);
  } else if (isKeyword(name, PSK_COMMON_DIRECTION)) {
    if (readVector3(compiler, property, &vector)) render->setCommonDirection(vector);
  } else if (isKeyword(name, PSK_COMMON_UP_VECTOR)) {
    if (readVector3(compiler, property, &vector)) render->setCommonUpVector(vector);
  } else if (isKeyword(name, PSK_TEXTURE_COORDS_ROWS)) {
    if (readUInt(compiler, property, &count)) render->setTextureCoordsRows(static_cast<uint16_t>(count));
  } else if (isKeyword(name, PSK_TEXTURE_COORDS_COLUMNS)) {
    if (readUInt(compiler, property, &count)) render->setTextureCoordsColumns(static_cast<uint16_t>(count));
  }
}

// Several beam settings accept either a generic keyword or a beam-specific one. The first matching
// branch applies.
void PSRendererTranslator::translateBeam(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                         PSBeamRender* render) const {
  using namespace ps_renderer_translator;
  const std::string& name = property->name;
  float real = 0.0f;
  unsigned int count = 0;
  bool flag = false;
  std::string word;
  if (isKeyword(name, PSK_UPDATE_INTERVAL) || isKeyword(name, PSK_BEAM_UPDATE_INTERVAL)) {
    if (readReal(compiler, property, &real)) render->setUpdateInterval(real);
  } else if (isKeyword(name, PSK_BEAM_DEVIATION)) {
    if (readReal(compiler, property, &real)) render->setDeviation(real);
  } else if (isKeyword(name, PSK_NUMBER_OF_SEGMENTS) || isKeyword(name, PSK_BEAM_NUMBER_SEGMENTS)) {
    if (readUInt(compiler, property, &count)) render->setSegmentCount(count);
  } else if (isKeyword(name, PSK_BEAM_JUMP_SEGMENTS)) {
    if (readBool(compiler, property, &flag)) render->setJump(flag);
  } else if (isKeyword(name, PSK_BEAM_TEXCOORD_DIRECTION)) {
    // Any word other than U or V leaves the direction unchanged.
    const int direction = readString(compiler, property, &word) ? indexOfWord(word, kTexCoordDirections) : -1;
    if (direction >= 0) render->setTexCoordDirection(direction);
  } else if (isKeyword(name, PSK_USE_VERTEX_COLOURS) || isKeyword(name, PSK_BEAM_VERTEX_COLOURS)) {
    if (readBool(compiler, property, &flag)) render->setUseVertexColours(flag);
  } else if (isKeyword(name, PSK_MAX_ELEMENTS) || isKeyword(name, PSK_BEAM_MAX_ELEMENTS)) {
    if (readUInt(compiler, property, &count)) render->setMaxElements(count);
  }
}

// Ribbon trails follow the same pattern. Colours are read through readColour, so a colour that
// fails validation is not set.
void PSRendererTranslator::translateRibbonTrail(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                                                PSRibbonTrailRender* render) const {
  using namespace ps_renderer_translator;
  const std::string& name = property->name;
  float real = 0.0f;
  unsigned int count = 0;
  bool flag = false;
  Vec4 colour;
  if (isKeyword(name, PSK_USE_VERTEX_COLOURS) || isKeyword(name, PSK_RIBBONTRAIL_VERTEX_COLOURS)) {
    if (readBool(compiler, property, &flag)) render->setUseVertexColours(flag);
  } else if (isKeyword(name, PSK_MAX_ELEMENTS) || isKeyword(name, PSK_RIBBONTRAIL_MAX_ELEMENTS)) {
    if (readUInt(compiler, property, &count)) render->setMaxElements(count);
  } else if (isKeyword(name, PSK_RIBBONTRAIL_LENGTH)) {
    if (readReal(compiler, property, &real)) render->setTrailLength(real);
  } else if (isKeyword(name, PSK_RIBBONTRAIL_WIDTH)) {
    if (readReal(compiler, property, &real)) render->setTrailWidth(real);
  } else if (isKeyword(name, PSK_RANDOM_INITIAL_COLOUR) || isKeyword(name, PSK_RIBBONTRAIL_RANDOM_INITIAL_COLOUR)) {
    if (readBool(compiler, property, &flag)) render->setRandomInitialColour(flag);
  } else if (isKeyword(name, PSK_INITIAL_COLOUR) || isKeyword(name, PSK_RIBBONTRAIL_INITIAL_COLOUR)) {
    if (readColour(compiler, property, &colour)) render->setInitialColour(colour);
  } else if (isKeyword(name, PSK_COLOUR_CHANGE) || isKeyword(name, PSK_RIBBONTRAIL_COLOUR_CHANGE)) {
    if (readColour(compiler, property, &colour)) render->setColourChange(colour);
  }
}

void PSRendererTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using ps_renderer_translator::isKeyword;
  // Cleared first, so an early return never leaves behind the renderer of an earlier object.
  _renderer = nullptr;
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const std::string& type = object->name;
  // The parent's context must be a scripted particle system. Otherwise the object's context is
  // cleared and nothing is built.
  auto* system = object->parent != nullptr ? dynamic_cast<PSParticleSystem3D*>(object->parent->context) : nullptr;
  if (system == nullptr) {
    object->context = nullptr;
    return;
  }

  // A missing material leaves the texture path empty and skips the material-based settings below.
  PSMaterial* material = PSMaterialCache::getInstance()->getMaterial(system->getMaterialName());
  std::string texturePath;
  // The texture file name is joined to the folder derived from the script file that holds this
  // object.
  if (material != nullptr) texturePath = textureFolderFor(object->file) + material->textureFile;

  // Each child property, in order, for the typed renderer.
  const auto eachProperty = [&object](auto apply) {
    for (PSAbstractNode* child : object->children)
      if (child->type == PSAbstractNodeType::PROPERTY) apply(static_cast<PSPropertyAbstractNode*>(child));
  };
  if (type == "Billboard") {
    // Properties are applied only if creation succeeded. _renderer is set either way, possibly to
    // null.
    PSParticle3DQuadRender* billboard = PSParticle3DQuadRender::create(texturePath);
    if (billboard != nullptr)
      eachProperty([&](PSPropertyAbstractNode* property) { translateBillboard(compiler, property, billboard); });
    _renderer = billboard;
  } else if (type == "Box") {
    // Box and sphere renderers read no properties here.
    _renderer = PSParticle3DBoxRender::create(texturePath);
  } else if (type == "Sphere") {
    _renderer = PSSphereRender::create(texturePath);
  } else if (type == "Entity") {
    // Every "mesh_name" makes a model renderer; the last one is kept.
    std::string meshName;
    // Every readable mesh name creates a renderer and overwrites _renderer. A name that fails to
    // read creates nothing.
    eachProperty([&](PSPropertyAbstractNode* property) {
      if (isKeyword(property->name, PSK_MESH_NAME) && readString(compiler, property, &meshName))
        _renderer = PSParticle3DModelRender::create(modelPathFor(meshName), texturePath);
    });
  } else if (type == "Beam") {
    PSBeamRender* beam = PSBeamRender::create(texturePath);
    if (beam != nullptr)
      eachProperty([&](PSPropertyAbstractNode* property) { translateBeam(compiler, property, beam); });
    _renderer = beam;
  } else if (type == "RibbonTrail") {
    PSRibbonTrailRender* trail = PSRibbonTrailRender::create(texturePath);
    if (trail != nullptr)
      eachProperty([&](PSPropertyAbstractNode* property) { translateRibbonTrail(compiler, property, trail); });
    _renderer = trail;
  }

  // An unknown type name leaves _renderer null, so nothing is set on the system.
  if (_renderer != nullptr) {
    // Depth test, depth write and blending come from the technique's material.
    if (material != nullptr) {
      _renderer->setDepthTest(material->depthTest);
      _renderer->setDepthWrite(material->depthWrite);
      _renderer->setBlendFunc(material->blendFunc);
      _renderer->setTypeName(type);
    }
    system->setRender(_renderer);
  }
  // Past the system check, the object's context always ends up as the renderer or null.
  object->context = _renderer;
}

}  // namespace kite
