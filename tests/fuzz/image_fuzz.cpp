// Image files of every format through the one decoding entry point, on a
// device without compressed texture formats, so every software decoder runs.
// No allocation limit of the sanitizer's own: the engine's limits must keep
// every decode small and quick, as they do outside the fuzzer.
#include <cstdint>
#include <cstdlib>

#include "renderer/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* image = new kite::Image();
  if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
    // Every level must be readable in full.
    unsigned sum = 0;
    const kite::MipmapInfo* levels = image->getMipmaps();
    for (int i = 0; i < image->getNumberOfMipmaps(); ++i) {
      if (levels[i].len < 0) abort();
      for (int j = 0; j < levels[i].len; j += 64) sum += levels[i].address[j];
      if (levels[i].len > 0) sum += levels[i].address[levels[i].len - 1];
    }
    if (image->getDataLen() > 0) sum += image->getData()[image->getDataLen() - 1];
    // Keeps the reads above from being optimised away.
    if (sum == 0xFFFFFFFFu) abort();
  }
  image->release();
  return 0;
}
