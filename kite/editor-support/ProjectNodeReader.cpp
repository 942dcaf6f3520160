/*
 * Converts a project node element into a ProjectNodeOptions table and applies the common node
 * properties; building the node is left to the loader, so createNodeWithFlatBuffers returns null.
 * Only the options verifier is registered here, under "ProjectNode".
 */
#include "editor-support/ProjectNodeReader.h"

#include <cstdlib>
#include <string>

#include <tinyxml2.h>

#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"

namespace editor {

namespace project_node_reader_detail {

const KsbVerifier::Registration projectNodeOptionsVerify("ProjectNode",
                                                         &KsbVerifier::verifyOptions<flatbuffers::ProjectNodeOptions>);

// The exported file of an editor source: its extension replaced by ".ksb".
// Only a dot in the file's own name starts an extension, so a folder such
// as "ui.v2/" is kept.
std::string exportedKsbName(const std::string& path) {
  // For "scenes/main.csd" the dot (11) follows the slash (6), giving "scenes/main.ksb"; for
  // "ui.v2/menu" the dot (2) precedes the slash (5), giving "ui.v2/menu.ksb". Both separator kinds
  // count.
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? path.substr(0, dot) : path) + ".ksb";
}

}  // namespace project_node_reader_detail

ProjectNodeReader* ProjectNodeReader::getInstance() {
  static ProjectNodeReader* instance = new ProjectNodeReader();
  return instance;
}

flatbuffers::Offset<flatbuffers::Table> ProjectNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  const auto nodeOptions = NodeReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);

  float innerActionSpeed = 1.0f;
  std::string fileName;
  if (objectData != nullptr) {
    if (const char* speed = objectData->Attribute("InnerActionSpeed")) {
      // atof reads non-numeric text as 0, so such a speed becomes 0, not the default 1.
      innerActionSpeed = static_cast<float>(std::atof(speed));
    }
    // Each FileData child with a Path is converted and the last one wins; with none, the file name
    // stays empty.
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement("FileData"); child != nullptr;
         child = child->NextSiblingElement("FileData")) {
      if (const char* path = child->Attribute("Path")) {
        fileName = project_node_reader_detail::exportedKsbName(path);
      }
    }
  }

  const auto fileNameString = builder->CreateString(fileName);
  const auto options = flatbuffers::CreateProjectNodeOptions(
      *builder, flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o), fileNameString, innerActionSpeed);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ProjectNodeReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* projectNodeOptions) {
  NodeReader::setCommonPropsWithFlatBuffers(node, projectNodeOptions);
}

kite::Node* ProjectNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table*) { return nullptr; }

}  // namespace editor
