/*
 * Converts a 2D particle element into a ParticleSystemOptions table (node part, property-list
 * resource and blend function), and builds from it either a ParticleSystemQuad or, without a
 * usable list, a plain node. createNodeWithFlatBuffers hands both kinds of node to
 * setPropsWithFlatBuffers, which sets the blend function only on a quad system and then applies
 * the common node properties. The list path is checked through OncePerLoad, so during a load each
 * path is asked about once.
 */
#include "editor-support/ParticleReader.h"

#include <cstdlib>
#include <string>

#include <tinyxml2.h>

#include "2d/ParticleSystemQuad.h"
#include "base/ObjectFactory.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"
#include "editor-support/OncePerLoad.h"

namespace editor {

namespace particle_reader_detail {

const kite::ObjectFactory::TInfo particleReaderTypeInfo("ParticleReader", &ParticleReader::createInstance);
const KsbVerifier::Registration particleOptionsVerify(
    "Particle", &KsbVerifier::verifyOptions<flatbuffers::ParticleSystemOptions>);

}  // namespace particle_reader_detail

ParticleReader* ParticleReader::getInstance() {
  // A failed allocation here is out of memory, not a missing reader.
  static ParticleReader* instance = new ParticleReader();
  return instance;
}

kite::Ref* ParticleReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ParticleReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  const auto nodeOptions = NodeReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);

  std::string path;
  std::string plistFile;
  // GL_ONE and GL_ONE_MINUS_SRC_ALPHA.
  int blendSrc = 1;
  int blendDst = 771;
  // A null element gives empty strings and the default blend function. When several FileData or
  // BlendFunc children appear, the last one's attributes win, each attribute on its own, and a
  // non-numeric value reads as 0.
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    // The list is always a file: "Type" is not read and no sheet is added.
    if (name == "FileData") {
      if (const char* value = child->Attribute("Path")) path = value;
      if (const char* value = child->Attribute("Plist")) plistFile = value;
    } else if (name == "BlendFunc") {
      if (const char* value = child->Attribute("Src")) blendSrc = std::atoi(value);
      if (const char* value = child->Attribute("Dst")) blendDst = std::atoi(value);
    }
  }

  // The strings are made before CreateResourceData and CreateParticleSystemOptions open their
  // tables; the resource type is left at its default.
  const auto pathString = builder->CreateString(path);
  const auto plistString = builder->CreateString(plistFile);
  const auto fileNameData = flatbuffers::CreateResourceData(*builder, pathString, plistString);
  const flatbuffers::BlendFunc blendFunc(blendSrc, blendDst);
  const auto options = flatbuffers::CreateParticleSystemOptions(
      *builder, flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o), fileNameData, &blendFunc);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ParticleReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* particleOptions) {
  if (node == nullptr || particleOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::ParticleSystemOptions>(particleOptions);
  const flatbuffers::BlendFunc* blendFunc = options->blendFunc();
  if (auto* particles = dynamic_cast<kite::ParticleSystemQuad*>(node); particles != nullptr && blendFunc != nullptr) {
    particles->setBlendFunc(
        kite::BlendFunc{static_cast<GLenum>(blendFunc->src()), static_cast<GLenum>(blendFunc->dst())});
  }
  NodeReader::setCommonPropsWithFlatBuffers(node, particleOptions);
}

kite::Node* ParticleReader::createNodeWithFlatBuffers(const flatbuffers::Table* particleOptions) {
  const auto* options = ksb::as<flatbuffers::ParticleSystemOptions>(particleOptions);
  const flatbuffers::ResourceData* list = options != nullptr ? options->fileNameData() : nullptr;
  // A list the load refuses to draw gives no node at all, unlike a missing list.
  if (list != nullptr && !ksb::drawCopiedTexts({list->path()})) return nullptr;
  const std::string path = ksb::str(list != nullptr ? list->path() : nullptr);
  // With no list the path is empty and the type 0, which leads to the plain node below.
  const int type = list != nullptr ? list->resourceType() : 0;
  // Many nodes may name one list: the file system is asked once per load.
  if (type == 0 && !path.empty() && OncePerLoad::fileExists(path)) {
    kite::ParticleSystemQuad* particles = kite::ParticleSystemQuad::create(path);
    if (particles == nullptr) return nullptr;
    setPropsWithFlatBuffers(particles, particleOptions);
    particles->setPositionType(kite::ParticleSystem::PositionType::GROUPED);
    return particles;
  }
  // Reached for a non-file type, an empty path or a path the file system lacks; a failed create
  // returns null.
  kite::Node* node = kite::Node::create();
  if (node != nullptr) setPropsWithFlatBuffers(node, particleOptions);
  return node;
}

}  // namespace editor
