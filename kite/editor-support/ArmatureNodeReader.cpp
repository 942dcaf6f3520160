/*
 * Registers the armature node reader with the object factory and its options table with the binary
 * verifier during static initialisation, then converts armature nodes between editor XML, a
 * flatbuffers::ArmatureNodeOptions table and a live editor::Armature. createOptionsWithFlatBuffers
 * builds the node part through NodeReader first, then the file path and movement name.
 * setPropsWithFlatBuffers checks the stored texts, resolves the file, widens the search paths
 * while the armature lives, loads the export through the data manager and then starts or pauses
 * the movement. createNodeWithFlatBuffers runs that on a fresh armature before applying the node
 * part.
 */
#include "editor-support/ArmatureNodeReader.h"

#include <tinyxml2.h>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"

namespace armature_node_reader_detail {

const kite::ObjectFactory::TInfo armatureNodeReaderTypeInfo("ArmatureNodeReader", &ArmatureNodeReader::createInstance);

const editor::KsbVerifier::Registration armatureNodeOptionsVerify(
    "ArmatureNode", &editor::KsbVerifier::verifyOptions<flatbuffers::ArmatureNodeOptions>);

// Only the exact text "True" counts; "true", "1" or a missing attribute all give false.
bool isTrueText(const char* value) { return value != nullptr && std::string(value) == "True"; }

// A path the file itself names may widen the search only below the
// resource roots: never absolute, never climbing out with "..".
bool staysBelowSearchRoots(const std::string& storedPath) {
  // A leading slash or backslash marks an absolute path, and an empty path is refused too.
  if (storedPath.empty() || storedPath[0] == '/' || storedPath[0] == '\\') return false;
  // A drive letter such as "C:" also marks an absolute path.
  if (storedPath.size() > 1 && storedPath[1] == ':') return false;
  size_t start = 0;
  // Each component between separators is checked, so "a/../b" fails at its second component while
  // "a..b" passes; an empty component from "a//b" or a trailing separator does not equal ".." and
  // is passed over.
  while (start <= storedPath.size()) {
    const size_t end = storedPath.find_first_of("/\\", start);
    const size_t stop = end == std::string::npos ? storedPath.size() : end;
    if (storedPath.compare(start, stop - start, "..") == 0) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// Searches the directory while the armature lives; a directory already
// searched is added no second time.
void holdSearchDirectory(editor::Armature* armature, const std::string& directory) {
  armature->holdSearchPath(kite::FileUtils::getInstance()->holdSearchPath(directory));
}

}  // namespace armature_node_reader_detail

// Example: "anim/hero.ExportJson" has its slash at 4 and its dot at 9, giving "hero"; in
// "dir.v2/hero" the dot lies before the last component, so the whole component "hero" is kept.
std::string ArmatureNodeReader::armatureNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  const size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
  return path.substr(start, end - start);
}

flatbuffers::Offset<flatbuffers::Table> ArmatureNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  using armature_node_reader_detail::isTrueText;
  editor::NodeReader* nodeReader = editor::NodeReader::getInstance();
  // The node part is built before the strings and the options builder because flatbuffers cannot
  // build one object while a table is still open.
  const auto nodeOptions = nodeReader != nullptr ? nodeReader->createOptionsWithFlatBuffers(objectData, builder)
                                                 : flatbuffers::Offset<flatbuffers::Table>();

