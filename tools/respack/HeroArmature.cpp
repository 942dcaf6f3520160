/*
 * Builds the hero's armature from the three slices in kParts and writes it into the staging
 * folder, together with the matching sprite-sheet list. writeHeroArmature serialises heroExport().
 * heroExport makes one bone and one texture per slice, and one movement per heroMovements() entry
 * through movement(). It then writes sheetList(), whose frames are the same slices keyed by
 * frameName(), so each bone's sprite display names an existing frame. The motions table is read by
 * index alongside heroMovements(), so both lists must keep the same order.
 */
#include "HeroArmature.h"

#include "ArmatureWriter.h"
#include "Manifest.h"
#include "PackPaths.h"
#include "StagingFolder.h"
#include "base/Value.h"
#include "platform/FileUtils.h"

namespace respack {

namespace hero_armature_detail {

namespace aw = armaturewriter;

constexpr int kSheetWidth = 50;
constexpr int kSheetHeight = 90;

// One slice of the sheet, shown by the bone of the same name. The sheet
// picture is the standing hero, so the slices put back in place draw it;
// `y` counts down from the sheet's top, `boneY` up from the origin.
struct Part {
  const char* name;
  int x, y, width, height;
  float boneY;
};

// heroExport sets each bone's z to its position in this list (legs 0, body 1, head 2), so
// reordering slices changes those values as well as the sheet and bone order.
const Part kParts[] = {
    {"legs", 0, 60, 50, 30, 30.0f},
    {"body", 0, 20, 50, 40, 65.0f},
    {"head", 5, 0, 40, 20, 95.0f},
};

std::string frameName(const Part& part) { return std::string(part.name) + ".png"; }

// A movement: every bone rests at frames 0 and `duration`; the body moves
// by (dx, dy) and turns by `turn` radians halfway.
aw::Movement movement(const HeroMovement& spec, float dx, float dy, float turn) {
  aw::Movement result;
  result.name = spec.name;
  result.loop = spec.loop;
  result.duration = spec.duration;
  result.durationTween = spec.duration;
  result.durationTo = 4;
  // Integer halving: a duration of 40 gives frames at 0, 20 and 40 with durations 20, 20 and 1; an
  // odd duration such as 25 gives half 12, so the middle frame lasts 13.
  const int half = spec.duration / 2;
  for (const Part& part : kParts) {
    aw::MovementBone bone;
    bone.name = part.name;
    aw::Frame start;
    start.frameIndex = 0;
    start.duration = half;
    aw::Frame middle;
    middle.frameIndex = half;
    middle.duration = spec.duration - half;
    // The legs keep the rest pose in all three frames; only body and head take the offset, and the
    // turn goes into skewX and, negated, into skewY.
    if (std::string(part.name) != "legs") {
      middle.x = dx;
      middle.y = dy;
      middle.skewX = turn;
      middle.skewY = -turn;
    }
    aw::Frame end;
    end.frameIndex = spec.duration;
    end.duration = 1;
    bone.frames = {start, middle, end};
    result.bones.push_back(bone);
  }
  return result;
}

aw::Export heroExport() {
  aw::Armature armature;
  armature.name = kHeroArmatureName;
  aw::Export data;
  for (const Part& part : kParts) {
    aw::Bone bone;
    bone.name = part.name;
    bone.y = part.boneY;
    bone.z = static_cast<int>(armature.bones.size());
    bone.displays = {aw::Display::sprite(frameName(part))};
    armature.bones.push_back(bone);
    aw::Texture texture;
    texture.name = part.name;
    texture.width = static_cast<float>(part.width);
    texture.height = static_cast<float>(part.height);
    data.textures.push_back(texture);
  }
  struct Motion {
    float dx, dy, turn;
  };
  // Per movement, in heroMovements() order.
  const Motion motions[] = {{0, 2, 0},     {2, 0, 0},   {4, 1, 0.1f}, {0, 6, 0},     {0, -3, 0},
                            {0, -12, 0},   {0, 4, 0},   {5, 0, 0.15f}, {0, -20, 1.2f}, {-6, 0, -0.2f}};
  aw::Animation animation;
  animation.name = kHeroArmatureName;
  const std::vector<HeroMovement> movements = heroMovements();
  // Each movement takes the motion at its own index, for example test_jumpfall at index 4 gets (0,
  // -3, 0); heroMovements() must not list more entries than motions holds.
  for (size_t i = 0; i < movements.size(); ++i)
    animation.movements.push_back(movement(movements[i], motions[i].dx, motions[i].dy, motions[i].turn));
  data.armatures = {armature};
  data.animations = {animation};
  // This file name must match textureFileName in sheetList() and the file part of
  // kHeroSheetPicture.
  data.spriteSheets = {"NewAnimation0.png"};
  return data;
}

kite::ValueMap sheetList() {
  kite::ValueMap frames;
  for (const Part& part : kParts) {
    kite::ValueMap frame;
    // Each frame covers its whole slice, unrotated and with no offset; the legs give frame
    // {{0,60},{50,30}} and sourceSize {50,30}.
    frame["frame"] = formatName("{{%d,%d},{%d,%d}}", part.x, part.y, part.width, part.height);
    frame["offset"] = std::string("{0,0}");
    frame["rotated"] = false;
    frame["sourceSize"] = formatName("{%d,%d}", part.width, part.height);
    frames[frameName(part)] = kite::Value(frame);
  }
  kite::ValueMap metadata;
  metadata["format"] = 2;
  metadata["textureFileName"] = std::string("NewAnimation0.png");
  metadata["size"] = formatName("{%d,%d}", kSheetWidth, kSheetHeight);
  kite::ValueMap sheet;
  sheet["frames"] = kite::Value(frames);
  sheet["metadata"] = kite::Value(metadata);
  return sheet;
}

}  // namespace hero_armature_detail

std::vector<HeroMovement> heroMovements() {
  // test_beattack must end: its end is the only way out of being hit.
  return {{"test_stand", 40, true},    {"test_move", 30, true},  {"test_run", 20, true},
          {"test_jump", 20, false},    {"test_jumpfall", 20, true}, {"test_down", 10, false},
          {"test_climb", 30, true},    {"test_push", 30, true},  {"test_die", 30, false},
          {"test_beattack", 24, false}};
}

void addHeroPictures(std::vector<PictureSpec>& list) {
  // Registers the sheet picture at the same 50 x 90 size that sheetList() writes into its
  // metadata.
  list.push_back({kHeroSheetPicture, hero_armature_detail::kSheetWidth, hero_armature_detail::kSheetHeight, Shape::Rect});
}

void writeHeroArmature(StagingFolder& folder, Manifest& manifest) {
  std::string bytes, error;
  // Any failure stops the remaining steps; only writeBinary and writeToFile failures are reported
  // here through folder.fail.
  if (!armaturewriter::ArmatureWriter::writeBinary(hero_armature_detail::heroExport(), false, &bytes, &error)) {
    folder.fail("hero armature: " + error);
    return;
  }
  if (!folder.writeBytes(kHeroArmatureFile, bytes.data(), bytes.size())) return;
  const std::string list = folder.prepare(kHeroSheetList);
  if (list.empty()) return;
  if (!kite::FileUtils::getInstance()->writeToFile(hero_armature_detail::sheetList(), list)) {
    folder.fail("cannot write the sprite sheet " + list);
    return;
  }
  // Manifest lines are added only after both files are written, armature first, then sheet.
  manifest.addFile("armature", kHeroArmatureFile);
  manifest.addFile("sheet", kHeroSheetList);
}

}  // namespace respack
