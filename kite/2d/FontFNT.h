#pragma once
// Bitmap fonts read from .fnt files.
namespace kite {

// Releases every cached bitmap-font configuration and drops the cache.
void FNTConfigRemoveCache();

}  // namespace kite
