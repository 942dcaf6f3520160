#pragma once
// editor::DataReaderHelper: the one way armature export files become data.
// addDataFromFile reads a file once, picks its decoder by extension (".xml",
// ".json" or ".ExportJson", ".ksb", compared exactly) and decodes it on the
// caller's thread; the decoders register what they make with the armature
// data manager under the file's path. The rules the three decoders share
// (registration, frame timing, the rotation pass, the closing frame, the
// sprite sheets a file names, the version tests) are the static functions
// below.
#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/Ref.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

class AnimationData;
class ArmatureData;
class BaseData;
class BoneData;
class ContourData;
class DisplayData;
class FrameData;
struct KiteBinaryNode;
class KiteLoader;
class MovementBoneData;
class MovementData;
class TextureData;

class DataReaderHelper : public kite::Ref {
 public:
  // Made afresh for every file and handed to every decoder.
  struct DecodeContext {
    // The path as passed: the config file path data are registered under
    // (the manager keys records on the file, whatever its spelling).
    std::string filename;
    // The path up to and including its last "/"; empty when it has none.
    std::string baseFilePath;
    // Factor on positions (JSON and binary).
    float contentScale = 1.0f;
    // The XML root's "version"; 0 when the root has none, which reads "x"/"y".
    float toolVersion = 0.0f;
    // Version of the armature decoded last from the file (JSON and binary);
    // before the first armature, the armature default.
    float dataVersion = 0.1f;
    // Binary form: child records the walk may still visit. Child arrays can
    // be shared, so a small file could otherwise ask for endless work. XML
    // form: steps left to walk parent frames that do not tile time.
    size_t recordsLeft = SIZE_MAX;
  };

  enum class ContentForm { Xml, Json, Binary };
  // Receives a file's content in place of the form's decoder.
  using ContentDecoder = std::function<void(ContentForm form, std::string_view content, DecodeContext* context)>;

  // Version thresholds of the export tools.
  static constexpr float kToolVersionKiteCoordinates = 2.0f;
  static constexpr float kDataVersionFrameIndexes = 0.3f;
  static constexpr float kDataVersionNoRotationPass = 1.0f;
  static constexpr float kDataVersionColorMember = 1.1f;

  // Factor on positions read from files; nothing changes it.
  static constexpr float positionReadScale = 1.0f;

  // Created on first use, never destroyed; null when allocation fails.
  static DataReaderHelper* getInstance();

  // Reads and decodes the file unless it is listed already, under any
  // spelling; a listed file stays listed even when its load decoded
  // nothing, but not when its load, or the load it is part of, was refused.
  void addDataFromFile(const std::string& filePath);
  // Forgets the file, under any spelling, so that it can be loaded again.
  static void removeConfigFile(const std::string& configFile);
  // Every listed file, in order of arrival, each under its one key
  // (ArmatureDataManager::configFileKey).
  static const std::vector<std::string>& getLoadedFiles();

  // The three decoders, for content given from memory. Outside any load a
  // read is a load of its own, as a file's is (addDataFromFile): its bones,
  // frames and values are held to one load's budgets, and when it is
  // refused the data it registered under the context's file are withdrawn.
  static void readXmlContent(std::string_view fileContent, DecodeContext* dataInfo);
  static void readJsonContent(std::string_view fileContent, DecodeContext* dataInfo);
  static void readBinaryContent(std::string_view fileContent, DecodeContext* dataInfo);

  // The decoders of each element kind, one set per form. Each makes its
  // datum, fills it and returns it holding one reference (readTransform
  // fills the pose and colour of a bone or frame in place).
  static ArmatureData* readArmature(const tinyxml2::XMLElement* armatureXml, DecodeContext* dataInfo);
  static BoneData* readBone(const tinyxml2::XMLElement* boneXml, DecodeContext* dataInfo);
  static DisplayData* readBoneDisplay(const tinyxml2::XMLElement* displayXml, DecodeContext* dataInfo);
  static AnimationData* readAnimation(const tinyxml2::XMLElement* animationXml, DecodeContext* dataInfo);
  // `armatureData` (may be null) gives each movement bone its parent.
  static MovementData* readMovement(const tinyxml2::XMLElement* movementXml, ArmatureData* armatureData,
                                    DecodeContext* dataInfo);
  static MovementBoneData* readMovementBone(const tinyxml2::XMLElement* movBoneXml,
                                            const tinyxml2::XMLElement* parentMovBoneXml, DecodeContext* dataInfo);
  // With a parent frame, the pose is made relative to it.
  static FrameData* readFrame(const tinyxml2::XMLElement* frameXml, const tinyxml2::XMLElement* parentFrameXml,
                              DecodeContext* dataInfo);
  static TextureData* readTexture(const tinyxml2::XMLElement* textureXml, DecodeContext* dataInfo);
  static ContourData* readContour(const tinyxml2::XMLElement* contourXml, DecodeContext* dataInfo);

