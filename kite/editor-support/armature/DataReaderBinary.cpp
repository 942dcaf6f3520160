// The binary export of armatures (".ksb"): the JSON export's tree in the
// older binary container. Values are converted from their texts; some are
// found by their position among a record's children rather than by key, and
// a position the record does not have reads as absent.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/ktUtils.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/TextureData.h"

namespace editor {

namespace {

// A record's children, charged to the file's budget. Past the budget a
// record reads as childless.
struct BinaryChildren {
  // Null with a count of 0 stands for a childless record; callers index only below count, because
  // operator[] has no range check of its own.
  const KiteBinaryNode* first = nullptr;
  int count = 0;

  const KiteBinaryNode& operator[](int i) const { return first[i]; }
};

// Charges every child of the record against context->recordsLeft before handing the array out, so
// each call on the same record costs its children again. A record with no children returns before
// the budget is tested, so it costs nothing even once the budget is spent.
BinaryChildren binaryChildren(KiteLoader* loader, const KiteBinaryNode* node,
                              DataReaderHelper::DecodeContext* context) {
  BinaryChildren children;
  const int count = node->getChildNum(loader);
  if (count == 0) return children;
  // All or nothing: with 3 records left and a record of 4 children, nothing is handed out and the
  // budget drops to 0. With 10 left, the 4 children are returned and 6 remain.
  if (context->recordsLeft < static_cast<size_t>(count)) {
    // The budget stays at 0 afterwards, so later refusals in the same file find it empty and the
    // message is logged once per file.
    if (context->recordsLeft != 0)
      kite::log("armature file %s: records shared too often, the rest is skipped", context->filename.c_str());
    context->recordsLeft = 0;
    return children;
  }
  context->recordsLeft -= static_cast<size_t>(count);
  children.first = node->getChildArray(loader);
  children.count = count;
  return children;
}

// Exact, case-sensitive match of the record's key.
bool binaryKeyIs(KiteLoader* loader, const KiteBinaryNode& node, const char* key) {
  return std::strcmp(node.getName(loader), key) == 0;
}

// Text becomes a double through kite::utils::atof and is narrowed to float.
float binaryFloat(KiteLoader* loader, const KiteBinaryNode& node) {
  return static_cast<float>(kite::utils::atof(node.getValue(loader)));
}

// std::atoi reads text without leading digits as 0.
int binaryInt(KiteLoader* loader, const KiteBinaryNode& node) { return std::atoi(node.getValue(loader)); }

// Only the exact text "1" is true; "true", "01" or an empty value all read false.
bool binaryBool(KiteLoader* loader, const KiteBinaryNode& node) { return std::strcmp(node.getValue(loader), "1") == 0; }

// A colour record of exactly four children, read by position: a, r, g, b.
void readBinaryColor(KiteLoader* loader, const KiteBinaryNode& colorNode, BaseData* node,
                     DataReaderHelper::DecodeContext* context) {
  // The shape test comes before binaryChildren, so a colour record of the wrong shape is rejected
  // without charging the budget.
  if (colorNode.getType(loader) != kKiteObject || colorNode.getChildNum(loader) != 4) return;
  const BinaryChildren channels = binaryChildren(loader, &colorNode, context);
  // The shape was already checked; this catches a budget that refused the four channels, in which
  // case the colour is left as it was.
  if (channels.count != 4) return;
  node->a = binaryInt(loader, channels[0]);
  node->r = binaryInt(loader, channels[1]);
  node->g = binaryInt(loader, channels[2]);
  node->b = binaryInt(loader, channels[3]);
}

}  // namespace

// readInLoad opens a load of its own only when none is active, then calls decodeBinary.
void DataReaderHelper::readBinaryContent(std::string_view fileContent, DecodeContext* dataInfo) {
  readInLoad(ContentForm::Binary, fileContent, dataInfo);
}

// Sections are read in file order, and each decoded datum is registered as soon as it is read. The
// sprite sheets are added afterwards, in a second pass.
void DataReaderHelper::decodeBinary(std::string_view fileContent, DecodeContext* dataInfo) {
  KiteLoader loader;
  // A buffer the loader cannot parse registers nothing.
  if (!loader.readBinaryBuffer(fileContent.data(), fileContent.size(), dataInfo->filename.c_str())) return;
  const KiteBinaryNode* root = loader.getRootNode();
  if (root->getType(&loader) != kKiteObject) return;

  // A tree that shares nothing visits each record at most twice (bones and
  // frames are walked once for their pose and once for the rest).
  dataInfo->recordsLeft = 2 * (static_cast<size_t>(loader.getFileHeader().dataSize) / KiteBinaryNode::kSize) + 512;
  // Reset per file. Because sections are read in order, a "content_scale" placed after
  // "armature_data" does not scale that armature; it was read with 1.0.
  dataInfo->contentScale = 1.0f;

  // The root's children count against the budget like any other record's; if the budget cannot
  // cover them, the file decodes to nothing.
  const BinaryChildren sections = binaryChildren(&loader, root, dataInfo);
  // Keys not named below are skipped, including "config_file_path", which the second pass handles.
  for (int i = 0; i < sections.count; ++i) {
    const KiteBinaryNode& section = sections[i];
    const char* key = section.getName(&loader);
    if (std::strcmp(key, "content_scale") == 0) {
      dataInfo->contentScale = binaryFloat(&loader, section);
    } else if (std::strcmp(key, "armature_data") == 0) {
      const BinaryChildren armatures = binaryChildren(&loader, &section, dataInfo);
      for (int j = 0; j < armatures.count; ++j)
        registerArmatureData(readArmature(&loader, &armatures[j], dataInfo), *dataInfo);
    } else if (std::strcmp(key, "animation_data") == 0) {
      const BinaryChildren animations = binaryChildren(&loader, &section, dataInfo);
      for (int j = 0; j < animations.count; ++j)
        registerAnimationData(readAnimation(&loader, &animations[j], dataInfo), *dataInfo);
    } else if (std::strcmp(key, "texture_data") == 0) {
      const BinaryChildren textures = binaryChildren(&loader, &section, dataInfo);
      for (int j = 0; j < textures.count; ++j)
        registerTextureData(readTexture(&loader, &textures[j], dataInfo), *dataInfo);
    }
  }

  // The sheets, in a second walk and without testing the files.
  ArmatureDataManager* manager = ArmatureDataManager::getInstance();
  // No manager, or no auto-loading, means no sheets are added, while the data registered above
  // stay.
  if (manager == nullptr || !manager->isAutoLoadSpriteFile()) return;
  // Walks the same section array again; only the path lists' children are charged anew.
  for (int i = 0; i < sections.count; ++i) {
    if (!binaryKeyIs(&loader, sections[i], "config_file_path")) continue;
    std::vector<const char*> configFilePaths;
    const BinaryChildren paths = binaryChildren(&loader, &sections[i], dataInfo);
    // The value pointers belong to the loader, which lives until this function returns, so they
    // remain valid through addSpriteSheets.
    for (int j = 0; j < paths.count; ++j) configFilePaths.push_back(paths[j].getValue(&loader));
    // The third argument is false, so the sheet files are not checked for existence.
    addSpriteSheets(configFilePaths, *dataInfo, false);
  }
}

// The returned armature carries the reference made by new; registerArmatureData takes it from
// there.
ArmatureData* DataReaderHelper::readArmature(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo) {
  auto* armatureData = new ArmatureData();
  armatureData->init();

  // By position: 1 the version, 2 the name, 3 the bones; 0 is not read.
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  // Positions are tested one by one, so a short record keeps the defaults for whatever it lacks.
  if (children.count > 1) {
    armatureData->dataVersion = binaryFloat(loader, children[1]);
    // The file-wide version changes here, so every frame and transform read later in the file,
    // animations included, is judged by the version of the armature read last. Animations read
    // before any armature use the context default of 0.1.
    dataInfo->dataVersion = armatureData->dataVersion;
  }
  if (children.count > 2) armatureData->name = children[2].getValue(loader);
  if (children.count > 3) {
    const BinaryChildren bones = binaryChildren(loader, &children[3], dataInfo);
    for (int i = 0; i < bones.count; ++i) {
      // Once the load is refused, the remaining bones are not read, but the bones read so far stay
      // in the armature.
      if (!drawBone(*dataInfo)) break;
      BoneData* boneData = readBone(loader, &bones[i], dataInfo);
      armatureData->addBoneData(boneData);
      // Drops the reference readBone returned with, once the bone has been handed to the armature.
      boneData->release();
    }
  }
  return armatureData;
}

// The bone's record is walked twice, first by readTransform and then here for its keys; the budget
// set in decodeBinary allows for this.
BoneData* DataReaderHelper::readBone(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo) {
  auto* boneData = new BoneData();
  boneData->init();
  readTransform(loader, node, boneData, dataInfo);

  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    const KiteBinaryNode& child = children[i];
    const char* key = child.getName(loader);
    if (std::strcmp(key, "name") == 0) {
      boneData->name = child.getValue(loader);
    } else if (std::strcmp(key, "parent") == 0) {
      boneData->parentName = child.getValue(loader);
    } else if (std::strcmp(key, "display_data") == 0) {
      const BinaryChildren displays = binaryChildren(loader, &child, dataInfo);
      for (int j = 0; j < displays.count; ++j) {
        DisplayData* displayData = readBoneDisplay(loader, &displays[j], dataInfo);
        // Displays whose child 1 is not "displayType" are skipped, leaving no slot in the bone's
        // list.
        if (displayData == nullptr) continue;
        boneData->addDisplayData(displayData);
        displayData->release();
      }
    }
  }
  return boneData;
}

