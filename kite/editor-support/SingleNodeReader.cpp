/*
 * Reads class "SingleNode". The XML path asks NodeReader for the common options table and wraps it
 * in a flatbuffers::SingleNodeOptions table. Applying and creating pass the table unchanged to
 * NodeReader's common props on a plain kite::Node.
 */
#include "editor-support/SingleNodeReader.h"

#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"

namespace editor {

namespace single_node_reader_detail {

// Static registrations of the creator and of the SingleNodeOptions verifier.
const kite::ObjectFactory::TInfo singleNodeReaderTypeInfo("SingleNodeReader", &SingleNodeReader::createInstance);
const KsbVerifier::Registration singleNodeOptionsVerify("SingleNode",
                                                        &KsbVerifier::verifyOptions<flatbuffers::SingleNodeOptions>);

}  // namespace single_node_reader_detail

SingleNodeReader* SingleNodeReader::getInstance() { return readerInstance<SingleNodeReader>(); }

kite::Ref* SingleNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SingleNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  NodeReader* nodeReader = NodeReader::getInstance();
  // Without a node reader the caller gets a null offset instead of a table.
  if (nodeReader == nullptr) return flatbuffers::Offset<flatbuffers::Table>();
  const auto nodeOptions = nodeReader->createOptionsWithFlatBuffers(objectData, builder);
  // Only the offset's type changes to WidgetOptions; the node table itself is not rewritten.
  const auto options =
      flatbuffers::CreateSingleNodeOptions(*builder, flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o));
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void SingleNodeReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) {
  // The incoming table is passed as is, not unwrapped to its field.
  NodeReader::setCommonPropsWithFlatBuffers(node, nodeOptions);
}

kite::Node* SingleNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* nodeOptions) {
  kite::Node* node = kite::Node::create();
  // A failed create returns null untouched.
  if (node != nullptr) setPropsWithFlatBuffers(node, nodeOptions);
  return node;
}

}  // namespace editor
