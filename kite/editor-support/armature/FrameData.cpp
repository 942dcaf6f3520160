/*
 * Frame data whose easing parameters live in an array it owns and copies deeply.
 */
#include "editor-support/armature/FrameData.h"

namespace editor {

FrameData::FrameData() : blendFunc{1, 0x303} {}

// Pairs with the new[] in copy.
FrameData::~FrameData() { delete[] easingParams; }

void FrameData::copy(const BaseData* baseData) {
  BaseData::copy(baseData);

  const FrameData* frameData = dynamic_cast<const FrameData*>(baseData);
  // A source that is not frame data only sets the base fields.
  if (frameData == nullptr) return;

  duration = frameData->duration;
  displayIndex = frameData->displayIndex;
  easing = frameData->easing;
  easingParamCount = frameData->easingParamCount;

  // The old array is freed before a new one is made. A count of 0 leaves the pointer null, while a
  // count of 4 allocates four floats and copies each one.
  delete[] easingParams;
  easingParams = nullptr;
  if (easingParamCount != 0) {
    easingParams = new float[easingParamCount];
    for (int i = 0; i < easingParamCount; ++i) easingParams[i] = frameData->easingParams[i];
  }

  blendFunc = frameData->blendFunc;
  tweenFrame = frameData->tweenFrame;
}

}  // namespace editor
