/*
 * Turns a compiled material script into a PSMaterial. The top object makes the material and adds
 * it to the cache. Technique objects pass it down to passes. Passes read lighting, colours,
 * blending and depth switches, and texture units read the texture and its wrap mode. Each nested
 * object takes the material through a context copied from its parent, so translation runs
 * top-down. Unknown objects, properties and words are skipped, leaving earlier values in place.
 */
#include "particle3d/script/PSMaterialTranslator.h"

#include <new>

#include "base/LoadAllowance.h"
#include "math/Vec4.h"
#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSMaterialKeywords.h"

namespace kite {

namespace ps_material_translator {

bool isWord(const std::string& text, PSMaterialKeyword keyword) { return text == PS_MATERIAL_KEYWORDS[keyword]; }

bool isObjectOf(const PSAbstractNode* node, PSMaterialKeyword keyword) {
  return node->type == PSAbstractNodeType::OBJECT &&
         isWord(static_cast<const PSObjectAbstractNode*>(node)->cls, keyword);
}

// Takes the parent's material as the object's context; null when there is
// none.
PSMaterial* inheritMaterial(PSAbstractNode* node) {
  // Only an object with a parent can inherit; anything else gets no material and is skipped.
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || node->parent == nullptr) return nullptr;
  // The context is copied even when the parent's is not a material, so the cast after it decides.
  node->context = node->parent->context;
  return dynamic_cast<PSMaterial*>(node->context);
}

// The text of the only value of a property, or false.
bool singleWord(const PSPropertyAbstractNode* property, std::string* word) {
  // A property with zero values or with several is rejected; for example, "lighting on off" leaves
  // the flag unchanged.
  return property->values.size() == 1 && PSScriptTranslator::getString(property->values.front(), word);
}

}  // namespace ps_material_translator

void PSMaterialTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using ps_material_translator::isObjectOf;
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  // A material keeps about 200 bytes, in the cache for good.
  if (!LoadAllowance::draw(LoadAllowance::Kind::VALUES, 2, object->file)) return;

  auto* material = new (std::nothrow) PSMaterial();
  if (material == nullptr) return;
  material->fileName = object->file;
  material->name = object->name;
  // Autoreleased before caching; the cache's retain keeps it alive, and without a cache nothing
  // here retains it.
  material->autorelease();
  // The cache keeps only the first material of a name. A material with a duplicate name is still
  // translated below, into an object that the cache does not keep.
  if (_cache != nullptr) _cache->addMaterial(material);
  object->context = material;

  PSMaterialTechniqueTranslator techniqueTranslator;
  // Only technique children are read; properties placed directly in the material are ignored.
  for (PSAbstractNode* child : object->children)
    if (isObjectOf(child, PSMK_TECHNIQUE)) techniqueTranslator.translate(compiler, child);
}

void PSMaterialTechniqueTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using ps_material_translator::isObjectOf;
  // Returns quietly when the parent carries no material.
  if (ps_material_translator::inheritMaterial(node) == nullptr) return;
  PSMaterialPassTranslator passTranslator;
  for (PSAbstractNode* child : static_cast<PSObjectAbstractNode*>(node)->children)
    if (isObjectOf(child, PSMK_PASS)) passTranslator.translate(compiler, child);
}

void PSMaterialPassTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using ps_material_translator::isObjectOf;
  PSMaterial* material = ps_material_translator::inheritMaterial(node);
  if (material == nullptr) return;
  PSMaterialTextureUnitTranslator textureUnitTranslator;
  for (PSAbstractNode* child : static_cast<PSObjectAbstractNode*>(node)->children) {
    if (isObjectOf(child, PSMK_TEXTURE_UNIT)) {
      textureUnitTranslator.translate(compiler, child);
    } else if (child->type == PSAbstractNodeType::PROPERTY) {
      // Pass properties run in script order, so a property given twice ends with its last readable
      // value.
      translateProperty(compiler, static_cast<PSPropertyAbstractNode*>(child), material);
    }
  }
}

void PSMaterialPassTranslator::translateProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property,
                                                 PSMaterial* material) {
  using ps_material_translator::isWord;
  const std::string& name = property->name;
  std::string word;

  // "on" / "off" switches.
  const auto readSwitch = [&](bool* flag) {
    // Words other than on and off leave the flag as it was.
    if (!ps_material_translator::singleWord(property, &word)) return;
    if (isWord(word, PSMK_ON)) *flag = true;
    if (isWord(word, PSMK_OFF)) *flag = false;
  };
  // Exactly four numbers, or nothing changes.
  const auto readColour = [&](Vec4* colour) {
    Vec4 value;
    // A failed validation, a count other than four, or an unreadable number keeps the previous
    // colour; for example, "ambient 1 0 0" changes nothing.
    if (passValidateProperty(compiler, property, name, VAL_VECTOR4) && property->values.size() == 4 &&
        getVector4(property->values.begin(), property->values.end(), &value))
      *colour = value;
  };

  if (isWord(name, PSMK_LIGHTING)) {
    readSwitch(&material->lighting);
  } else if (isWord(name, PSMK_AMBIENT)) {
    readColour(&material->ambientColor);
  } else if (isWord(name, PSMK_DIFFUSE)) {
    readColour(&material->diffuseColor);
  } else if (isWord(name, PSMK_EMISSIVE)) {
    readColour(&material->emissiveColor);
  } else if (isWord(name, PSMK_SPECULAR)) {
    translateSpecular(property, material);
  } else if (isWord(name, PSMK_SCENE_BLEND)) {
    translateSceneBlend(property, material);
  } else if (isWord(name, PSMK_DEPTH_CHECK)) {
    readSwitch(&material->depthTest);
  } else if (isWord(name, PSMK_DEPTH_WRITE)) {
    readSwitch(&material->depthWrite);
  }
}