DisplayData* DataReaderHelper::readBoneDisplay(KiteLoader* loader, const KiteBinaryNode* node,
                                               DecodeContext* dataInfo) {
  // By position: 0 the name, 1 the kind, 2 a sprite's skin.
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  // Child 0 is taken as the name without checking its key; only child 1's key is tested.
  if (children.count < 2 || !binaryKeyIs(loader, children[1], "displayType")) return nullptr;
  const int displayType = binaryInt(loader, children[1]);

  DisplayData* displayData = nullptr;
  switch (displayType) {
    case DisplayData::kSprite: {
      auto* spriteDisplay = new SpriteDisplayData();
      spriteDisplay->displayName = children[0].getValue(loader);
      // The skin comes from the first child of child 2; without either, the skin keeps its
      // defaults.
      const BinaryChildren skins =
          children.count > 2 ? binaryChildren(loader, &children[2], dataInfo) : BinaryChildren();
      const BinaryChildren skinKeys = skins.count > 0 ? binaryChildren(loader, &skins[0], dataInfo) : BinaryChildren();
      BaseData& skin = spriteDisplay->skin;
      for (int i = 0; i < skinKeys.count; ++i) {
        const KiteBinaryNode& child = skinKeys[i];
        const char* key = child.getName(loader);
        if (std::strcmp(key, "x") == 0) {
          // Only position is scaled: an "x" of 10 with a contentScale of 0.5 gives 5, while scale
          // and skew are taken as written.
          skin.x = binaryFloat(loader, child) * positionReadScale * dataInfo->contentScale;
        } else if (std::strcmp(key, "y") == 0) {
          skin.y = binaryFloat(loader, child) * positionReadScale * dataInfo->contentScale;
        } else if (std::strcmp(key, "cX") == 0) {
          skin.scaleX = binaryFloat(loader, child);
        } else if (std::strcmp(key, "cY") == 0) {
          skin.scaleY = binaryFloat(loader, child);
        } else if (std::strcmp(key, "kX") == 0) {
          skin.skewX = binaryFloat(loader, child);
        } else if (std::strcmp(key, "kY") == 0) {
          skin.skewY = binaryFloat(loader, child);
        }
      }
      displayData = spriteDisplay;
      break;
    }
    case DisplayData::kArmature:
      displayData = new ArmatureDisplayData();
      // The nested armature's name is the display record's own value.
      displayData->displayName = node->getValue(loader);
      break;
    case DisplayData::kParticle:
      displayData = new ParticleDisplayData();
      // Every child is searched by key, so the last "plist" wins. A base of "anim/" and a value of
      // "fire.plist" give "anim/fire.plist".
      for (int i = 0; i < children.count; ++i)
        if (binaryKeyIs(loader, children[i], "plist"))
          displayData->displayName = dataInfo->baseFilePath + children[i].getValue(loader);
      break;
    // An unknown kind becomes a sprite display with no name and a default skin.
    default: displayData = new SpriteDisplayData(); break;
  }
  // The number read is stored as it stands, so an unknown kind keeps its own number even though it
  // was built as a sprite.
  displayData->displayType = displayType;
  return displayData;
}

