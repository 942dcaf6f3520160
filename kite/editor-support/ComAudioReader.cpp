#include "editor-support/ComAudioReader.h"

#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"

namespace editor {

namespace com_audio_reader_detail {

// Only the node part is read until the sound component exists.
const KsbVerifier::Registration simpleAudioOptionsVerify("SimpleAudio", &KsbVerifier::verifyCommonOptionsOnly);

}  // namespace com_audio_reader_detail

ComAudioReader* ComAudioReader::getInstance() { return readerInstance<ComAudioReader>(); }

flatbuffers::Offset<flatbuffers::Table> ComAudioReader::createOptionsWithFlatBuffers(const tinyxml2::XMLElement*,
                                                                                     flatbuffers::FlatBufferBuilder*) {
  return flatbuffers::Offset<flatbuffers::Table>();
}

void ComAudioReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) {
  NodeReader::setCommonPropsWithFlatBuffers(node, nodeOptions);
}

kite::Node* ComAudioReader::createNodeWithFlatBuffers(const flatbuffers::Table*) { return nullptr; }

kite::Component* ComAudioReader::createComAudioWithFlatBuffers(const flatbuffers::Table*) { return nullptr; }

}  // namespace editor
