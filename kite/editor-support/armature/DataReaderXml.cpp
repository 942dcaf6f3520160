// The XML export of armatures (".xml"). Key frames hold each bone's pose in
// the armature's space, in degrees with y pointing down; the reader turns
// them into poses relative to the parent bone, in radians with y up.
// Attributes are read with the parser's typed queries: one that is absent or
// does not parse sets nothing.
#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/TextureData.h"
#include "editor-support/armature/TransformHelp.h"
#include "platform/DocumentCensus.h"

namespace editor {

namespace {

using tinyxml2::XMLElement;

// pi / 180 in single precision.
constexpr float kXmlDegreesToRadians = 0.017453292f;

// Like the helpers below, this leaves the field untouched when the attribute is absent or does not
// parse.
void readXmlString(const XMLElement* element, const char* name, std::string* field) {
  if (const char* text = element->Attribute(name)) *field = text;
}

void readXmlInt(const XMLElement* element, const char* name, int* field) { element->QueryIntAttribute(name, field); }

void readXmlFloat(const XMLElement* element, const char* name, float* field) {
  element->QueryFloatAttribute(name, field);
}

// "NaN" means linear; the tool's ease-in-out code 2 is the engine's 3.
void readXmlEasing(const XMLElement* element, int* easing) {
  // Other non-numeric text leaves the easing unchanged; any integer other than 2 is stored as it
  // is.
  const char* text = element->Attribute("twE");
  if (text == nullptr) return;
  if (std::strcmp(text, "NaN") == 0) {
    *easing = 0;
    return;
  }
  int code = 0;
  if (element->QueryIntAttribute("twE", &code) == tinyxml2::XML_SUCCESS) *easing = code == 2 ? 3 : code;
}

kite::BlendFunc xmlBlendFunc(int code) {
  // Any code other than 3, 5 or 8, including a missing "bd", gets the normal pair.
  switch (code) {
    case 3: return {0x306, 0x303};  // multiply: GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA
    case 5: return {1, 0x301};      // screen: GL_ONE, GL_ONE_MINUS_SRC_COLOR
    case 8: return {0x302, 1};      // add: GL_SRC_ALPHA, GL_ONE
    default: return {1, 0x303};     // normal: GL_ONE, GL_ONE_MINUS_SRC_ALPHA
  }
}

// multiplier × 2.55 + offset, truncated; out-of-range values saturate.
int xmlColorChannel(int multiplier, int offset) {
  // Computed in double precision, so large values cannot overflow before they are clamped. For
  // example, multiplier 50 and offset 10 give 137.5, which is truncated to 137.
  const double value = multiplier * 2.55 + offset;
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

void readXmlColorTransform(const XMLElement* colorXml, BaseData* node) {
  // Offsets 0 and multipliers 100 % unless given; the export's own defaults
  // for blue ("b" 100, "bM" 0) stay.
  int alpha = 0, red = 0, green = 0, blue = 100;
  int alphaPercent = 100, redPercent = 100, greenPercent = 100, bluePercent = 0;
  readXmlInt(colorXml, "a", &alpha);
  readXmlInt(colorXml, "r", &red);
  readXmlInt(colorXml, "g", &green);
  readXmlInt(colorXml, "b", &blue);
  readXmlInt(colorXml, "aM", &alphaPercent);
  readXmlInt(colorXml, "rM", &redPercent);
  readXmlInt(colorXml, "gM", &greenPercent);
  readXmlInt(colorXml, "bM", &bluePercent);
  node->a = xmlColorChannel(alphaPercent, alpha);
  node->r = xmlColorChannel(redPercent, red);
  node->g = xmlColorChannel(greenPercent, green);
  node->b = xmlColorChannel(bluePercent, blue);
  node->hasColor = true;
}

// The first "b" child of the movement of each "name": a movement's bones
// each look up their parent's.
std::unordered_map<std::string, const XMLElement*> xmlMovementBonesByName(const XMLElement* movementXml) {
  std::unordered_map<std::string, const XMLElement*> bones;
  for (const XMLElement* boneXml = movementXml->FirstChildElement("b"); boneXml != nullptr;
       boneXml = boneXml->NextSiblingElement("b")) {
    // emplace keeps the first element for a name; later bones with the same name are not entered.
    if (const char* boneName = boneXml->Attribute("name")) bones.emplace(boneName, boneXml);
  }
  return bones;
}

// A parent movement bone's frames as a child's walk meets them: where each
// starts and how long it lasts (a frame without "dr" keeps the length
// before). Made once per parent, whatever the number of its children.
struct ParentFrames {
  // All three vectors run in parallel, one entry per "f" child, in document order.
  std::vector<const XMLElement*> frames;
  std::vector<int64_t> starts;
  std::vector<int> lengths;
  // No length below 0: the frames tile time in order, so the one holding a
  // time is found by halving.
  bool tiled = true;

  // A null parent leaves every vector empty, which is how the "none" value in readMovement is
  // built.
  explicit ParentFrames(const XMLElement* parentXml) {
    int64_t start = 0;
    int length = 0;
    for (const XMLElement* frameXml = parentXml != nullptr ? parentXml->FirstChildElement("f") : nullptr;
         frameXml != nullptr; frameXml = frameXml->NextSiblingElement("f")) {
      // Each start is the previous start plus the previous length. For example, "dr" values 5,
      // (missing) and 3 give starts 0, 5, 10 and lengths 5, 5, 3. A first frame with no "dr" has
      // length 0.
      start += length;
      readXmlInt(frameXml, "dr", &length);
      frames.push_back(frameXml);
      starts.push_back(start);
      lengths.push_back(length);
      if (length < 0) tiled = false;
    }
  }

  // The span is half-open, so a frame of length 0 never holds any time.
  bool holds(size_t index, int64_t time) const {
    return time >= starts[index] && time < starts[index] + lengths[index];
  }

  // Where the walk stands at `time` after standing at `current` (the count
  // for none yet): the frame in force stays while it holds the time;
  // otherwise the first later frame that holds it, or the last once they run
  // out. Frames that do not tile are walked one by one, at most `stepsLeft`
  // steps in all.
  size_t next(size_t current, int64_t time, size_t* stepsLeft, const std::string& file) const {
    const size_t count = frames.size();
    // The count itself stands for "nothing chosen yet", so the first call searches from frame 0.
    if (current < count && holds(current, time)) return current;
    size_t first = current < count ? current + 1 : 0;
    if (tiled) {
      // upper_bound finds the first start after the time, so found − 1 is the last frame starting
      // at or before it. Using the example starts 0, 5, 10 and lengths 5, 5, 3: time 7 gives frame
      // 1, and time 20 holds nowhere and gives the last frame, 2.
      const size_t found = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), time) - starts.begin());
      // Only a frame at or after `first` is accepted; a time that falls before it also yields the
      // last frame.
      if (found > first && holds(found - 1, time)) return found - 1;
      return count - 1;
    }
    // stepsLeft is shared by the whole file, through dataInfo->recordsLeft. Once it is spent, each
    // further call returns the frame it has reached without walking.
    if (first >= count) return count - 1;
    for (; first + 1 < count && !holds(first, time); ++first) {
      if (*stepsLeft == 0) {
        kite::log("armature file %s: parent frames walked too often, the rest read under the last reached", file.c_str());
        return first;
      }
      --*stepsLeft;
    }
    return first;
  }
};

