/*
 * Registers the skeleton reader and a verifier that checks its table as flatbuffers::BoneOptions.
 */
#include "editor-support/SkeletonNodeReader.h"

#include "base/ObjectFactory.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/timeline/SkeletonNode.h"

namespace skeleton_node_reader_detail {

const kite::ObjectFactory::TInfo skeletonNodeReaderTypeInfo("SkeletonNodeReader",
                                                            &SkeletonNodeReader::createInstance);
const editor::KsbVerifier::Registration skeletonOptionsVerify(
    "SkeletonNode", &editor::KsbVerifier::verifyOptions<flatbuffers::BoneOptions>);

}  // namespace skeleton_node_reader_detail

// Only the node type differs from the bone reader; applyToNewNode receives the new SkeletonNode
// and the bone table.
kite::Node* SkeletonNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* boneOptions) {
  return applyToNewNode(editor::timeline::SkeletonNode::create(), boneOptions);
}
