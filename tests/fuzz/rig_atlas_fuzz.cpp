// Feeds arbitrary bytes to the rig atlas parser with stand-in page textures
// (the first byte picks their size, 0 for an image that cannot load) and
// binds attachments to every region it returns.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/AtlasAttachmentLoader.h"
#include "editor-support/rig/Attachment.h"

namespace rig_atlas_fuzz {

int pageSize = 0;
int texture = 0;

void createTexture(rig::AtlasPage* page, const char*) {
  if (pageSize == 0) return;
  page->rendererObject = &texture;
  page->width = pageSize;
  page->height = pageSize * 2;
}

void disposeTexture(rig::AtlasPage* page) {
  if (page->rendererObject != &texture) __builtin_trap();
}

}  // namespace rig_atlas_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  rig::AtlasPage::createTextureHook = &rig_atlas_fuzz::createTexture;
  rig::AtlasPage::disposeTextureHook = &rig_atlas_fuzz::disposeTexture;
  rig_atlas_fuzz::pageSize = data[0] % 4 == 0 ? 0 : data[0];

  // The text is not NUL-terminated: the parser must keep to its length.
  rig::Atlas* atlas = rig::Atlas::create(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1),
                                         "dir", nullptr);
  if (!atlas) return 0;
  rig::AtlasAttachmentLoader* loader = rig::AtlasAttachmentLoader::create(atlas);
  for (rig::AtlasRegion* region = atlas->regions; region; region = region->next) {
    if (rig::Atlas::findRegion(atlas, region->name) == nullptr) __builtin_trap();
    if (region->page->width <= 0) __builtin_trap();
    for (rig::AttachmentType type : {rig::AttachmentRegion, rig::AttachmentMesh, rig::AttachmentSkinnedMesh}) {
      rig::Attachment* attachment = rig::AttachmentLoader::newAttachment(loader, nullptr, type, "a", region->name);
      if (!attachment) __builtin_trap();
      rig::Attachment::dispose(attachment);
    }
  }
  rig::AttachmentLoader::dispose(loader);
  rig::Atlas::dispose(atlas);
  return 0;
}
