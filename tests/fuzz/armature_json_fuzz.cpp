// The armature JSON export, decoded into the armature data manager.
#include "ArmatureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return armature_fuzz::decodeArmatureInput(editor::DataReaderHelper::readJsonContent, "fuzz/armature.json", data,
                                            size);
}