// Declared here so readMovement, above its definition, can pass it the cached parent frames.
MovementBoneData* readMovementBoneOver(const XMLElement* movBoneXml, const ParentFrames& parent,
                                       DataReaderHelper::DecodeContext* dataInfo);

}  // namespace

void DataReaderHelper::readXmlContent(std::string_view fileContent, DecodeContext* dataInfo) {
  // Decodes nothing itself: it passes the text to readInLoad, tagged as the XML form.
  readInLoad(ContentForm::Xml, fileContent, dataInfo);
}

void DataReaderHelper::decodeXml(std::string_view fileContent, DecodeContext* dataInfo) {
  // Entity processing is on, and whitespace inside text is kept as written.
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (kite::DocumentCensus::parseXml(document, fileContent.data(), fileContent.size(), dataInfo->filename) !=
      kite::DocumentCensus::XmlRead::PARSED) {
    return;
  }
  // Parent frames with negative lengths are walked one by one for each
  // child frame: at most a few steps per byte of the file in all.
  dataInfo->recordsLeft = fileContent.size() / 4 + 512;
  const XMLElement* root = document.FirstChildElement();
  if (root == nullptr) return;

  // toolVersion decides whether positions and pivots come from the "kite_"-prefixed attributes; it
  // stays unchanged if the root has no numeric "version".
  readXmlFloat(root, "version", &dataInfo->toolVersion);

  // Armatures are registered before animations are read because readAnimation looks up its
  // armature in the manager by name. An armature in the same file can therefore be found, unless
  // the load has been refused.
  if (const XMLElement* armatures = root->FirstChildElement("armatures")) {
    for (const XMLElement* armatureXml = armatures->FirstChildElement("armature"); armatureXml != nullptr;
         armatureXml = armatureXml->NextSiblingElement("armature"))
      registerArmatureData(readArmature(armatureXml, dataInfo), *dataInfo);
  }
  if (const XMLElement* animations = root->FirstChildElement("animations")) {
    for (const XMLElement* animationXml = animations->FirstChildElement("animation"); animationXml != nullptr;
         animationXml = animationXml->NextSiblingElement("animation"))
      registerAnimationData(readAnimation(animationXml, dataInfo), *dataInfo);
  }
  if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas")) {
    for (const XMLElement* textureXml = atlas->FirstChildElement("SubTexture"); textureXml != nullptr;
         textureXml = textureXml->NextSiblingElement("SubTexture"))
      registerTextureData(readTexture(textureXml, dataInfo), *dataInfo);
  }
}