void PSMaterialPassTranslator::translateSpecular(PSPropertyAbstractNode* property, PSMaterial* material) {
  // Components left out or unreadable are 0; the shininess changes only
  // when a fifth number is given.
  float values[5] = {0, 0, 0, 0, 0};
  bool hasShininess = false;
  int index = 0;
  for (const PSAbstractNode* value : property->values) {
    if (index == 5) break;
    float number = 0.0f;
    const bool read = getFloat(value, &number);
    values[index] = read ? number : 0.0f;
    // Example: "specular 1 1 1" gives (1,1,1,0) and keeps the shininess; "specular 1 1 1 1 32"
    // also sets the shininess to 32. Values past the fifth are ignored.
    if (index == 4) hasShininess = read;
    ++index;
  }
  material->specularColor = Vec4(values[0], values[1], values[2], values[3]);
  if (hasShininess) material->shininess = values[4];
}

void PSMaterialPassTranslator::translateSceneBlend(PSPropertyAbstractNode* property, PSMaterial* material) {
  using ps_material_translator::isWord;
  if (property->values.empty()) return;
  BlendFunc& blend = material->blendFunc;
  std::string word;
  // Named blends set both factors. src_colour and dest_colour set only the source factor, which a
  // second word can complete.
  if (getString(property->values.front(), &word)) {
    if (isWord(word, PSMK_ADD)) {
      blend = {GL_ONE, GL_ONE};
    } else if (isWord(word, PSMK_ALPHA_BLEND)) {
      blend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    } else if (isWord(word, PSMK_COLOUR_BLEND)) {
      blend = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR};
    } else if (isWord(word, PSMK_MODULATE)) {
      blend = {GL_DST_COLOR, GL_ZERO};
    } else if (isWord(word, PSMK_REPLACE)) {
      blend = {GL_ONE, GL_ZERO};
    } else if (isWord(word, PSMK_SRC_COLOUR)) {
      blend.src = GL_SRC_COLOR;
    } else if (isWord(word, PSMK_DEST_COLOUR)) {
      blend.src = GL_DST_COLOR;
    }
  }
  // A second word is read only when there are exactly two values, and it sets the destination
  // factor. For example, "scene_blend src_colour zero" gives source colour and zero.
  if (property->values.size() != 2 || !getString(property->values.back(), &word)) return;
  if (isWord(word, PSMK_ONE)) {
    blend.dst = GL_ONE;
  } else if (isWord(word, PSMK_ZERO)) {
    blend.dst = GL_ZERO;
  } else if (isWord(word, PSMK_SRC_COLOUR)) {
    blend.dst = GL_SRC_COLOR;
  } else if (isWord(word, PSMK_DEST_COLOUR)) {
    blend.dst = GL_DST_COLOR;
  }
}

void PSMaterialTextureUnitTranslator::translate(PSScriptCompiler*, PSAbstractNode* node) {
  using ps_material_translator::isWord;
  PSMaterial* material = ps_material_translator::inheritMaterial(node);
  if (material == nullptr) return;
  for (PSAbstractNode* child : static_cast<PSObjectAbstractNode*>(node)->children) {
    // Only properties count; objects nested in a texture unit are skipped.
    if (child->type != PSAbstractNodeType::PROPERTY) continue;
    auto* property = static_cast<PSPropertyAbstractNode*>(child);
    std::string word;
    if (isWord(property->name, PSMK_TEXTURE)) {
      // Values after the file name are ignored, and a later texture property overwrites an earlier
      // one.
      if (!property->values.empty() && getString(property->values.front(), &word)) material->textureFile = word;
    } else if (isWord(property->name, PSMK_TEX_ADDRESS_MODE)) {
      if (!ps_material_translator::singleWord(property, &word)) continue;
      // Unknown modes leave the wrap mode unchanged.
      if (isWord(word, PSMK_CLAMP)) material->wrapMode = GL_CLAMP_TO_EDGE;
      if (isWord(word, PSMK_REPEAT)) material->wrapMode = GL_REPEAT;
      if (isWord(word, PSMK_MIRROR)) material->wrapMode = GL_MIRRORED_REPEAT;
    }
  }
}

}  // namespace kite
