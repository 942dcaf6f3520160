/*
 * Registers the bone reader and its options verifier during static initialisation and converts
 * bones between editor XML, a flatbuffers::BoneOptions table and a live
 * editor::timeline::BoneNode. On the XML side it reads a length and the last BlendFunc element. On
 * the node side it sets the debug draw length and the blend function, then the node part when the
 * table carries one.
 */
#include "editor-support/BoneNodeReader.h"

#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "base/ObjectFactory.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"
#include "editor-support/timeline/BoneNode.h"

namespace bone_node_reader_detail {

const kite::ObjectFactory::TInfo boneNodeReaderTypeInfo("BoneNodeReader", &BoneNodeReader::createInstance);
const editor::KsbVerifier::Registration boneOptionsVerify("BoneNode",
                                                          &editor::KsbVerifier::verifyOptions<flatbuffers::BoneOptions>);

// GL_ONE and GL_ONE_MINUS_SRC_ALPHA.
constexpr int kDefaultBlendSrc = 1;
constexpr int kDefaultBlendDst = 771;

}  // namespace bone_node_reader_detail

flatbuffers::Offset<flatbuffers::Table> BoneNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  editor::NodeReader* nodeReader = editor::NodeReader::getInstance();
  // The node part is built first so its offset exists before the BoneOptions builder opens a
  // table.
  const auto nodeOptions = nodeReader != nullptr ? nodeReader->createOptionsWithFlatBuffers(objectData, builder)
                                                 : flatbuffers::Offset<flatbuffers::Table>();

  float length = 0.0f;
  int blendSrc = bone_node_reader_detail::kDefaultBlendSrc;
  int blendDst = bone_node_reader_detail::kDefaultBlendDst;
  if (objectData != nullptr) {
    // atof gives 0 for text that is not a number, so a bad Length reads as 0.
    if (const char* value = objectData->Attribute("Length")) length = static_cast<float>(std::atof(value));
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement("BlendFunc"); child != nullptr;
         child = child->NextSiblingElement("BlendFunc")) {
      // A later element overrides an earlier one, each from the defaults.
      const char* src = child->Attribute("Src");
      const char* dst = child->Attribute("Dst");
      // Example: an element with only Src="770" gives 770 for the source and 771 for the
      // destination.
      blendSrc = src != nullptr ? std::atoi(src) : bone_node_reader_detail::kDefaultBlendSrc;
      blendDst = dst != nullptr ? std::atoi(dst) : bone_node_reader_detail::kDefaultBlendDst;
    }
  }

  // BlendFunc is a flatbuffers struct stored inline, so a local value can be added inside the open
  // table.
  const flatbuffers::BlendFunc blendFunc(blendSrc, blendDst);
  flatbuffers::BoneOptionsBuilder options(*builder);
  options.add_blendFunc(&blendFunc);
  options.add_length(length);
  options.add_nodeOptions(flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o));
  return flatbuffers::Offset<flatbuffers::Table>(options.Finish().o);
}

void BoneNodeReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* boneOptions) {
  auto* bone = dynamic_cast<editor::timeline::BoneNode*>(node);
  const auto* options = editor::ksb::as<flatbuffers::BoneOptions>(boneOptions);
  if (bone == nullptr || options == nullptr) return;
  // The length is set even when the field is absent, taking the table's default.
  bone->setDebugDrawLength(options->length());
  // An absent blend function leaves the bone's current one in place.
  if (const flatbuffers::BlendFunc* blendFunc = options->blendFunc()) {
    bone->setBlendFunc(kite::BlendFunc{static_cast<GLenum>(blendFunc->src()), static_cast<GLenum>(blendFunc->dst())});
  }
}

kite::Node* BoneNodeReader::applyToNewNode(kite::Node* node, const flatbuffers::Table* boneOptions) {
  // A failed create gives null without reading the table.
  if (node == nullptr) return nullptr;
  setPropsWithFlatBuffers(node, boneOptions);
  const auto* options = editor::ksb::as<flatbuffers::BoneOptions>(boneOptions);
  // Without a node part there is nothing more to apply.
  if (options != nullptr && options->nodeOptions() != nullptr) {
    editor::NodeReader::setCommonPropsWithFlatBuffers(node, boneOptions);
  }
  return node;
}

kite::Node* BoneNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* boneOptions) {
  // The bone is made here and passed on, so applyToNewNode orders the own part before the node
  // part.
  return applyToNewNode(editor::timeline::BoneNode::create(), boneOptions);
}