ArmatureData* DataReaderHelper::readArmature(const XMLElement* armatureXml, DecodeContext* dataInfo) {
  auto* armatureData = new ArmatureData();
  armatureData->init();
  readXmlString(armatureXml, "name", &armatureData->name);
  for (const XMLElement* boneXml = armatureXml->FirstChildElement("b"); boneXml != nullptr;
       boneXml = boneXml->NextSiblingElement("b")) {
    // Once drawBone refuses, the remaining bones are skipped, but the armature is still returned
    // with the bones read so far.
    if (!drawBone(*dataInfo)) break;
    BoneData* boneData = readBone(boneXml, dataInfo);
    armatureData->addBoneData(boneData);
    boneData->release();
  }
  return armatureData;
}

BoneData* DataReaderHelper::readBone(const XMLElement* boneXml, DecodeContext* dataInfo) {
  auto* boneData = new BoneData();
  boneData->init();
  readXmlString(boneXml, "name", &boneData->name);
  readXmlString(boneXml, "parent", &boneData->parentName);
  // Only z is read on the bone here; each frame's pose comes from its own attributes.
  readXmlInt(boneXml, "z", &boneData->zOrder);
  for (const XMLElement* displayXml = boneXml->FirstChildElement("d"); displayXml != nullptr;
       displayXml = displayXml->NextSiblingElement("d")) {
    DisplayData* displayData = readBoneDisplay(displayXml, dataInfo);
    boneData->addDisplayData(displayData);
    displayData->release();
  }
  return boneData;
}

DisplayData* DataReaderHelper::readBoneDisplay(const XMLElement* displayXml, DecodeContext* /*dataInfo*/) {
  int isArmature = 0;
  readXmlInt(displayXml, "isArmature", &isArmature);
  DisplayData* displayData = nullptr;
  // XML gives only sprite and armature displays; any non-zero "isArmature" gives the armature
  // kind.
  if (isArmature != 0)
    displayData = new ArmatureDisplayData();
  else
    displayData = new SpriteDisplayData();
  readXmlString(displayXml, "name", &displayData->displayName);
  return displayData;
}

