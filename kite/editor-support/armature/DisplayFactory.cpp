/*
 * Builds the node for each display entry according to its kind, then refreshes the bone's current
 * node every frame. createDisplay dispatches to the sprite, armature or particle builders, and
 * each one stores its node in the DecorativeDisplay, including a null node when building fails.
 * updateDisplay reads the current node and kind back from the bone and positions it. When the bone
 * is dirty, it also moves the active collider detector.
 */
#include "editor-support/armature/DisplayFactory.h"

#include "2d/ParticleSystemQuad.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/ColliderDetector.h"
#include "editor-support/armature/DecorativeDisplay.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/Skin.h"
#include "editor-support/armature/TextureData.h"
#include "editor-support/armature/TransformHelp.h"
#include "math/AffineTransform.h"
#include "platform/FileUtils.h"

namespace editor {

namespace {

// The name up to its last '.'; a name without one stays whole.
std::string displayNameWithoutExtension(const std::string& name) {
  // Uses the last dot anywhere in the name: "arm.png" gives "arm", while "dir.v2/arm" gives "dir".
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether an armature of this name is already being shown by the bone's
// armature or one of the armatures enclosing it.
bool armatureNameInChain(Bone* bone, const std::string& name) {
  // Walks outward one level at a time through each armature's parent bone. For example, bone "x"
  // in armature "B", where "B" is shown by a bone of armature "A", checks "B" and then "A".
  Armature* armature = bone->getArmature();
  while (armature != nullptr) {
    if (armature->getName() == name) return true;
    Bone* parentBone = armature->getParentBone();
    armature = parentBone != nullptr ? parentBone->getArmature() : nullptr;
  }
  return false;
}

}  // namespace

void DisplayFactory::createDisplay(Bone* bone, DecorativeDisplay* decoDisplay) {
  // Every armature built from the data makes its displays again, each a
  // node that counts as it is made; a refused load makes no more.
  if (kite::LoadAllowance::refused()) return;
  // Kind kNone and any unknown code fall to the default branch and leave the entry without a node.
  switch (decoDisplay->getDisplayData()->displayType) {
    case DisplayData::kSprite: createSpriteDisplay(bone, decoDisplay); break;
    case DisplayData::kArmature: createArmatureDisplay(bone, decoDisplay); break;
    case DisplayData::kParticle: createParticleDisplay(bone, decoDisplay); break;
    default: break;
  }
}

void DisplayFactory::updateDisplay(Bone* bone, float delta, bool dirty) {
  kite::Node* display = bone->getDisplayRenderNode();
  if (display == nullptr) return;

  switch (bone->getDisplayRenderNodeType()) {
    case DisplayData::kParticle:
      // The particle system is moved and stepped on every frame, dirty or not.
      if (auto* system = dynamic_cast<kite::ParticleSystem*>(display)) updateParticleDisplay(bone, system, delta);
      break;
    case DisplayData::kArmature:
      // A nested armature is sorted and advanced on every frame so that its own animation runs.
      if (auto* armature = dynamic_cast<Armature*>(display)) {
        armature->sortAllChildren();
        armature->update(delta);
      }
      break;
    case DisplayData::kSprite:
      // Returns before the collider step, so a clean sprite display leaves its detector where it
      // was.
      if (!dirty) return;
      if (auto* skin = dynamic_cast<Skin*>(display)) skin->updateArmatureTransform();
      break;
    default: {
      // Any other node gets the bone's armature-space transform as an additional transform.
      kite::Mat4 transform = bone->getNodeToArmatureTransform();
      display->setAdditionalTransform(&transform);
      break;
    }
  }

  DecorativeDisplay* current = bone->getDisplayManager()->getCurrentDecorativeDisplay();
  if (!dirty || current == nullptr || current->getColliderDetector() == nullptr) return;
  // The display's anchor point is mapped through its node-to-parent transform and written into
  // entries 12 and 13 of that matrix. The result is then concatenated after the armature's
  // transform, or after the identity when the bone has no armature.
  kite::Mat4 t = display->getNodeToParentTransform();
  const kite::Vec2 anchor = kite::PointApplyTransform(display->getAnchorPointInPoints(), t);
  t.m[12] = anchor.x;
  t.m[13] = anchor.y;
  Armature* armature = bone->getArmature();
  const kite::Mat4 armatureTransform =
      armature != nullptr ? armature->getNodeToParentTransform() : kite::Mat4::IDENTITY;
  current->getColliderDetector()->updateTransform(kite::TransformConcat(armatureTransform, t));
}

void DisplayFactory::createSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay) {
  DisplayData* displayData = decoDisplay->getDisplayData();
  const std::string& displayName = displayData->displayName;
  const std::string frameName = displayNameWithoutExtension(displayName);
  // The frame name always ends in ".png": "arm.jpg" looks up "arm.png". A failed lookup gives
  // null.
  Skin* skin = frameName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(frameName + ".png");
  // Stored even when null, which replaces any node the entry held before.
  decoDisplay->setDisplay(skin);
  if (skin == nullptr) return;

  skin->setBone(bone);
  initSpriteDisplay(bone, decoDisplay, displayName, skin);

  Armature* armature = bone->getArmature();
  if (armature == nullptr) return;
  ArmatureData* armatureData = armature->getArmatureData();
  // Data versions for which the bone adds a rest transform use the sprite's own skin pose; a
  // non-sprite description gets a default pose. Older data takes the bone's pose. Without an
  // armature, no skin data is set.
  if (armatureData != nullptr && Bone::addsRestTransform(armatureData->dataVersion)) {
    auto* spriteData = dynamic_cast<SpriteDisplayData*>(displayData);
    skin->setSkinData(spriteData != nullptr ? spriteData->skin : BaseData());
  } else if (bone->getBoneData() != nullptr) {
    skin->setSkinData(*bone->getBoneData());
  }
}

void DisplayFactory::initSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay, const std::string& displayName,
                                       Skin* skin) {
  ArmatureDataManager* manager = ArmatureDataManager::getInstance();
  const std::string textureName = displayNameWithoutExtension(displayName);
  TextureData* textureData = manager != nullptr ? manager->getTextureData(textureName) : nullptr;
  // No texture data leaves the anchor and any existing detector untouched.
  if (textureData == nullptr) return;
  skin->setAnchorPoint(kite::Vec2(textureData->pivotX, textureData->pivotY));
  if (textureData->contours.empty()) return;
  ColliderDetector* detector = ColliderDetector::create(bone);
  if (detector == nullptr) return;
  detector->addContourDataList(textureData->contours);
  // The entry retains the detector; createDisplay alone never removes an earlier one when the
  // contours are empty.
  decoDisplay->setColliderDetector(detector);
}