AnimationData* DataReaderHelper::readAnimation(KiteLoader* loader, const KiteBinaryNode* node,
                                               DecodeContext* dataInfo) {
  auto* animationData = new AnimationData();
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    const KiteBinaryNode& child = children[i];
    const char* key = child.getName(loader);
    if (std::strcmp(key, "name") == 0) {
      animationData->name = child.getValue(loader);
    } else if (std::strcmp(key, "mov_data") == 0) {
      const BinaryChildren movements = binaryChildren(loader, &child, dataInfo);
      for (int j = 0; j < movements.count; ++j) {
        MovementData* movementData = readMovement(loader, &movements[j], dataInfo);
        animationData->addMovement(movementData);
        movementData->release();
      }
    }
  }
  return animationData;
}

// Keys missing from the record leave the movement's defaults in place.
MovementData* DataReaderHelper::readMovement(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo) {
  auto* movementData = new MovementData();
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    const KiteBinaryNode& child = children[i];
    const char* key = child.getName(loader);
    if (std::strcmp(key, "name") == 0) {
      movementData->name = child.getValue(loader);
    } else if (std::strcmp(key, "lp") == 0) {
      // Loops only when the value is exactly "1".
      movementData->loop = binaryBool(loader, child);
    } else if (std::strcmp(key, "drTW") == 0) {
      movementData->durationTween = binaryInt(loader, child);
    } else if (std::strcmp(key, "to") == 0) {
      movementData->durationTo = binaryInt(loader, child);
    } else if (std::strcmp(key, "dr") == 0) {
      movementData->duration = binaryInt(loader, child);
    } else if (std::strcmp(key, "sc") == 0) {
      movementData->scale = binaryFloat(loader, child);
    } else if (std::strcmp(key, "twE") == 0) {
      movementData->easing = binaryInt(loader, child);
    } else if (std::strcmp(key, "mov_bone_data") == 0) {
      const BinaryChildren bones = binaryChildren(loader, &child, dataInfo);
      for (int j = 0; j < bones.count; ++j) {
        MovementBoneData* movBoneData = readMovementBone(loader, &bones[j], dataInfo);
        movementData->addMovementBoneData(movBoneData);
        movBoneData->release();
      }
    }
  }
  return movementData;
}

