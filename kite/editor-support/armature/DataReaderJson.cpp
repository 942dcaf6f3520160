// The JSON export of armatures (".json", ".ExportJson"): an object per
// datum, positions in pixels, angles in radians. Values are read with the
// typed getters, so a missing or wrongly typed key gives its default.
#include <rapidjson/document.h>

#include <cstring>
#include <vector>

#include "editor-support/DictionaryHelper.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/TextureData.h"
#include "platform/DocumentCensus.h"

namespace editor {

namespace {

// Blend pair that readFrame uses when a frame has no "bd_src" or "bd_dst" key; readFrame casts
// each value to GLenum.
constexpr int kJsonBlendSource = 1;         // GL_ONE
constexpr int kJsonBlendDestination = 771;  // GL_ONE_MINUS_SRC_ALPHA

// A string member, or the field left as it was.
void readJsonString(const rapidjson::Value& json, const char* key, std::string* field) {
  // The field is only overwritten when the getter returns a non-null string, so whatever it held
  // before survives a missing key.
  if (const char* text = DictionaryHelper::getInstance()->getStringValueJson(json, key)) *field = text;
}

// Each channel defaults to 255 and hasColor is set even when all four keys are absent, so an empty
// colour object still gives opaque white (255, 255, 255, 255) rather than "no colour".
void readJsonColor(const rapidjson::Value& colorJson, BaseData* node) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  node->a = dic->getIntValueJson(colorJson, "a", 255);
  node->r = dic->getIntValueJson(colorJson, "r", 255);
  node->g = dic->getIntValueJson(colorJson, "g", 255);
  node->b = dic->getIntValueJson(colorJson, "b", 255);
  node->hasColor = true;
}

}  // namespace

// Decodes nothing itself: it passes the text to readInLoad, tagged as the JSON form.
void DataReaderHelper::readJsonContent(std::string_view fileContent, DecodeContext* dataInfo) {
  readInLoad(ContentForm::Json, fileContent, dataInfo);
}

void DataReaderHelper::decodeJson(std::string_view fileContent, DecodeContext* dataInfo) {
  const char* text = fileContent.data();
  size_t length = fileContent.size();
  // A leading UTF-8 byte order mark is skipped so the parser starts at the first JSON character; a
  // text shorter than three bytes is passed on unchanged.
  if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    length -= 3;
  }

  // Iterative parsing: a deeply nested text must not exhaust the stack.
  if (!kite::DocumentCensus::admitJson(text, length, dataInfo->filename)) return;
  rapidjson::Document json;
  // The explicit length means the text need not end in a null byte; it also keeps the parser
  // inside the view after the byte order mark is skipped.
  json.Parse<rapidjson::kParseIterativeFlag>(text, length);
  // A malformed text registers nothing; there is no partial decode.
  if (json.HasParseError()) return;

  DictionaryHelper* dic = DictionaryHelper::getInstance();
  // Must be set before any armature or texture is read, because readTransform and the sprite skin
  // multiply every x and y by it: with content_scale 2, an x of 10 becomes 20 × positionReadScale.
  dataInfo->contentScale = dic->getFloatValueJson(json, "content_scale", 1.0f);

  // Armatures are read before animations because readArmature writes dataInfo->dataVersion, which
  // readFrame and finishVersionedFrames consult. Every animation in the file therefore follows the
  // version of the last armature read, or the context's existing value if there is none. Each
  // register call takes the new object and releases it.
  const int armatureCount = dic->getArrayCountJson(json, "armature_data");
  for (int i = 0; i < armatureCount; ++i)
    registerArmatureData(readArmature(dic->getSubDictionaryJson(json, "armature_data", i), dataInfo), *dataInfo);

  const int animationCount = dic->getArrayCountJson(json, "animation_data");
  for (int i = 0; i < animationCount; ++i)
    registerAnimationData(readAnimation(dic->getSubDictionaryJson(json, "animation_data", i), dataInfo), *dataInfo);

  const int textureCount = dic->getArrayCountJson(json, "texture_data");
  for (int i = 0; i < textureCount; ++i)
    registerTextureData(readTexture(dic->getSubDictionaryJson(json, "texture_data", i), dataInfo), *dataInfo);

  // addSpriteSheets stops at the first null entry, so any path after a missing or non-string
  // element is ignored.
  std::vector<const char*> configFilePaths;
  const int configCount = dic->getArrayCountJson(json, "config_file_path");
  for (int i = 0; i < configCount; ++i)
    configFilePaths.push_back(dic->getStringValueFromArrayJson(json, "config_file_path", static_cast<uint32_t>(i)));
  // true asks addSpriteSheets to check that the sheet's files exist and that the plist is not a
  // particle system before loading it.
  addSpriteSheets(configFilePaths, *dataInfo, true);
}