void DisplayFactory::createArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay) {
  const std::string& name = decoDisplay->getDisplayData()->displayName;
  // Refuses cycles such as "A" showing "B" which shows "A". In that case the entry keeps whatever
  // node it had.
  if (armatureNameInChain(bone, name)) {
    kite::log("Armature: '%s' would show itself through bone '%s'; display left empty", name.c_str(),
              bone->getName().c_str());
    return;
  }
  // A failed create stores null as the display.
  decoDisplay->setDisplay(Armature::create(name, bone));
}

void DisplayFactory::createParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay) {
  const std::string& listName = decoDisplay->getDisplayData()->displayName;
  // A system would come up empty from a list that does not load.
  kite::FileUtils* files = kite::FileUtils::getInstance();
  // The property list is loaded once here only as a check; the system loads it again at creation.
  if (files == nullptr || files->getValueMapFromFile(files->fullPathForFilename(listName)).empty()) {
    kite::log("Armature: particle list '%s' did not load; display left empty", listName.c_str());
    return;
  }
  kite::ParticleSystem* system = kite::ParticleSystemQuad::create(listName);
  if (system == nullptr) return;
  // Detached and cleaned up, then given the armature only as its parent pointer. It is never added
  // among the armature's children.
  system->removeFromParent();
  system->cleanup();
  // Drawn in the armature's space, yet never one of its children.
  if (Armature* armature = bone->getArmature()) system->setParent(armature);
  decoDisplay->setDisplay(system);
}

void DisplayFactory::updateParticleDisplay(Bone* bone, kite::ParticleSystem* system, float delta) {
  BaseData pose;
  // Only position and the two scales of the decomposed pose are applied; the pose's rotation and
  // skew are not.
  TransformHelp::matrixToNode(bone->getNodeToArmatureTransform(), pose);
  system->setPosition(kite::Vec2(pose.x, pose.y));
  system->setScaleX(pose.scaleX);
  system->setScaleY(pose.scaleY);
  system->update(delta);
}

}  // namespace editor
