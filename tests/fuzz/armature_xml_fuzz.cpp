// The armature XML export, decoded into the armature data manager.
#include "ArmatureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return armature_fuzz::decodeArmatureInput(editor::DataReaderHelper::readXmlContent, "fuzz/armature.xml", data, size);
}
