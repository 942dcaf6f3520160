/*
 * The fixture records every path it decodes and withdraws each one in TearDown through clear, so
 * the shared manager starts each test without the last test's data. describeTables walks
 * armatures, animations and textures in sorted key order and writes each float through exact, so
 * two decodes can be compared as one string. The writer helpers turn an Export into JSON, binary
 * or container content; on failure they record a test failure but still return whatever was
 * written.
 */
#pragma once
// Decodes export content straight through the three content decoders into
// the armature data manager, withdraws it again after each test, and
// describes the manager's tables as text for whole-table comparisons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ArmatureWriter.h"
#include "ContainerWriter.h"
#include "SampleExport.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "support/DirectorEnder.h"

namespace armature_decode_test_support {

using editor::DataReaderHelper;
using Form = DataReaderHelper::ContentForm;

// Exact text of a float, so that equal descriptions mean equal bits.
inline std::string exact(float value) {
  char buffer[48];
  // %a prints the float's hexadecimal form, which keeps every bit; 48 bytes holds the longest such
  // text of a double.
  std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
  return buffer;
}

template <typename V>
std::vector<std::string> sortedKeys(const kite::Map<std::string, V>& map) {
  // Sorted so that the text does not depend on the order in which the map yields its keys.
  std::vector<std::string> keys = map.keys();
  std::sort(keys.begin(), keys.end());
  return keys;
}

inline void describePose(std::ostream& out, const editor::BaseData& pose, bool colors) {
  out << " pose " << exact(pose.x) << ' ' << exact(pose.y) << ' ' << pose.zOrder << ' ' << exact(pose.skewX) << ' '
      << exact(pose.skewY) << ' ' << exact(pose.scaleX) << ' ' << exact(pose.scaleY) << ' ' << exact(pose.tweenRotate);
  // hasColor prints as 0 or 1, and the channels print as plain integers, so out-of-range values
  // show as they are.
  if (colors) out << " color " << pose.hasColor << ' ' << pose.a << ' ' << pose.r << ' ' << pose.g << ' ' << pose.b;
}

// Every table, every datum and field, names in sorted order. Colours are
// left out when `colors` is false.
inline std::string describeTables(editor::ArmatureDataManager* manager, bool colors = true) {
  std::ostringstream out;
  for (const std::string& name : sortedKeys(manager->getArmatureDatas())) {
    const editor::ArmatureData* armature = manager->getArmatureData(name);
    out << "armature " << name << " '" << armature->name << "' v" << exact(armature->dataVersion) << '\n';
    // Bones follow the armature's boneNames list rather than sorted keys, so a change in bone
    // order changes the text.
    for (const std::string& boneName : armature->boneNames) {
      const editor::BoneData* bone = armature->getBoneData(boneName);
      out << "  bone '" << bone->name << "' parent '" << bone->parentName << "'";
      describePose(out, *bone, colors);
      out << '\n';
      for (const editor::DisplayData* display : bone->displays) {
        out << "    display " << display->displayType << " '" << display->displayName << "'";
        // Only sprite displays carry a skin pose; other display types print their type and name
        // alone.
        if (auto* sprite = dynamic_cast<const editor::SpriteDisplayData*>(display))
          describePose(out, sprite->skin, colors);
        out << '\n';
      }
    }
  }
  for (const std::string& name : sortedKeys(manager->getAnimationDatas())) {
    const editor::AnimationData* animation = manager->getAnimationData(name);
    out << "animation " << name << " '" << animation->name << "' order";
    // The movement name list is printed as stored, so a name added twice shows twice even though
    // the table holds one movement.
    for (const std::string& movementName : animation->movementNames) out << " '" << movementName << "'";
    out << '\n';
    for (const std::string& movementName : sortedKeys(animation->movements)) {
      const editor::MovementData* movement = animation->getMovement(movementName);
      out << "  movement '" << movement->name << "' " << movement->duration << ' ' << exact(movement->scale) << ' '
          << movement->durationTo << ' ' << movement->durationTween << ' ' << movement->loop << ' ' << movement->easing
          << '\n';
      for (const std::string& boneName : sortedKeys(movement->bones)) {
        const editor::MovementBoneData* bone = movement->getMovementBoneData(boneName);
        out << "    bone '" << bone->name << "' " << exact(bone->delay) << ' ' << exact(bone->scale) << ' '
            << exact(bone->duration) << '\n';
        for (const editor::FrameData* frame : bone->frames) {
          out << "      frame " << frame->frameIndex << ' ' << frame->duration << ' ' << frame->easing << " params";
          // Exactly easingParamCount values are printed; with none, "params" is followed directly
          // by " tween".
          for (int i = 0; i < frame->easingParamCount; ++i) out << ' ' << exact(frame->easingParams[i]);
          out << " tween " << frame->tweenFrame << " display " << frame->displayIndex << " blend "
              << frame->blendFunc.src << ' ' << frame->blendFunc.dst << " '" << frame->event << "' '" << frame->movement
              << "' '" << frame->sound << "' '" << frame->soundEffect << "'";
          describePose(out, *frame, colors);
          out << '\n';
        }
      }
    }
  }
  for (const std::string& name : sortedKeys(manager->getTextureDatas())) {
    const editor::TextureData* texture = manager->getTextureData(name);
    out << "texture " << name << " '" << texture->name << "' " << exact(texture->width) << ' ' << exact(texture->height)
        << ' ' << exact(texture->pivotX) << ' ' << exact(texture->pivotY) << '\n';
    for (const editor::ContourData* contour : texture->contours) {
      out << "  contour";
      for (const kite::Vec2& vertex : contour->vertices)
        out << " (" << exact(vertex.x) << ", " << exact(vertex.y) << ')';
      out << '\n';
    }
  }
  return out.str();
}

// The sample export without sprite sheets: decoding it loads nothing else
// whatever the manager's auto-load flag.
inline armaturewriter::Export sampleWithoutSheets(float version) {
  armaturewriter::Export data = armaturewriter::sampleExport(version);
  data.spriteSheets.clear();
  return data;
}

inline std::string jsonOf(const armaturewriter::Export& data) {
  std::string out, error;
  // EXPECT_TRUE records a failure without stopping the test, so the caller still gets whatever
  // text was written, possibly none.
  EXPECT_TRUE(armaturewriter::ArmatureWriter::writeJson(data, &out, &error)) << error;
  return out;
}

inline std::string binaryOf(const armaturewriter::Export& data, bool compress = false) {
  std::string out, error;
  EXPECT_TRUE(armaturewriter::ArmatureWriter::writeBinary(data, compress, &out, &error)) << error;
  return out;
}

// A hand-written JSON document in the container, with the writer's key for
// an object record's own value text.
inline std::string binaryOfJson(const std::string& json) {
  containerwriter::EncodeOptions options;
  options.objectValueKey = armaturewriter::ArmatureWriter::objectValueKey();
  std::string out, error;
  EXPECT_TRUE(containerwriter::ContainerWriter::encodeJson(json, options, &out, &error)) << error << ": " << json;
  return out;
}

class ArmatureDecodeTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    // getInstance returns the one manager every test shares, which is why TearDown must withdraw
    // what each test decoded.
    manager = editor::ArmatureDataManager::getInstance();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override { clear(); }