  bool isLoop = false;
  bool isAutoPlay = false;
  std::string animationName;
  std::string path;
  if (objectData != nullptr) {
    isLoop = isTrueText(objectData->Attribute("IsLoop"));
    isAutoPlay = isTrueText(objectData->Attribute("IsAutoPlay"));
    if (const char* value = objectData->Attribute("CurrentAnimationName")) animationName = value;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement("FileData"); child != nullptr;
         child = child->NextSiblingElement("FileData")) {
      // A later element overrides an earlier one.
      const char* value = child->Attribute("Path");
      // A FileData element without Path resets the path to empty.
      path = value != nullptr ? value : "";
    }
  }

  // Strings and the file data sub-table are created before the options builder starts, for the
  // same reason.
  const auto pathOffset = builder->CreateString(path);
  const auto fileData = flatbuffers::CreateArmatureFileData(*builder, 0, pathOffset);
  const auto nameOffset = builder->CreateString(animationName);
  flatbuffers::ArmatureNodeOptionsBuilder options(*builder);
  options.add_currentAnimationName(nameOffset);
  options.add_fileData(fileData);
  options.add_nodeOptions(flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o));
  // True is the format's default and is stored by leaving the field out.
  options.add_isAutoPlay(isAutoPlay);
  options.add_isLoop(isLoop);
  return flatbuffers::Offset<flatbuffers::Table>(options.Finish().o);
}

void ArmatureNodeReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* armatureOptions) {
  using namespace armature_node_reader_detail;
  auto* armature = dynamic_cast<editor::Armature*>(node);
  const auto* options = editor::ksb::as<flatbuffers::ArmatureNodeOptions>(armatureOptions);
  // A node of another type, or a table that ksb::as rejects, is left untouched.
  if (armature == nullptr || options == nullptr) return;

  const flatbuffers::ArmatureFileData* fileData = options->fileData();
  // The path and movement name go through ksb::drawCopiedTexts first; if it returns false, nothing
  // is applied.
  if (!editor::ksb::drawCopiedTexts(
          {fileData != nullptr ? fileData->path() : nullptr, options->currentAnimationName()})) {
    return;
  }
  const std::string path = fileData != nullptr ? editor::ksb::str(fileData->path()) : std::string();
  kite::FileUtils* fileUtils = kite::FileUtils::getInstance();
  // A missing file returns here, so no search path is added, nothing is registered with the
  // manager and the armature stays empty.
  if (!fileUtils->isFileExist(path)) return;

  const std::string fullPath = fileUtils->fullPathForFilename(path);
  // Only a relative path that stays below the resource roots adds its folder to the search paths.
  if (staysBelowSearchRoots(path)) {
    // Example: "/res/anim/hero.ExportJson" holds "/res/anim"; a full path with no '/' is held
    // whole.
    const size_t slash = fullPath.rfind('/');
    holdSearchDirectory(armature, slash == std::string::npos ? fullPath : fullPath.substr(0, slash));
  } else {
    kite::log("ArmatureNodeReader: '%s' is absolute or leaves its folder; no search path added", path.c_str());
  }
  // The folder passed the load's search paths: the load is refused, and
  // reading the export would only add lines to its one.
  if (kite::LoadAllowance::refused()) return;

  editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
  if (manager == nullptr) return;
  // The export is registered under its resolved full path, while the armature is initialised by
  // its bare name from armatureNameOf.
  manager->addArmatureFileInfo(fullPath);

  armature->init(armatureNameOf(path));
  editor::ArmatureAnimation* animation = armature->getAnimation();
  if (animation == nullptr) return;
  const std::string name = editor::ksb::str(options->currentAnimationName());
  // With auto-play, the loop argument is 1 or 0 from isLoop.
  if (options->isAutoPlay()) {
    animation->play(name, -1, options->isLoop() ? 1 : 0);
  } else {
    // Without auto-play, the movement is still started and then paused on frame 0.
    animation->play(name, -1, -1);
    animation->gotoAndPause(0);
  }
}

kite::Node* ArmatureNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* armatureOptions) {
  editor::Armature* armature = editor::Armature::create();
  if (armature == nullptr) return nullptr;
  setPropsWithFlatBuffers(armature, armatureOptions);
  const auto* options = editor::ksb::as<flatbuffers::ArmatureNodeOptions>(armatureOptions);
  // Without a node part there is nothing more to apply.
  if (options != nullptr && options->nodeOptions() != nullptr) {
    // The node part is applied after the armature's own part.
    editor::NodeReader::setCommonPropsWithFlatBuffers(armature, armatureOptions);
  }
  return armature;
}