// Returns a new armature with one reference that the caller owns; decodeJson passes it to
// registerArmatureData, which releases it.
ArmatureData* DataReaderHelper::readArmature(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* armatureData = new ArmatureData();
  armatureData->init();
  readJsonString(json, "name", &armatureData->name);

  // Everything decoded after this armature follows its version.
  armatureData->dataVersion = dic->getFloatValueJson(json, "version", 0.1f);
  // A missing "version" gives 0.1, and that value then governs frame timing and the colour layout
  // for everything decoded after it.
  dataInfo->dataVersion = armatureData->dataVersion;

  const int boneCount = dic->getArrayCountJson(json, "bone_data");
  for (int i = 0; i < boneCount; ++i) {
    // Once drawBone refuses, the remaining bones are skipped, but the armature is still returned
    // with the bones read so far.
    if (!drawBone(*dataInfo)) break;
    BoneData* boneData = readBone(dic->getSubDictionaryJson(json, "bone_data", i), dataInfo);
    armatureData->addBoneData(boneData);
    // Each child object is released right after it is added, so only the container is left holding
    // it.
    boneData->release();
  }
  return armatureData;
}

BoneData* DataReaderHelper::readBone(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* boneData = new BoneData();
  boneData->init();
  // readTransform reads the colour according to dataInfo->dataVersion, which readArmature has
  // already set for this armature.
  readTransform(json, boneData, dataInfo);
  readJsonString(json, "name", &boneData->name);
  readJsonString(json, "parent", &boneData->parentName);

  const int displayCount = dic->getArrayCountJson(json, "display_data");
  for (int i = 0; i < displayCount; ++i) {
    DisplayData* displayData = readBoneDisplay(dic->getSubDictionaryJson(json, "display_data", i), dataInfo);
    boneData->addDisplayData(displayData);
    displayData->release();
  }
  return boneData;
}

DisplayData* DataReaderHelper::readBoneDisplay(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  const int displayType = dic->getIntValueJson(json, "displayType", DisplayData::kSprite);

  DisplayData* displayData = nullptr;
  switch (displayType) {
    case DisplayData::kSprite: {
      auto* spriteDisplay = new SpriteDisplayData();
      readJsonString(json, "name", &spriteDisplay->displayName);
      // Only the first skin entry is read; any later ones are ignored.
      if (dic->getArrayCountJson(json, "skin_data") > 0) {
        const rapidjson::Value& skinJson = dic->getSubDictionaryJson(json, "skin_data", 0);
        BaseData& skin = spriteDisplay->skin;
        // The skin position uses the same scaling as readTransform: positionReadScale multiplied
        // by the file's content scale.
        skin.x = dic->getFloatValueJson(skinJson, "x") * positionReadScale * dataInfo->contentScale;
        skin.y = dic->getFloatValueJson(skinJson, "y") * positionReadScale * dataInfo->contentScale;
        skin.scaleX = dic->getFloatValueJson(skinJson, "cX", 1.0f);
        skin.scaleY = dic->getFloatValueJson(skinJson, "cY", 1.0f);
        // The export's own default skew is one radian.
        skin.skewX = dic->getFloatValueJson(skinJson, "kX", 1.0f);
        // The "kY" default matches "kX" (1.0, not 0), unlike readTransform, whose skews default to
        // 0.
        skin.skewY = dic->getFloatValueJson(skinJson, "kY", 1.0f);
      }
      displayData = spriteDisplay;
      break;
    }
    case DisplayData::kArmature:
      displayData = new ArmatureDisplayData();
      readJsonString(json, "name", &displayData->displayName);
      break;
    case DisplayData::kParticle:
      displayData = new ParticleDisplayData();
      // The particle's name is its plist path joined to the file's base path; with no "plist" key
      // the display name is left as constructed.
      if (const char* plist = dic->getStringValueJson(json, "plist"))
        displayData->displayName = dataInfo->baseFilePath + plist;
      break;
    default: displayData = new SpriteDisplayData(); break;
  }
  displayData->displayType = displayType;
  return displayData;
}