AnimationData* DataReaderHelper::readAnimation(const XMLElement* animationXml, DecodeContext* dataInfo) {
  auto* animationData = new AnimationData();
  readXmlString(animationXml, "name", &animationData->name);

  ArmatureDataManager* manager = ArmatureDataManager::getInstance();
  // The armature is found by the animation's own name. Without it, no bone has a parent, and every
  // frame is read in the armature's space.
  ArmatureData* armatureData = manager != nullptr ? manager->getArmatureData(animationData->name) : nullptr;
  if (armatureData == nullptr)
    kite::log("armature file %s: animation %s has no armature, its bones have no parents", dataInfo->filename.c_str(),
              animationData->name.c_str());

  for (const XMLElement* movementXml = animationXml->FirstChildElement("mov"); movementXml != nullptr;
       movementXml = movementXml->NextSiblingElement("mov")) {
    MovementData* movementData = readMovement(movementXml, armatureData, dataInfo);
    animationData->addMovement(movementData);
    movementData->release();
  }
  return animationData;
}

MovementData* DataReaderHelper::readMovement(const XMLElement* movementXml, ArmatureData* armatureData,
                                             DecodeContext* dataInfo) {
  auto* movementData = new MovementData();
  readXmlString(movementXml, "name", &movementData->name);
  readXmlInt(movementXml, "dr", &movementData->duration);
  readXmlInt(movementXml, "to", &movementData->durationTo);
  readXmlInt(movementXml, "drTW", &movementData->durationTween);
  int loop = 0;
  // The loop flag changes only when "lp" parses as an integer; any non-zero value means loop.
  if (movementXml->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS) movementData->loop = loop != 0;
  readXmlEasing(movementXml, &movementData->easing);

  const std::unordered_map<std::string, const XMLElement*> bonesByName = xmlMovementBonesByName(movementXml);
  // One ParentFrames per parent element, built on first use by try_emplace and shared by all of
  // that parent's children. Pointers to its values stay valid as the map grows, because
  // unordered_map never moves its elements.
  std::unordered_map<const XMLElement*, ParentFrames> parents;
  // An empty ParentFrames: children of no known parent read every frame without a parent frame.
  const ParentFrames none(nullptr);
  const XMLElement* movBoneXml = movementXml->FirstChildElement("b");
  while (movBoneXml != nullptr) {
    std::string name;
    readXmlString(movBoneXml, "name", &name);
    // A bone listed twice keeps its first frames; the walk goes on with
    // whatever element follows.
    if (movementData->getMovementBoneData(name) != nullptr) {
      movBoneXml = movBoneXml->NextSiblingElement();
      continue;
    }

    const BoneData* boneData = armatureData != nullptr ? armatureData->getBoneData(name) : nullptr;
    if (boneData == nullptr && armatureData != nullptr)
      kite::log("armature file %s: movement %s animates %s, which is no bone of %s, read without parent",
                dataInfo->filename.c_str(), movementData->name.c_str(), name.c_str(), armatureData->name.c_str());
    const ParentFrames* parent = &none;
    // A parent that has no "b" element in this movement leaves the child read without a parent,
    // just like a root bone.
    if (boneData != nullptr && !boneData->parentName.empty()) {
      const auto parentXml = bonesByName.find(boneData->parentName);
      if (parentXml != bonesByName.end())
        parent = &parents.try_emplace(parentXml->second, parentXml->second).first->second;
    }

    MovementBoneData* movBoneData = readMovementBoneOver(movBoneXml, *parent, dataInfo);
    movementData->addMovementBoneData(movBoneData);
    movBoneData->release();
    movBoneXml = movBoneXml->NextSiblingElement("b");
  }
  return movementData;
}

