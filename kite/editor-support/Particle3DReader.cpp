/*
 * Turns a 3D particle element into a Particle3DOptions table, made of the 3D node part and the
 * script's resource, and builds a started PSParticleSystem3D from such a table. Both static
 * objects register at load: one makes the reader creatable by name, and the other lets the loader
 * verify tables of class "Particle3D".
 */
#include "editor-support/Particle3DReader.h"

#include <string>

#include "base/ObjectFactory.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/Node3DReader.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "platform/FileUtils.h"

namespace editor {

namespace particle3d_reader_detail {

const kite::ObjectFactory::TInfo particle3DReaderTypeInfo("Particle3DReader", &Particle3DReader::createInstance);
const KsbVerifier::Registration particle3DOptionsVerify("Particle3D",
                                                        &KsbVerifier::verifyOptions<flatbuffers::Particle3DOptions>);

}  // namespace particle3d_reader_detail

Particle3DReader* Particle3DReader::getInstance() {
  static Particle3DReader* instance = new Particle3DReader();
  return instance;
}

kite::Ref* Particle3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Particle3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // Both parts are written before CreateParticle3DOptions opens its table; the generic table
  // offset is narrowed back to a Node3DOptions offset through its raw value.
  const auto node3DOptions = Node3DReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);
  const auto fileData = Node3DReader::createFileDataWithFlatBuffers(objectData, builder);
  const auto options = flatbuffers::CreateParticle3DOptions(
      *builder, flatbuffers::Offset<flatbuffers::Node3DOptions>(node3DOptions.o), fileData);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void Particle3DReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* particle3DOptions) {
  const auto* options = ksb::as<flatbuffers::Particle3DOptions>(particle3DOptions);
  // A null cast result leaves the node as it is.
  if (options == nullptr) return;
  Node3DReader::getInstance()->setPropsWithFlatBuffers(node, ksb::asTable(options->node3DOptions()));
}

kite::Node* Particle3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* particle3DOptions) {
  kite::PSParticleSystem3D* system = kite::PSParticleSystem3D::create();
  if (system == nullptr) return nullptr;
  const auto* options = ksb::as<flatbuffers::Particle3DOptions>(particle3DOptions);
  const flatbuffers::ResourceData* fileData = options != nullptr ? options->fileData() : nullptr;
  // With no resource there is nothing to draw; when the draw is refused, the path stays empty and
  // initWithFilePath is not reached for it.
  const bool drawn = fileData == nullptr || ksb::drawCopiedTexts({fileData->path()});
  const std::string path = fileData != nullptr && drawn ? ksb::str(fileData->path()) : std::string();
  // A missing script leaves the system empty; it is started all the same.
  if (kite::FileUtils::getInstance()->isFileExist(path)) system->initWithFilePath(path);
  // The order is script, then node properties, then start; a null options pointer still reaches
  // setPropsWithFlatBuffers, which returns on the null cast.
  setPropsWithFlatBuffers(system, particle3DOptions);
  system->startParticleSystem();
  return system;
}

}  // namespace editor