AnimationData* DataReaderHelper::readAnimation(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* animationData = new AnimationData();
  readJsonString(json, "name", &animationData->name);

  const int movementCount = dic->getArrayCountJson(json, "mov_data");
  for (int i = 0; i < movementCount; ++i) {
    MovementData* movementData = readMovement(dic->getSubDictionaryJson(json, "mov_data", i), dataInfo);
    animationData->addMovement(movementData);
    movementData->release();
  }
  return animationData;
}

MovementData* DataReaderHelper::readMovement(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* movementData = new MovementData();
  readJsonString(json, "name", &movementData->name);
  // Movements loop unless "lp" is given as false.
  movementData->loop = dic->getBooleanValueJson(json, "lp", true);
  movementData->durationTween = dic->getIntValueJson(json, "drTW");
  movementData->durationTo = dic->getIntValueJson(json, "to");
  movementData->duration = dic->getIntValueJson(json, "dr");
  // The speed factor belongs with an explicit duration.
  movementData->scale = dic->checkObjectExistJson(json, "dr") ? dic->getFloatValueJson(json, "sc", 1.0f) : 1.0f;
  movementData->easing = dic->getIntValueJson(json, "twE");

  const int boneCount = dic->getArrayCountJson(json, "mov_bone_data");
  for (int i = 0; i < boneCount; ++i) {
    MovementBoneData* movBoneData = readMovementBone(dic->getSubDictionaryJson(json, "mov_bone_data", i), dataInfo);
    movementData->addMovementBoneData(movBoneData);
    movBoneData->release();
  }
  return movementData;
}

MovementBoneData* DataReaderHelper::readMovementBone(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* movBoneData = new MovementBoneData();
  movBoneData->init();
  movBoneData->delay = dic->getFloatValueJson(json, "dl");
  readJsonString(json, "name", &movBoneData->name);

  const int frameCount = dic->getArrayCountJson(json, "frame_data");
  for (int i = 0; i < frameCount; ++i) {
    // A refused frame stops this bone's frames. The frames already read still go through
    // finishVersionedFrames below.
    if (!drawFrame(*dataInfo)) break;
    FrameData* frameData = readFrame(dic->getSubDictionaryJson(json, "frame_data", i), dataInfo);
    movBoneData->addFrameData(frameData);
    frameData->release();
  }

  // Runs only after every frame is in, because frame indexes and the closing frame are built from
  // the whole list of durations.
  finishVersionedFrames(movBoneData, *dataInfo);
  return movBoneData;
}

