/*
 * Converts sprite elements of the editor XML into SpriteOptions tables and applies such tables to
 * kite::Sprite nodes. createOptionsWithFlatBuffers writes the node part through NodeReader, then
 * the image resource, then a blend function that falls back to the defaults when the element has
 * none. setPropsWithFlatBuffers reads these back in order: image, blend function, node part, and
 * then colour, opacity and flips on top. createNodeWithFlatBuffers only makes an empty sprite and
 * defers to setPropsWithFlatBuffers.
 */
#include "editor-support/SpriteReader.h"

#include <cstdlib>

#include <tinyxml2.h>

#include "2d/Sprite.h"
#include "base/ObjectFactory.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"
#include "editor-support/ResourceDataXml.h"
#include "editor-support/WidgetReader.h"

namespace editor {

namespace sprite_reader_detail {

// Built at static initialisation, these give the object factory the "SpriteReader" creator and
// give the verifier its check for "Sprite" tables.
const kite::ObjectFactory::TInfo spriteReaderTypeInfo("SpriteReader", &SpriteReader::createInstance);
const KsbVerifier::Registration spriteOptionsVerify("Sprite", &KsbVerifier::verifyOptions<flatbuffers::SpriteOptions>);

// GL_ONE and GL_ONE_MINUS_SRC_ALPHA.
constexpr int kDefaultBlendSrc = 1;
constexpr int kDefaultBlendDst = 771;

}  // namespace sprite_reader_detail

SpriteReader* SpriteReader::getInstance() {
  // A failed allocation here is out of memory, not a missing reader.
  static SpriteReader* instance = new SpriteReader();
  return instance;
}

kite::Ref* SpriteReader::createInstance() { return getInstance(); }

int SpriteReader::getResourceType(const std::string& key) {
  // Delegates to the FlatBuffersSerialize singleton, so sprite resource types follow the same
  // mapping as the rest of the serializer.
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

flatbuffers::Offset<flatbuffers::Table> SpriteReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  const auto nodeOptions = NodeReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);

  ResourceDataXml image;
  int blendSrc = sprite_reader_detail::kDefaultBlendSrc;
  int blendDst = sprite_reader_detail::kDefaultBlendDst;
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    if (name == "FileData") {
      // The lambda turns the element's "Type" text into a resource type through getResourceType;
      // addSpriteSheet runs for each FileData child, before image.write builds the resource table.
      image.read(child, [this](const std::string& type) { return getResourceType(type); });
      image.addSpriteSheet(*builder);
    } else if (name == "BlendFunc") {
      for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute != nullptr;
           attribute = attribute->Next()) {
        const std::string key = attribute->Name();
        // std::atoi gives 0 for text that is not a number, so Src="x" stores blend factor 0
        // instead of keeping the default.
        if (key == "Src") blendSrc = std::atoi(attribute->Value());
        else if (key == "Dst") blendDst = std::atoi(attribute->Value());
      }
    }
  }

  const auto fileNameData = image.write(*builder);
  const flatbuffers::BlendFunc blendFunc(blendSrc, blendDst);
  const auto options = flatbuffers::CreateSpriteOptions(
      *builder, flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o), fileNameData, &blendFunc);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void SpriteReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* spriteOptions) {
  auto* sprite = dynamic_cast<kite::Sprite*>(node);
  if (sprite == nullptr || spriteOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::SpriteOptions>(spriteOptions);

  WidgetReader::loadImageIfPresent(options->fileNameData(), [sprite](const std::string& path, auto type) {
    // LOCAL paths load as a texture file; any other type is looked up as a sprite frame name.
    if (type == kite::ui::Widget::TextureResType::LOCAL) sprite->setTexture(path);
    else sprite->setSpriteFrame(path);
  });
  if (const flatbuffers::BlendFunc* blendFunc = options->blendFunc()) {
    sprite->setBlendFunc(kite::BlendFunc{static_cast<GLenum>(blendFunc->src()), static_cast<GLenum>(blendFunc->dst())});
  }

  const flatbuffers::WidgetOptions* nodeOptions = options->nodeOptions();
  // Without a node part the colour and flips are skipped too; the image and blend function are
  // already set by then.
  if (nodeOptions == nullptr) return;
  NodeReader::getInstance()->setPropsWithFlatBuffers(sprite, ksb::asTable(nodeOptions));

  // The colour's own alpha byte wins over the node part's opacity.
  if (const flatbuffers::Color* color = nodeOptions->color()) {
    if (color->a() != 255) sprite->setOpacity(color->a());
    if (color->r() != 255 || color->g() != 255 || color->b() != 255) {
      sprite->setColor(kite::Color3B(color->r(), color->g(), color->b()));
    }
  }
  // Flips are only turned on, never cleared, so a sprite that is already flipped stays flipped.
  if (nodeOptions->flipX()) sprite->setFlippedX(true);
  if (nodeOptions->flipY()) sprite->setFlippedY(true);
}

kite::Node* SpriteReader::createNodeWithFlatBuffers(const flatbuffers::Table* spriteOptions) {
  kite::Sprite* sprite = kite::Sprite::create();
  if (sprite != nullptr) setPropsWithFlatBuffers(sprite, spriteOptions);
  return sprite;
}

}  // namespace editor