MovementBoneData* DataReaderHelper::readMovementBone(KiteLoader* loader, const KiteBinaryNode* node,
                                                     DecodeContext* dataInfo) {
  auto* movBoneData = new MovementBoneData();
  movBoneData->init();
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    const KiteBinaryNode& child = children[i];
    const char* key = child.getName(loader);
    if (std::strcmp(key, "name") == 0) {
      movBoneData->name = child.getValue(loader);
    } else if (std::strcmp(key, "dl") == 0) {
      movBoneData->delay = binaryFloat(loader, child);
    } else if (std::strcmp(key, "frame_data") == 0) {
      const BinaryChildren frames = binaryChildren(loader, &child, dataInfo);
      for (int j = 0; j < frames.count; ++j) {
        // Once the load is refused, the remaining frames of this movement bone are left unread,
        // but those already read are kept and still finished below.
        if (!drawFrame(*dataInfo)) break;
        FrameData* frameData = readFrame(loader, &frames[j], dataInfo);
        movBoneData->addFrameData(frameData);
        frameData->release();
      }
    }
  }

  // Runs after every frame is in place, because timing, the closing frame and the rotation pass
  // each depend on the whole frame list.
  finishVersionedFrames(movBoneData, *dataInfo);
  return movBoneData;
}

FrameData* DataReaderHelper::readFrame(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo) {
  auto* frameData = new FrameData();
  readTransform(loader, node, frameData, dataInfo);

  // One key of the pair is used and the other is ignored: at version 0.1, "dr" is read and "fi"
  // dropped; at 0.3 and above, the reverse.
  const bool timedByDuration = timesFramesByDuration(dataInfo->dataVersion);
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    const KiteBinaryNode& child = children[i];
    const char* key = child.getName(loader);
    if (std::strcmp(key, "twE") == 0) {
      frameData->easing = binaryInt(loader, child);
    } else if (std::strcmp(key, "dI") == 0) {
      frameData->displayIndex = binaryInt(loader, child);
    } else if (std::strcmp(key, "bd_src") == 0) {
      // Blend factors are stored as the GL enum numbers written in the file.
      frameData->blendFunc.src = static_cast<GLenum>(binaryInt(loader, child));
    } else if (std::strcmp(key, "bd_dst") == 0) {
      frameData->blendFunc.dst = static_cast<GLenum>(binaryInt(loader, child));
    } else if (std::strcmp(key, "tweenFrame") == 0) {
      frameData->tweenFrame = binaryBool(loader, child);
    } else if (std::strcmp(key, "evt") == 0) {
      frameData->event = child.getValue(loader);
    } else if (std::strcmp(key, "dr") == 0) {
      if (timedByDuration) frameData->duration = binaryInt(loader, child);
    } else if (std::strcmp(key, "fi") == 0) {
      if (!timedByDuration) frameData->frameIndex = binaryInt(loader, child);
    } else if (std::strcmp(key, "twEP") == 0) {
      const BinaryChildren params = binaryChildren(loader, &child, dataInfo);
      // An empty parameter list leaves any earlier parameters untouched.
      if (params.count == 0) continue;
      // A repeated key replaces the earlier parameters.
      delete[] frameData->easingParams;
      frameData->easingParams = new float[params.count];
      // The count is kept beside the array, because the array alone does not carry its length.
      frameData->easingParamCount = params.count;
      for (int j = 0; j < params.count; ++j) frameData->easingParams[j] = binaryFloat(loader, params[j]);
    }
  }
  return frameData;
}

