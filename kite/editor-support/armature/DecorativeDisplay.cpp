/*
 * Keeps the three parts of one bone display entry (its node, its description and its collider
 * detector) under reference counting. Every setter goes through one shared helper that retains the
 * incoming object and releases the outgoing one. The destructor drops whatever each slot still
 * holds.
 */
#include "editor-support/armature/DecorativeDisplay.h"

#include <new>

#include "base/Create.h"
#include "base/Node.h"
#include "editor-support/armature/ColliderDetector.h"
#include "editor-support/armature/DisplayData.h"

namespace editor {

namespace {

// Retains the new object before releasing the old one, so the new value stays alive even if the
// old object held its last other reference. The early return on equality stops a release that
// could free an object still in use.
template <typename T>
void replaceRetainedDisplayPart(T*& slot, T* value) {
  if (slot == value) return;
  if (value != nullptr) value->retain();
  if (slot != nullptr) slot->release();
  slot = value;
}

}  // namespace

DecorativeDisplay* DecorativeDisplay::create() {
  // The nothrow allocation and the init step are handed to kite::finishCreate together.
  return kite::finishCreate(new (std::nothrow) DecorativeDisplay(), [](DecorativeDisplay* d) { return d->init(); });
}

// Balances the retains taken by the setters; a slot left null is skipped.
DecorativeDisplay::~DecorativeDisplay() {
  if (_display != nullptr) _display->release();
  if (_displayData != nullptr) _displayData->release();
  if (_colliderDetector != nullptr) _colliderDetector->release();
}

void DecorativeDisplay::setDisplay(kite::Node* display) { replaceRetainedDisplayPart(_display, display); }

void DecorativeDisplay::setDisplayData(DisplayData* data) { replaceRetainedDisplayPart(_displayData, data); }

void DecorativeDisplay::setColliderDetector(ColliderDetector* detector) {
  replaceRetainedDisplayPart(_colliderDetector, detector);
}

}  // namespace editor