  static ArmatureData* readArmature(const rapidjson::Value& json, DecodeContext* dataInfo);
  static BoneData* readBone(const rapidjson::Value& json, DecodeContext* dataInfo);
  static DisplayData* readBoneDisplay(const rapidjson::Value& json, DecodeContext* dataInfo);
  static AnimationData* readAnimation(const rapidjson::Value& json, DecodeContext* dataInfo);
  static MovementData* readMovement(const rapidjson::Value& json, DecodeContext* dataInfo);
  static MovementBoneData* readMovementBone(const rapidjson::Value& json, DecodeContext* dataInfo);
  static FrameData* readFrame(const rapidjson::Value& json, DecodeContext* dataInfo);
  static TextureData* readTexture(const rapidjson::Value& json, DecodeContext* dataInfo);
  static ContourData* readContour(const rapidjson::Value& json, DecodeContext* dataInfo);
  static void readTransform(const rapidjson::Value& json, BaseData* node, DecodeContext* dataInfo);

  static ArmatureData* readArmature(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  static BoneData* readBone(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  // Null when the record's child 1 is missing or not "displayType".
  static DisplayData* readBoneDisplay(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  static AnimationData* readAnimation(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  static MovementData* readMovement(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  static MovementBoneData* readMovementBone(KiteLoader* loader, const KiteBinaryNode* node,
                                            DecodeContext* dataInfo);
  static FrameData* readFrame(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  static TextureData* readTexture(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  static ContourData* readContour(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo);
  static void readTransform(KiteLoader* loader, const KiteBinaryNode* node, BaseData* baseData,
                            DecodeContext* dataInfo);

  // Routes every file's content to `decoder` instead of the form's decoder;
  // an empty function restores the decoders.
  static void setContentDecoder(ContentDecoder decoder);

  // Takes one frame from the allowance of the load the file is part of;
  // false once the load is refused, when the frame must not be read. A
  // file's frames are drawn in every form: a few bytes each in the file,
  // hundreds once decoded.
  static bool drawFrame(const DecodeContext& context);
  // The same for one bone of an armature's skeleton.
  static bool drawBone(const DecodeContext& context);

  // Registration: the manager takes the datum over under its name and the
  // file's path, and the decoder's own reference is released. A refused
  // load registers nothing more, and addDataFromFile withdraws what it had
  // registered (the path is then no longer listed).
  static void registerArmatureData(ArmatureData* armatureData, const DecodeContext& context);
  static void registerAnimationData(AnimationData* animationData, const DecodeContext& context);
  static void registerTextureData(TextureData* textureData, const DecodeContext& context);

  // Each frame starts where the previous one ended; the movement bone's
  // duration becomes the sum.
  static void setFrameIndexesFromDurations(MovementBoneData* movBoneData);
  // From the last frame back to the second: a predecessor whose skew differs
  // from its successor's by more than pi moves a whole turn towards it.
  static void unwindFrameRotations(MovementBoneData* movBoneData);
  // A copy of the last frame at the movement bone's end; none without frames.
  static void addClosingFrame(MovementBoneData* movBoneData);
  // After a JSON or binary movement bone's frames, by the data version in
  // force: frame timing and the closing frame below 0.3, the rotation pass
  // below 1.0.
  static void finishVersionedFrames(MovementBoneData* movBoneData, const DecodeContext& context);
  // The sheets of a file's "config_file_path" list: each entry without its
  // extension, as ".plist" and ".png" under the base folder. A null entry
  // ends the walk. With checkSheetFiles both files must exist and the list
  // must not describe a particle system. Only while the manager auto-loads.
  static void addSpriteSheets(const std::vector<const char*>& configFilePaths, const DecodeContext& context,
                              bool checkSheetFiles);

  // The version tests.
  static bool readsKiteCoordinates(float toolVersion) { return toolVersion >= kToolVersionKiteCoordinates; }
  static bool timesFramesByDuration(float dataVersion) { return dataVersion < kDataVersionFrameIndexes; }
  static bool needsRotationPass(float dataVersion) { return dataVersion < kDataVersionNoRotationPass; }
  static bool readsColorFromFirstChild(float dataVersion) { return dataVersion < kDataVersionColorMember; }

 private:
  DataReaderHelper() = default;

  static void decodeContent(ContentForm form, std::string_view content, DecodeContext* context);
  // Runs the form's decoder inside the load open, or in one of its own.
  static void readInLoad(ContentForm form, std::string_view content, DecodeContext* context);
  static void decodeXml(std::string_view fileContent, DecodeContext* dataInfo);
  static void decodeJson(std::string_view fileContent, DecodeContext* dataInfo);
  static void decodeBinary(std::string_view fileContent, DecodeContext* dataInfo);

  static std::vector<std::string> _configFileList;
  // The same keys, for lookups.
  static std::unordered_set<std::string> _configFileSet;
  static std::mutex _dataReaderMutex;
  static ContentDecoder _contentDecoder;
};

}  // namespace editor