  // Decodes as the file "arm/<name>" would be; the context is returned.
  DataReaderHelper::DecodeContext decode(Form form, const std::string& content,
                                         const std::string& path = "arm/export") {
    DataReaderHelper::DecodeContext context;
    context.filename = path;
    // The base stays "arm/" even when a caller passes a path outside that directory.
    context.baseFilePath = "arm/";
    // The path is recorded before decoding, so clear withdraws it even when the decoder registers
    // only part of the content or nothing at all.
    paths.push_back(path);
    // A form not named in the switch decodes nothing, and the context comes back as it was set up.
    switch (form) {
      case Form::Xml: DataReaderHelper::readXmlContent(content, &context); break;
      case Form::Json: DataReaderHelper::readJsonContent(content, &context); break;
      case Form::Binary: DataReaderHelper::readBinaryContent(content, &context); break;
    }
    return context;
  }

  // Withdraws everything decoded so far.
  void clear() {
    // Withdrawing a path that registered nothing leaves the tables unchanged, so every recorded
    // path can safely be passed here.
    for (const std::string& path : paths) manager->removeArmatureFileInfo(path);
    paths.clear();
  }

  editor::ArmatureData* armature(const std::string& name) { return manager->getArmatureData(name); }
  editor::AnimationData* animation(const std::string& name) { return manager->getAnimationData(name); }
  editor::TextureData* texture(const std::string& name) { return manager->getTextureData(name); }
  // The frames of one bone in one movement; null when any part is missing.
  editor::MovementBoneData* movementBone(const std::string& animationName, const std::string& movementName,
                                         const std::string& boneName) {
    editor::AnimationData* animationData = animation(animationName);
    // Each step yields null when its part is missing, so a caller needs to check only the one
    // pointer returned.
    editor::MovementData* movement = animationData ? animationData->getMovement(movementName) : nullptr;
    return movement ? movement->getMovementBoneData(boneName) : nullptr;
  }

  editor::ArmatureDataManager* manager = nullptr;
  std::vector<std::string> paths;
};

}  // namespace armature_decode_test_support