void DataReaderHelper::readTransform(KiteLoader* loader, const KiteBinaryNode* node, BaseData* baseData,
                                     DecodeContext* dataInfo) {
  // Colour comes from one of two places, chosen by the file's current data version. Below 1.1, a
  // "color" key is ignored; from 1.1, a first child is not read as a colour.
  const bool colorFromFirstChild = readsColorFromFirstChild(dataInfo->dataVersion);
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    const KiteBinaryNode& child = children[i];
    const char* key = child.getName(loader);
    if (std::strcmp(key, "x") == 0) {
      // Multiplied in double before narrowing, and not by positionReadScale, which is 1.0 in any
      // case.
      baseData->x = static_cast<float>(kite::utils::atof(child.getValue(loader)) * dataInfo->contentScale);
    } else if (std::strcmp(key, "y") == 0) {
      baseData->y = static_cast<float>(kite::utils::atof(child.getValue(loader)) * dataInfo->contentScale);
    } else if (std::strcmp(key, "z") == 0) {
      // "z" becomes the draw order, truncated to an int.
      baseData->zOrder = binaryInt(loader, child);
    } else if (std::strcmp(key, "kX") == 0) {
      baseData->skewX = binaryFloat(loader, child);
    } else if (std::strcmp(key, "kY") == 0) {
      baseData->skewY = binaryFloat(loader, child);
    } else if (std::strcmp(key, "cX") == 0) {
      baseData->scaleX = binaryFloat(loader, child);
    } else if (std::strcmp(key, "cY") == 0) {
      baseData->scaleY = binaryFloat(loader, child);
    } else if (std::strcmp(key, "color") == 0 && !colorFromFirstChild) {
      readBinaryColor(loader, child, baseData, dataInfo);
      baseData->hasColor = true;
    }
  }

  // Older exports put the colour in the record's first child.
  if (colorFromFirstChild && children.count > 0 && children[0].getChildNum(loader) > 0) {
    // Any first child that has children counts as the colour, whatever its key; readBinaryColor
    // then reads it only if it is an object of exactly four children.
    baseData->hasColor = true;
    readBinaryColor(loader, children[0], baseData, dataInfo);
  }
}

