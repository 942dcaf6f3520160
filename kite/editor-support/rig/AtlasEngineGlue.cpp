// Where the rig runtime meets the engine: page textures come from the
// director's texture cache and files from the engine's file access.
#include <climits>
#include <cstring>
#include <string>

#include "base/Director.h"
#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Atlas.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace rig {
namespace atlas_engine_glue_detail {

// The default createTextureHook. When there is no cache or the image does not load, the page is
// left unchanged, so readPage sees no rendererObject and the atlas fails.
void createCachedTexture(AtlasPage* page, const char* path) {
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  kite::Texture2D* texture = cache ? cache->addImage(path) : nullptr;
  if (!texture) return;
  // This retain is the page's own reference, and releaseTexture gives it back when the page is
  // disposed.
  texture->retain();
  page->rendererObject = texture;
  page->width = texture->getPixelsWide();
  page->height = texture->getPixelsHigh();
}

// AtlasPage::disposeTexture calls this only when rendererObject is set.
void releaseTexture(AtlasPage* page) { static_cast<kite::Texture2D*>(page->rendererObject)->release(); }

}  // namespace atlas_engine_glue_detail

AtlasPage::CreateTextureHook AtlasPage::createTextureHook = &atlas_engine_glue_detail::createCachedTexture;
AtlasPage::DisposeTextureHook AtlasPage::disposeTextureHook = &atlas_engine_glue_detail::releaseTexture;

char* readFile(const char* path, int* length) {
  *length = 0;
  kite::FileUtils* files = kite::FileUtils::getInstance();
  if (!files || !path) return nullptr;
  kite::Data data = files->getStructuredDataFromFile(files->fullPathForFilename(path));
  // A size of INT_MAX or more is refused, because the length is returned as an int and one more
  // byte is needed for the trailing NUL.
  if (data.isNull() || data.getSize() >= INT_MAX) return nullptr;
  int size = static_cast<int>(data.getSize());
  auto* bytes = static_cast<char*>(allocate(static_cast<size_t>(size) + 1));
  memcpy(bytes, data.getBytes(), static_cast<size_t>(size));
  bytes[size] = '\0';
  *length = size;
  return bytes;
}

}  // namespace rig
