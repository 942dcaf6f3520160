// The rules every armature decoder shares, whatever the export form.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "base/LoadAllowance.h"
#include "base/Value.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/armature/MovementBoneData.h"
#include "editor-support/armature/TextureData.h"
#include "platform/FileUtils.h"

namespace editor {

namespace {

// π and 2π in double precision; unwindAngleTowards compares float differences against these.
constexpr double kReaderRulesPi = 3.141592653589793;
constexpr double kReaderRulesFullTurn = 6.283185307179586;

// Moves the predecessor's angle a whole turn towards its successor's when
// they lie more than half a turn apart.
void unwindAngleTowards(float& previous, float next) {
  // For example, previous 3.0 and next −3.0 give a difference of −6.0, which is below −π, so
  // previous becomes 3.0 − 2π ≈ −3.283, only 0.283 away. Only one turn is ever applied, so a gap
  // of more than 3π stays over half a turn.
  const float difference = next - previous;
  if (difference < -kReaderRulesPi || difference > kReaderRulesPi) {
    previous = static_cast<float>(difference < 0 ? previous - kReaderRulesFullTurn : previous + kReaderRulesFullTurn);
  }
}

// Frame indexes are ints; sums of hostile durations pass their range.
int saturatedFrameIndex(double value) {
  // NaN fails the comparison and maps to 0. Negative infinity and anything at or below INT_MIN map
  // to INT_MIN; values at or above INT_MAX map to INT_MAX.
  if (!(value > std::numeric_limits<int>::min())) return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

bool sheetFilesUsable(const std::string& plistPath, const std::string& imagePath) {
  // A file may name one sheet many times: inside a load it is read once.
  const std::string memo = "armature sheet usable:" + plistPath + "\n" + imagePath;
  if (auto known = kite::LoadAllowance::recallAs<bool>(memo)) return *known;
  kite::FileUtils* files = kite::FileUtils::getInstance();
  bool usable = files->isFileExist(plistPath) && files->isFileExist(imagePath);
  // A property list with a particle lifespan describes a particle system.
  if (usable) {
    const kite::ValueMap dictionary = files->getValueMapFromFile(plistPath);
    // A sheet is usable only when both files exist and its plist has no "particleLifespan" key.
    // The answer, either way, is stored under the memo key.
    usable = dictionary.find("particleLifespan") == dictionary.end();
  }
  kite::LoadAllowance::remember(memo, std::make_shared<bool>(usable));
  return usable;
}

}  // namespace

bool DataReaderHelper::drawFrame(const DecodeContext& context) {
  // Takes one unit of this file's frame allowance; false tells the caller to stop reading frames.
  return kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, 1, context.filename);
}

bool DataReaderHelper::drawBone(const DecodeContext& context) {
  // Takes one unit of this file's bone allowance; false tells the caller to stop reading bones.
  return kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BONES, 1, context.filename);
}

// A refused load registers nothing more; what it registered before is
// removed when the file's load ends.
void DataReaderHelper::registerArmatureData(ArmatureData* armatureData, const DecodeContext& context) {
  // Under a refused load the object is still released, just not handed to the manager.
  // configFilePath is set either way.
  ArmatureDataManager* manager = kite::LoadAllowance::refused() ? nullptr : ArmatureDataManager::getInstance();
  armatureData->configFilePath = context.filename;
  if (manager != nullptr)
    manager->addArmatureData(armatureData->name, armatureData, context.filename);
  armatureData->release();
}

void DataReaderHelper::registerAnimationData(AnimationData* animationData, const DecodeContext& context) {
  ArmatureDataManager* manager = kite::LoadAllowance::refused() ? nullptr : ArmatureDataManager::getInstance();
  if (manager != nullptr)
    manager->addAnimationData(animationData->name, animationData, context.filename);
  animationData->release();
}

void DataReaderHelper::registerTextureData(TextureData* textureData, const DecodeContext& context) {
  ArmatureDataManager* manager = kite::LoadAllowance::refused() ? nullptr : ArmatureDataManager::getInstance();
  if (manager != nullptr)
    manager->addTextureData(textureData->name, textureData, context.filename);
  textureData->release();
}

void DataReaderHelper::setFrameIndexesFromDurations(MovementBoneData* movBoneData) {
  // Summed in 64 bits so that large durations cannot overflow the total. For example, durations 5,
  // 3 and 4 give indexes 0, 5 and 8, and a bone duration of 12.
  int64_t total = 0;
  for (FrameData* frame : movBoneData->frames) {
    frame->frameIndex = saturatedFrameIndex(static_cast<double>(total));
    total += frame->duration;
  }
  movBoneData->duration = static_cast<float>(total);
}

void DataReaderHelper::unwindFrameRotations(MovementBoneData* movBoneData) {
  // Walks from the last pair back to the first, so each frame is unwound towards a successor that
  // has already been adjusted. On an empty list, size − 1 is −1 and the loop does not run.
  for (ssize_t j = movBoneData->frames.size() - 1; j > 0; --j) {
    FrameData* previous = movBoneData->frames.at(j - 1);
    const FrameData* frame = movBoneData->frames.at(j);
    unwindAngleTowards(previous->skewX, frame->skewX);
    unwindAngleTowards(previous->skewY, frame->skewY);
  }
}

void DataReaderHelper::addClosingFrame(MovementBoneData* movBoneData) {
  if (movBoneData->frames.empty()) return;
  auto* frameData = new FrameData();
  // The copy of the last frame is placed at the bone's total duration (12 in the example above),
  // which gives the final key frame an end point.
  frameData->copy(movBoneData->frames.back());
  frameData->frameIndex = saturatedFrameIndex(movBoneData->duration);
  movBoneData->addFrameData(frameData);
  frameData->release();
}

void DataReaderHelper::finishVersionedFrames(MovementBoneData* movBoneData, const DecodeContext& context) {
  // Order matters: indexes and the bone duration must exist before the closing frame is placed at
  // that duration, and rotations are unwound before the last frame is copied.
  if (timesFramesByDuration(context.dataVersion)) setFrameIndexesFromDurations(movBoneData);
  if (needsRotationPass(context.dataVersion)) unwindFrameRotations(movBoneData);
  if (timesFramesByDuration(context.dataVersion)) addClosingFrame(movBoneData);
}

void DataReaderHelper::addSpriteSheets(const std::vector<const char*>& configFilePaths, const DecodeContext& context,
                                       bool checkSheetFiles) {
  ArmatureDataManager* manager = ArmatureDataManager::getInstance();
  // No sheet is loaded when there is no manager, when auto-loading of sprite files is off, or when
  // the load has been refused.
  if (manager == nullptr || !manager->isAutoLoadSpriteFile() || kite::LoadAllowance::refused()) return;

  for (const char* entry : configFilePaths) {
    // A null entry ends the list; the paths after it are not loaded.
    if (entry == nullptr) break;
    std::string path = entry;
    const size_t dot = path.find_last_of('.');
    // The extension is replaced. For example, "hero.json" with base path "res/" gives
    // "res/hero.plist" and "res/hero.png".
    if (dot != std::string::npos) path.erase(dot);

    const std::string plistPath = context.baseFilePath + path + ".plist";
    const std::string imagePath = context.baseFilePath + path + ".png";
    if (checkSheetFiles && !sheetFilesUsable(plistPath, imagePath)) continue;
    manager->addSpriteFrameFromFile(plistPath, imagePath, context.filename);
  }
}

}  // namespace editor
