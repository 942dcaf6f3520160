/*
 * Copies a display description field by field, with sprite descriptions also taking the skin pose.
 */
#include "editor-support/armature/DisplayData.h"

namespace editor {

void DisplayData::copy(const DisplayData* displayData) {
  displayName = displayData->displayName;
  displayType = displayData->displayType;
}

void SpriteDisplayData::copy(const DisplayData* displayData) {
  DisplayData::copy(displayData);
  // When the source is not a sprite description, only the name and kind are copied and the skin
  // keeps its current pose.
  if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(displayData)) skin.copy(&sprite->skin);
}

}  // namespace editor
