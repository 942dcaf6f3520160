// Binary models: loaded from a file and asked for everything they hold.
#include "ModelFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  model_fuzz::loadAndRequestAll(data, size, "model.k3b");
  return 0;
}
