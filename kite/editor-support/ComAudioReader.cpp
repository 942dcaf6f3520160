/*
 * Converts the editor's "SimpleAudio" XML into a ComAudioOptions table and turns such a table into
 * a ComAudio component. The XML path writes the node part through NodeReader first, then reads
 * loop, volume and name attributes and the FileData children, and creates every string before the
 * table. On load, setPropsWithFlatBuffers applies only the node part, createNodeWithFlatBuffers
 * returns null, and createComAudioWithFlatBuffers builds the component on its own.
 */
#include "editor-support/ComAudioReader.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <tinyxml2.h>

#include "editor-support/ComAudio.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"

namespace editor {

namespace com_audio_reader_detail {

// Pairs the "SimpleAudio" options with the ComAudioOptions verifier.
const KsbVerifier::Registration simpleAudioOptionsVerify("SimpleAudio",
                                                         &KsbVerifier::verifyOptions<flatbuffers::ComAudioOptions>);

// atof truncated toward zero; out-of-range text saturates and NaN gives 0
// instead of an undefined conversion.
int truncatedVolume(const char* text) {
  // Unparsable text reads 0. For example, "2.9" gives 2, "-2.9" gives -2 and "1e20" saturates to
  // the int maximum.
  const double value = std::atof(text);
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace com_audio_reader_detail

ComAudioReader* ComAudioReader::getInstance() {
  // A function-local static is made once on first call and never deleted.
  static ComAudioReader* instance = new ComAudioReader();
  return instance;
}

flatbuffers::Offset<flatbuffers::Table> ComAudioReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // The node options are built before any string, because the audio table refers to them.
  const auto nodeOptions = NodeReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);

  bool loop = false;
  int volume = 0;
  std::string name;
  std::string path;
  std::string plistFile;
  if (objectData != nullptr) {
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
      const std::string key = attribute->Name();
      // Only exactly "True" sets loop. A repeated attribute overwrites the earlier one.
      if (key == "Loop") loop = std::string(attribute->Value()) == "True";
      else if (key == "Volume") volume = com_audio_reader_detail::truncatedVolume(attribute->Value());
      else if (key == "Name") name = attribute->Value();
    }
    // The sound is always a plain file: "Type" is not read.
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement("FileData"); child != nullptr;
         child = child->NextSiblingElement("FileData")) {
      // With several FileData children, the later ones overwrite path and plist, attribute by
      // attribute.
      if (const char* value = child->Attribute("Path")) path = value;
      if (const char* value = child->Attribute("Plist")) plistFile = value;
    }
  }

  const auto pathString = builder->CreateString(path);
  const auto plistString = builder->CreateString(plistFile);
  // The resource type is always written as 0.
  const auto fileNameData = flatbuffers::CreateResourceData(*builder, pathString, plistString, 0);
  const auto nameString = builder->CreateString(name);
  // The node offset is re-typed as WidgetOptions through its raw value. The literal false fills
  // the field between name and loop.
  const auto options =
      flatbuffers::CreateComAudioOptions(*builder, flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o),
                                         nameString, false, loop, volume, fileNameData);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ComAudioReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* audioOptions) {
  // Passes the whole audio table to the node reader's common pass.
  NodeReader::setCommonPropsWithFlatBuffers(node, audioOptions);
}

kite::Node* ComAudioReader::createNodeWithFlatBuffers(const flatbuffers::Table*) { return nullptr; }

ComAudio* ComAudioReader::createComAudioWithFlatBuffers(const flatbuffers::Table* audioOptions) {
  ComAudio* audio = ComAudio::create();
  // A null table still yields a bare component with its default name, empty file and no loop.
  if (audio == nullptr || audioOptions == nullptr) return audio;
  const auto* options = ksb::as<flatbuffers::ComAudioOptions>(audioOptions);
  const flatbuffers::ResourceData* sound = options->fileNameData();
  // When ksb::drawCopiedTexts rejects the name and path, the component is returned without file,
  // loop or name.
  if (!ksb::drawCopiedTexts({options->name(), sound != nullptr ? sound->path() : nullptr})) return audio;
  // The file is set when there is no resource record or its type is 0. Any other type leaves the
  // file empty.
  if (sound == nullptr || sound->resourceType() == 0) audio->setFile(ksb::text(sound != nullptr ? sound->path() : nullptr));
  audio->setLoop(options->loop());
  audio->setName(ksb::str(options->name()));
  return audio;
}

}  // namespace editor