MovementBoneData* DataReaderHelper::readMovementBone(const XMLElement* movBoneXml, const XMLElement* parentMovBoneXml,
                                                     DecodeContext* dataInfo) {
  // Builds the parent's frame table just for this call; readMovement uses the cached tables
  // instead.
  return readMovementBoneOver(movBoneXml, ParentFrames(parentMovBoneXml), dataInfo);
}

namespace {

MovementBoneData* readMovementBoneOver(const XMLElement* movBoneXml, const ParentFrames& parent,
                                       DataReaderHelper::DecodeContext* dataInfo) {
  auto* movBoneData = new MovementBoneData();
  movBoneData->init();
  readXmlFloat(movBoneXml, "sc", &movBoneData->scale);
  float delay = 0.0f;
  // A positive delay is reduced by one. For example, "dl" 0.5 becomes −0.5, while 0 and negative
  // values stay as they are.
  if (movBoneXml->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS)
    movBoneData->delay = delay > 0.0f ? delay - 1.0f : delay;
  readXmlString(movBoneXml, "name", &movBoneData->name);

  // The parent frame in force at the running total: the last one whose
  // span [start, start + length) was reached; the last stays once they run out.
  size_t parentIndex = parent.frames.size();
  int64_t total = 0;
  for (const XMLElement* frameXml = movBoneXml->FirstChildElement("f"); frameXml != nullptr;
       frameXml = frameXml->NextSiblingElement("f")) {
    if (!DataReaderHelper::drawFrame(*dataInfo)) break;
    // total is the child frame's start time, so the parent frame chosen is the one in force when
    // this child frame begins.
    if (!parent.frames.empty()) parentIndex = parent.next(parentIndex, total, &dataInfo->recordsLeft, dataInfo->filename);
    const XMLElement* parentFrame = parentIndex < parent.frames.size() ? parent.frames[parentIndex] : nullptr;

    FrameData* frameData = DataReaderHelper::readFrame(frameXml, parentFrame, dataInfo);
    movBoneData->addFrameData(frameData);
    // The duration is read inside readFrame, so it is only added to the total after the frame is
    // built.
    total += frameData->duration;
    frameData->release();
  }

  // XML frames are always timed by duration, so all three finishing steps run whatever the
  // version, in the same order finishVersionedFrames uses.
  DataReaderHelper::setFrameIndexesFromDurations(movBoneData);
  DataReaderHelper::unwindFrameRotations(movBoneData);
  DataReaderHelper::addClosingFrame(movBoneData);
  return movBoneData;
}

}  // namespace

