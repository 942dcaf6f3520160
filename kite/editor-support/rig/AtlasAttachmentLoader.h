#pragma once
// The attachment loader that binds region and mesh attachments to the atlas
// region their path names.
#include "editor-support/rig/AttachmentLoader.h"

namespace rig {

struct Atlas;
struct AtlasRegion;
struct NameIndex;

struct AtlasAttachmentLoader : AttachmentLoader {
  // Not owned; must outlive every attachment made.
  Atlas* atlas;
  // The atlas's regions by name, made at the first lookup: a file's
  // attachments would otherwise each search every region.
  int regionsCount;
  AtlasRegion** regions;
  NameIndex* regionNames;

  static AtlasAttachmentLoader* create(Atlas* atlas);
};

}  // namespace rig