// Sizes and the pivot are read as floats, and any missing key keeps its default.
TextureData* DataReaderHelper::readTexture(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo) {
  auto* textureData = new TextureData();
  textureData->init();
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    const KiteBinaryNode& child = children[i];
    const char* key = child.getName(loader);
    if (std::strcmp(key, "name") == 0) {
      textureData->name = child.getValue(loader);
    } else if (std::strcmp(key, "width") == 0) {
      textureData->width = binaryFloat(loader, child);
    } else if (std::strcmp(key, "height") == 0) {
      textureData->height = binaryFloat(loader, child);
    } else if (std::strcmp(key, "pX") == 0) {
      textureData->pivotX = binaryFloat(loader, child);
    } else if (std::strcmp(key, "pY") == 0) {
      textureData->pivotY = binaryFloat(loader, child);
    } else if (std::strcmp(key, "contour_data") == 0) {
      const BinaryChildren contours = binaryChildren(loader, &child, dataInfo);
      for (int j = 0; j < contours.count; ++j) {
        ContourData* contourData = readContour(loader, &contours[j], dataInfo);
        // Contours are added in record order, and the reader's reference is released once the
        // texture holds it.
        textureData->addContourData(contourData);
        contourData->release();
      }
    }
  }
  return textureData;
}

// Only the first "vertex" child is used; any later ones are ignored.
ContourData* DataReaderHelper::readContour(KiteLoader* loader, const KiteBinaryNode* node, DecodeContext* dataInfo) {
  auto* contourData = new ContourData();
  contourData->init();
  const BinaryChildren children = binaryChildren(loader, node, dataInfo);
  for (int i = 0; i < children.count; ++i) {
    if (!binaryKeyIs(loader, children[i], "vertex")) continue;
    // Stored from the last vertex to the first; a missing coordinate is 0.
    const BinaryChildren vertices = binaryChildren(loader, &children[i], dataInfo);
    // Reading from the last child down restores the drawing order: records stored v3, v2, v1 yield
    // v1, v2, v3.
    for (int j = vertices.count - 1; j >= 0; --j) {
      const BinaryChildren coordinates = binaryChildren(loader, &vertices[j], dataInfo);
      kite::Vec2 vertex;
      if (coordinates.count > 0) vertex.x = binaryFloat(loader, coordinates[0]);
      if (coordinates.count > 1) vertex.y = binaryFloat(loader, coordinates[1]);
      contourData->addVertex(vertex);
    }
    // Stops after the first vertex list, so a contour without one stays empty.
    break;
  }
  return contourData;
}

}  // namespace editor