FrameData* DataReaderHelper::readFrame(const XMLElement* frameXml, const XMLElement* parentFrameXml,
                                       DecodeContext* dataInfo) {
  auto* frameData = new FrameData();
  readXmlString(frameXml, "mov", &frameData->movement);
  readXmlString(frameXml, "evt", &frameData->event);
  readXmlString(frameXml, "sd", &frameData->sound);
  readXmlString(frameXml, "sdE", &frameData->soundEffect);
  frameXml->QueryBoolAttribute("tweenFrame", &frameData->tweenFrame);

  const bool kiteCoordinates = readsKiteCoordinates(dataInfo->toolVersion);
  const char* xName = kiteCoordinates ? "kite_x" : "x";
  const char* yName = kiteCoordinates ? "kite_y" : "y";
  float value = 0.0f;
  // Positions are scaled, and y is negated so that it points up.
  if (frameXml->QueryFloatAttribute(xName, &value) == tinyxml2::XML_SUCCESS) frameData->x = value * positionReadScale;
  if (frameXml->QueryFloatAttribute(yName, &value) == tinyxml2::XML_SUCCESS)
    frameData->y = -(value * positionReadScale);
  readXmlFloat(frameXml, "cX", &frameData->scaleX);
  readXmlFloat(frameXml, "cY", &frameData->scaleY);
  if (frameXml->QueryFloatAttribute("kX", &value) == tinyxml2::XML_SUCCESS)
    frameData->skewX = value * kXmlDegreesToRadians;
  // "kY" is negated as well as converted. For example, 90 becomes about −1.5708.
  if (frameXml->QueryFloatAttribute("kY", &value) == tinyxml2::XML_SUCCESS)
    frameData->skewY = value * -kXmlDegreesToRadians;
  readXmlInt(frameXml, "dr", &frameData->duration);
  readXmlInt(frameXml, "dI", &frameData->displayIndex);
  readXmlInt(frameXml, "z", &frameData->zOrder);
  readXmlFloat(frameXml, "twR", &frameData->tweenRotate);
  int blendCode = 0;
  // The blend pair changes only when "bd" parses; otherwise the frame keeps its constructed blend.
  if (frameXml->QueryIntAttribute("bd", &blendCode) == tinyxml2::XML_SUCCESS)
    frameData->blendFunc = xmlBlendFunc(blendCode);
  readXmlEasing(frameXml, &frameData->easing);

  if (const XMLElement* colorXml = frameXml->FirstChildElement("colorTransform"))
    readXmlColorTransform(colorXml, frameData);

  if (parentFrameXml != nullptr) {
    // The parent's position and skew go through the same conversions as the child's before
    // transformFromParent; its scale is not read. Missing attributes keep BaseData's constructed
    // values.
    BaseData parent;
    readXmlFloat(parentFrameXml, xName, &parent.x);
    readXmlFloat(parentFrameXml, yName, &parent.y);
    readXmlFloat(parentFrameXml, "kX", &parent.skewX);
    readXmlFloat(parentFrameXml, "kY", &parent.skewY);
    parent.y = -parent.y;
    parent.skewX *= kXmlDegreesToRadians;
    parent.skewY *= -kXmlDegreesToRadians;
    TransformHelp::transformFromParent(*frameData, parent);
  }
  return frameData;
}

TextureData* DataReaderHelper::readTexture(const XMLElement* textureXml, DecodeContext* dataInfo) {
  auto* textureData = new TextureData();
  textureData->init();
  readXmlString(textureXml, "name", &textureData->name);

  const bool kiteCoordinates = readsKiteCoordinates(dataInfo->toolVersion);
  float pivotX = 0.0f, pivotY = 0.0f, width = 0.0f, height = 0.0f;
  const bool hasPivotX =
      textureXml->QueryFloatAttribute(kiteCoordinates ? "kite_pX" : "pX", &pivotX) == tinyxml2::XML_SUCCESS;
  const bool hasPivotY =
      textureXml->QueryFloatAttribute(kiteCoordinates ? "kite_pY" : "pY", &pivotY) == tinyxml2::XML_SUCCESS;
  textureXml->QueryFloatAttribute("width", &width);
  textureXml->QueryFloatAttribute("height", &height);
  // Pixels from the top-left become fractions from the bottom-left; an axis
  // without a pivot or a size keeps the centre.
  if (hasPivotX && width != 0.0f) textureData->pivotX = pivotX / width;
  if (hasPivotY && height != 0.0f) textureData->pivotY = (height - pivotY) / height;

  for (const XMLElement* contourXml = textureXml->FirstChildElement("con"); contourXml != nullptr;
       contourXml = contourXml->NextSiblingElement("con")) {
    ContourData* contourData = readContour(contourXml, dataInfo);
    textureData->addContourData(contourData);
    contourData->release();
  }
  return textureData;
}

ContourData* DataReaderHelper::readContour(const XMLElement* contourXml, DecodeContext* /*dataInfo*/) {
  auto* contourData = new ContourData();
  contourData->init();
  for (const XMLElement* vertexXml = contourXml->FirstChildElement("con_vt"); vertexXml != nullptr;
       vertexXml = vertexXml->NextSiblingElement("con_vt")) {
    kite::Vec2 vertex;
    readXmlFloat(vertexXml, "x", &vertex.x);
    readXmlFloat(vertexXml, "y", &vertex.y);
    // The vertex's y is negated so that it points up, like frame positions. Vertices keep the
    // document's order, unlike JSON contours.
    vertex.y = -vertex.y;
    contourData->addVertex(vertex);
  }
  return contourData;
}

}  // namespace editor
