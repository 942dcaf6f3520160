/*
 * Builds and applies the flatbuffers options of a 3D sprite. createOptionsWithFlatBuffers reads an
 * editor XML element into a Sprite3DOptions table holding the Node3D part, the model file and the
 * RunAction3D flag. createNodeWithFlatBuffers makes a Sprite3D, loads the model when the file
 * exists and then calls setPropsWithFlatBuffers. That method starts the looped animation, applies
 * colour and opacity, and passes the Node3D part on to Node3DReader. Both methods that read a
 * table get the model path from modelPath.
 */
#include "editor-support/Sprite3DReader.h"

#include <tinyxml2.h>

#include <string>

#include "2d/ActionInterval.h"
#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "base/ObjectFactory.h"
#include "editor-support/CommonOptionsXml.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/Node3DReader.h"
#include "platform/FileUtils.h"

namespace editor {

namespace sprite3d_reader_detail {

// Built at static initialisation, these give the object factory the "Sprite3DReader" creator and
// give the verifier its check for "Sprite3D" tables.
const kite::ObjectFactory::TInfo sprite3DReaderTypeInfo("Sprite3DReader", &Sprite3DReader::createInstance);
const KsbVerifier::Registration sprite3DOptionsVerify("Sprite3D",
                                                      &KsbVerifier::verifyOptions<flatbuffers::Sprite3DOptions>);

std::string modelPath(const flatbuffers::Sprite3DOptions* options) {
  const flatbuffers::ResourceData* fileData = options != nullptr ? options->fileData() : nullptr;
  // Yields an empty path for a null table, for a table without fileData, or when
  // ksb::drawCopiedTexts rejects the path; callers then test the result with isFileExist before
  // using it.
  if (fileData == nullptr || !ksb::drawCopiedTexts({fileData->path()})) return std::string();
  return ksb::str(fileData->path());
}

}  // namespace sprite3d_reader_detail

Sprite3DReader* Sprite3DReader::getInstance() {
  static Sprite3DReader* instance = new Sprite3DReader();
  return instance;
}

kite::Ref* Sprite3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Sprite3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // The Node3D part is written first because a flatbuffers builder must finish nested tables
  // before the Sprite3DOptions table that refers to them is started.
  const auto node3DOptions = Node3DReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);

  bool runAction3D = false;
  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  for (; attribute != nullptr; attribute = attribute->Next()) {
    // The first one ends the scan.
    if (std::string(attribute->Name()) == "RunAction3D") {
      // Without the attribute the flag stays false, so no animation is requested.
      runAction3D = isEditorTrue(attribute->Value());
      break;
    }
  }

  const auto fileData = Node3DReader::createFileDataWithFlatBuffers(objectData, builder);
  const auto options = flatbuffers::CreateSprite3DOptions(
      *builder, flatbuffers::Offset<flatbuffers::Node3DOptions>(node3DOptions.o), fileData, runAction3D);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void Sprite3DReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* sprite3DOptions) {
  if (node == nullptr || sprite3DOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::Sprite3DOptions>(sprite3DOptions);

  const std::string path = sprite3d_reader_detail::modelPath(options);
  // The animation is read from the model file itself, with an empty animation name; a null result
  // anywhere in the Animation3D, Animate3D, RepeatForever chain just skips running it.
  if (options->runAction3D() && kite::FileUtils::getInstance()->isFileExist(path)) {
    if (kite::Animation3D* animation = kite::Animation3D::create(path, "")) {
      if (kite::Animate3D* animate = kite::Animate3D::create(animation)) {
        if (kite::RepeatForever* forever = kite::RepeatForever::create(animate)) node->runAction(forever);
      }
    }
  }

  const flatbuffers::Node3DOptions* node3DOptions = options->node3DOptions();
  const flatbuffers::WidgetOptions* nodeOptions = node3DOptions != nullptr ? node3DOptions->nodeOptions() : nullptr;
  if (const flatbuffers::Color* color = nodeOptions != nullptr ? nodeOptions->color() : nullptr) {
    // Only non-default values are applied: for colour (255, 255, 255, 128) only the opacity
    // becomes 128 and the colour is left untouched.
    if (color->a() < 255) node->setOpacity(color->a());
    if (color->r() != 255 || color->g() != 255 || color->b() != 255) {
      node->setColor(kite::Color3B(color->r(), color->g(), color->b()));
    }
  }
  Node3DReader::getInstance()->setPropsWithFlatBuffers(node, ksb::asTable(node3DOptions));
}

kite::Node* Sprite3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* sprite3DOptions) {
  kite::Sprite3D* sprite = kite::Sprite3D::create();
  if (sprite == nullptr) return nullptr;
  // A missing model leaves the sprite empty.
  const std::string path = sprite3d_reader_detail::modelPath(ksb::as<flatbuffers::Sprite3DOptions>(sprite3DOptions));
  if (kite::FileUtils::getInstance()->isFileExist(path)) sprite->initWithFile(path);
  setPropsWithFlatBuffers(sprite, sprite3DOptions);
  return sprite;
}

}  // namespace editor
