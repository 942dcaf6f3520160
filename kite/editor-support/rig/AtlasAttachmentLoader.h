#pragma once
// The attachment loader that binds region and mesh attachments to the atlas
// region their path names.
#include "editor-support/rig/AttachmentLoader.h"

namespace rig {

struct Atlas;

struct AtlasAttachmentLoader : AttachmentLoader {
  // Not owned; must outlive every attachment made.
  Atlas* atlas;

  static AtlasAttachmentLoader* create(Atlas* atlas);
};

}  // namespace rig