FrameData* DataReaderHelper::readFrame(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* frameData = new FrameData();
  readTransform(json, frameData, dataInfo);

  frameData->easing = dic->getIntValueJson(json, "twE");
  frameData->displayIndex = dic->getIntValueJson(json, "dI");
  frameData->blendFunc.src = static_cast<GLenum>(dic->getIntValueJson(json, "bd_src", kJsonBlendSource));
  frameData->blendFunc.dst = static_cast<GLenum>(dic->getIntValueJson(json, "bd_dst", kJsonBlendDestination));
  frameData->tweenFrame = dic->getBooleanValueJson(json, "tweenFrame", true);
  readJsonString(json, "evt", &frameData->event);

  // Duration-timed versions store each frame's length ("dr", default 1), and
  // setFrameIndexesFromDurations later turns these into indexes. Older versions store the absolute
  // frame index "fi" directly.
  if (timesFramesByDuration(dataInfo->dataVersion))
    frameData->duration = dic->getIntValueJson(json, "dr", 1);
  else
    frameData->frameIndex = dic->getIntValueJson(json, "fi");

  const int paramCount = dic->getArrayCountJson(json, "twEP");
  // With no "twEP" entries, easingParamCount and easingParams keep their constructed values.
  // Otherwise the frame owns a new array holding one float per entry.
  if (paramCount != 0) {
    frameData->easingParamCount = paramCount;
    frameData->easingParams = new float[paramCount];
    for (int i = 0; i < paramCount; ++i)
      frameData->easingParams[i] = dic->getFloatValueFromArrayJson(json, "twEP", static_cast<uint32_t>(i));
  }
  return frameData;
}

// Shared by bones and frames. Positions are scaled, but skews are taken as stored in radians with
// no conversion; scale defaults to 1 and everything else to 0.
void DataReaderHelper::readTransform(const rapidjson::Value& json, BaseData* node, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  node->x = dic->getFloatValueJson(json, "x") * positionReadScale * dataInfo->contentScale;
  node->y = dic->getFloatValueJson(json, "y") * positionReadScale * dataInfo->contentScale;
  node->zOrder = dic->getIntValueJson(json, "z");
  node->skewX = dic->getFloatValueJson(json, "kX");
  node->skewY = dic->getFloatValueJson(json, "kY");
  node->scaleX = dic->getFloatValueJson(json, "cX", 1.0f);
  node->scaleY = dic->getFloatValueJson(json, "cY", 1.0f);

  // The version decides where the colour lives. Older data reads element 0 of the node itself;
  // newer data reads the "color" member. A node without either gets no colour, and hasColor is
  // left unchanged.
  if (readsColorFromFirstChild(dataInfo->dataVersion)) {
    // Older exports keep the colour as element 0 of an array-valued node.
    if (dic->checkObjectExistJson(json, 0)) readJsonColor(dic->getSubDictionaryJson(json, 0), node);
  } else if (dic->checkObjectExistJson(json, "color")) {
    readJsonColor(dic->getSubDictionaryJson(json, "color"), node);
  }
}

// Width, height and pivot are stored exactly as given, with no content scale applied.
TextureData* DataReaderHelper::readTexture(const rapidjson::Value& json, DecodeContext* dataInfo) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* textureData = new TextureData();
  textureData->init();
  readJsonString(json, "name", &textureData->name);
  textureData->width = dic->getFloatValueJson(json, "width");
  textureData->height = dic->getFloatValueJson(json, "height");
  textureData->pivotX = dic->getFloatValueJson(json, "pX");
  textureData->pivotY = dic->getFloatValueJson(json, "pY");

  const int contourCount = dic->getArrayCountJson(json, "contour_data");
  for (int i = 0; i < contourCount; ++i) {
    ContourData* contourData = readContour(dic->getSubDictionaryJson(json, "contour_data", i), dataInfo);
    textureData->addContourData(contourData);
    contourData->release();
  }
  return textureData;
}

ContourData* DataReaderHelper::readContour(const rapidjson::Value& json, DecodeContext* /*dataInfo*/) {
  DictionaryHelper* dic = DictionaryHelper::getInstance();
  auto* contourData = new ContourData();
  contourData->init();
  // Stored from the last vertex to the first.
  const int vertexCount = dic->getArrayCountJson(json, "vertex");
  // For example, vertices A, B, C in the file end up in the contour as C, B, A.
  for (int i = vertexCount - 1; i >= 0; --i) {
    const rapidjson::Value& vertexJson = dic->getSubDictionaryJson(json, "vertex", i);
    contourData->addVertex(
        kite::Vec2(dic->getFloatValueJson(vertexJson, "x"), dic->getFloatValueJson(vertexJson, "y")));
  }
  return contourData;
}

}  // namespace editor
