/*
 * Implements the extension component. init creates and retains one ActionTimelineData with tag 0,
 * and the tag accessors forward to it. onRemove or the destructor releases it, whichever runs
 * first, and onRemove nulls the pointer so it is released only once.
 */
#include "editor-support/ComExtensionData.h"

#include <new>

#include "editor-support/timeline/ActionTimeline.h"

namespace editor {

const char* const ComExtensionData::kComponentName = "ComExtensionData";

kite::ObjectFactory::TInfo ComExtensionData::typeInfo("ComExtensionData", &ComExtensionData::createInstance);

ComExtensionData::ComExtensionData() { _name = kComponentName; }

ComExtensionData::~ComExtensionData() {
  if (_timelineData != nullptr) _timelineData->release();
}

ComExtensionData* ComExtensionData::create() {
  auto* component = new (std::nothrow) ComExtensionData();
  if (component != nullptr && component->init()) {
    component->autorelease();
    return component;
  }
  delete component;
  return nullptr;
}

kite::Ref* ComExtensionData::createInstance() { return create(); }

bool ComExtensionData::init() {
  // Starts at tag 0. It is retained here and released once, in onRemove or in the destructor.
  _timelineData = timeline::ActionTimelineData::create(0);
  if (_timelineData == nullptr) return false;
  _timelineData->retain();
  return true;
}

void ComExtensionData::onRemove() {
  if (_timelineData == nullptr) return;
  _timelineData->release();
  // Nulling the pointer stops the destructor from releasing it a second time.
  _timelineData = nullptr;
}

void ComExtensionData::setActionTag(int actionTag) {
  if (_timelineData != nullptr) _timelineData->setActionTag(actionTag);
}

int ComExtensionData::getActionTag() const { return _timelineData != nullptr ? _timelineData->getActionTag() : 0; }

}  // namespace editor
