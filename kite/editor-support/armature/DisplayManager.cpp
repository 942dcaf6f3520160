/*
 * Holds a bone's display entries and switches which one is shown. initDisplayList builds one entry
 * per display description through DisplayFactory, and it needs the bone stored first.
 * changeDisplayWithIndex checks the index and hands the chosen entry to
 * setCurrentDecorativeDisplay. That method toggles collider detectors, swaps the retained render
 * node, links nested armatures to the bone and copies the bone's colour, opacity and visibility
 * onto the node.
 */
#include "editor-support/armature/DisplayManager.h"

#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "base/Node.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/BoneData.h"
#include "editor-support/armature/ColliderDetector.h"
#include "editor-support/armature/DecorativeDisplay.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/DisplayFactory.h"
#include "editor-support/armature/SpriteContainPoint.h"

namespace editor {

DisplayManager::~DisplayManager() {
  // The render node's retain, taken in setCurrentDecorativeDisplay, is balanced here after the
  // node is unlinked from the bone's colour cascade.
  _decoDisplayList.clear();
  if (_displayRenderNode != nullptr) {
    _displayRenderNode->setCascadeSource(nullptr);
    _displayRenderNode->removeFromParentAndCleanup(true);
    _displayRenderNode->release();
  }
}

bool DisplayManager::init(Bone* bone) {
  // Set before the list is built, because each entry's display is created for this bone.
  _bone = bone;
  initDisplayList(bone->getBoneData());
  return true;
}

void DisplayManager::initDisplayList(BoneData* boneData) {
  _decoDisplayList.clear();
  if (boneData == nullptr) return;
  for (DisplayData* displayData : boneData->displays) {
    DecorativeDisplay* display = DecorativeDisplay::create();
    // A failed allocation skips its description, so later entries sit one index lower than their
    // descriptions.
    if (display == nullptr) continue;
    display->setDisplayData(displayData);
    DisplayFactory::createDisplay(_bone, display);
    _decoDisplayList.pushBack(display);
  }
}

void DisplayManager::changeDisplayWithIndex(int index, bool force) {
  _forceChangeDisplay = force;
  // Repeating the current index does nothing, even if the entry's node has since changed.
  if (index == _displayIndex) return;
  // Indexes come from file data: one past the list is refused, not used.
  if (index >= static_cast<int>(_decoDisplayList.size())) return;
  _displayIndex = index;
  // A negative index is stored as given, for example -2. The current display is cleared only if a
  // node is shown.
  if (index < 0) {
    if (_displayRenderNode != nullptr) {
      _displayRenderNode->removeFromParentAndCleanup(true);
      setCurrentDecorativeDisplay(nullptr);
    }
    return;
  }
  setCurrentDecorativeDisplay(_decoDisplayList.at(index));
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* display) {
  // Only the shown entry's detector is active: the old one is switched off before the new one is
  // switched on.
  if (_currentDecoDisplay != nullptr && _currentDecoDisplay->getColliderDetector() != nullptr)
    _currentDecoDisplay->getColliderDetector()->setActive(false);
  _currentDecoDisplay = display;
  if (_currentDecoDisplay != nullptr && _currentDecoDisplay->getColliderDetector() != nullptr)
    _currentDecoDisplay->getColliderDetector()->setActive(true);

  kite::Node* displayNode = display != nullptr ? display->getDisplay() : nullptr;

  if (_displayRenderNode != nullptr) {
    // Unlinks a nested armature from the bone before its node is dropped.
    if (dynamic_cast<Armature*>(_displayRenderNode) != nullptr) _bone->setChildArmature(nullptr);
    _displayRenderNode->setCascadeSource(nullptr);
    _displayRenderNode->removeFromParentAndCleanup(true);
    // Releases the retain taken below, when this node was made current.
    _displayRenderNode->release();
  }

  _displayRenderNode = displayNode;
  if (_displayRenderNode == nullptr) {
    _displayType = DisplayData::kNone;
    return;
  }
  if (auto* armature = dynamic_cast<Armature*>(_displayRenderNode)) {
    _bone->setChildArmature(armature);
    armature->setParentBone(_bone);
  } else if (auto* particles = dynamic_cast<kite::ParticleSystemQuad*>(_displayRenderNode)) {
    // Restarts emission each time a particle display becomes current.
    particles->resetSystem();
  }
  // The bone hands its colour and opacity to the display, which stands
  // outside the tree.
  _displayRenderNode->setCascadeSource(_bone);
  // Copied now as well, so the node shows the bone's current colour and opacity before any later
  // cascade.
  _displayRenderNode->setColor(_bone->getDisplayedColor());
  _displayRenderNode->setOpacity(_bone->getDisplayedOpacity());
  _displayRenderNode->retain();
  _displayRenderNode->setVisible(_visible);
  _displayType = display->getDisplayData()->displayType;
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_decoDisplayList.size())) return nullptr;
  return _decoDisplayList.at(index);
}

void DisplayManager::setVisible(bool visible) {
  if (_displayRenderNode == nullptr) return;
  _visible = visible;
  _displayRenderNode->setVisible(visible);
}

bool DisplayManager::containPoint(kite::Vec2& point) {
  // Needs a visible manager, a non-negative index, a sprite entry and a Sprite child tagged 0. The
  // converted point is discarded.
  if (!_visible || _displayIndex < 0) return false;
  if (_currentDecoDisplay == nullptr || _currentDecoDisplay->getDisplayData()->displayType != DisplayData::kSprite)
    return false;
  if (_displayRenderNode == nullptr) return false;
  auto* sprite = dynamic_cast<kite::Sprite*>(_displayRenderNode->getChildByTag(0));
  if (sprite == nullptr) return false;
  kite::Vec2 outPoint;
  return isSpriteContainPoint(sprite, point, outPoint);
}

bool DisplayManager::containPoint(float x, float y) {
  // Copies the coordinates into a local, because the Vec2 overload takes a non-const reference.
  kite::Vec2 point(x, y);
  return containPoint(point);
}

kite::Rect DisplayManager::getBoundingBox() const {
  if (_displayRenderNode == nullptr) return kite::Rect::ZERO;
  return _displayRenderNode->getBoundingBox();
}

}  // namespace editor
