// The armature binary export (the older container), decoded into the armature data manager.
#include "ArmatureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return armature_fuzz::decodeArmatureInput(editor::DataReaderHelper::readBinaryContent, "fuzz/armature.ksb", data,
                                            size);
}
