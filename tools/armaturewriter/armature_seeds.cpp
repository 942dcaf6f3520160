// Writes the seed corpora of the armature fuzz targets: the sample export
// at three data versions as JSON and binary (raw and compressed), their
// truncations, and XML exports. The output is checked in under
// tests/fuzz/corpus/armature_{json,binary,xml}; run it again after changing
// it (the test build makes it):
//   build/test/tools/armaturewriter/armature-seeds tests/fuzz/corpus
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ArmatureWriter.h"
#include "SampleExport.h"
#include "SeedFile.h"

namespace {

// An XML export with unusual cases: a movement bone listed twice ("arm"), one its armature lacks
// ("ghost"), an animation named for no armature, a "NaN" value, a nested-armature display and a
// sub-texture of zero width.
const char* const kXmlExport = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="Hero" version="2.0">
  <armatures>
    <armature name="Hero">
      <b name="body" z="1"><d name="body.png"/><d name="Sword" isArmature="1"/></b>
      <b name="arm" parent="body" z="2"><d name="arm.png"/></b>
    </armature>
  </armatures>
  <animations>
    <animation name="Hero">
      <mov name="run" dr="12" to="4" drTW="20" lp="1" twE="2">
        <b name="body" sc="1" dl="3">
          <f kite_x="10" kite_y="20" cX="1" cY="1" kX="170" kY="170" dr="5" dI="0" z="1" bd="3" evt="step">
            <colorTransform a="10" r="0" g="0" b="0" aM="50" rM="100" gM="100" bM="100"/>
          </f>
          <f kite_x="12" kite_y="20" kX="-170" kY="-170" dr="3" twE="NaN" tweenFrame="false"/>
          <f kite_x="14" kite_y="22" dr="4" bd="8"/>
        </b>
        <b name="arm" dl="-1">
          <f kite_x="15" kite_y="25" kX="30" kY="30" dr="6" sd="swish" sdE="hit" mov="swing"/>
          <f kite_x="16" kite_y="26" dr="6" twR="1"/>
        </b>
        <b name="arm"><f kite_x="0" kite_y="0" dr="1"/></b>
        <b name="ghost"><f x="1" y="1" dr="2"/></b>
      </mov>
    </animation>
    <animation name="NoArmature"><mov name="idle"><b name="x"><f dr="1"/></b></mov></animation>
  </animations>
  <TextureAtlas>
    <SubTexture name="body.png" kite_pX="10" kite_pY="30" width="40" height="40">
      <con><con_vt x="0" y="0"/><con_vt x="10" y="5"/><con_vt x="5" y="10"/></con>
    </SubTexture>
    <SubTexture name="empty.png" width="0"/>
  </TextureAtlas>
</skeleton>
)";

// An XML export with no skeleton name or version, frames placed by plain "x" and "y", and a
// movement that lists child "c" before its parent "r".
const char* const kXmlOldTool = R"(<skeleton>
  <armatures><armature name="A"><b name="r"/><b name="c" parent="r"/></armature></armatures>
  <animations><animation name="A"><mov name="m" twE="5">
    <b name="c"><f x="1" y="2" kX="10" kY="10" dr="2"/><f x="3" y="4" dr="2"/></b>
    <b name="r"><f x="5" y="6" kX="90" kY="90" dr="1"/><f x="7" y="8" dr="3"/></b>
  </mov></animation></animations>
</skeleton>
)";

// Writes prefixes of `bytes` as "<stem>_cutN". A cut at or past the end is skipped. Equal cuts
// write one file twice: for a 261-byte input, the third is 87.
void writeTruncations(const std::string& folder, const std::string& stem, const std::string& bytes) {
  for (size_t cut : {size_t(0), size_t(3), size_t(87), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
    if (cut >= bytes.size()) continue;
    writeSeedFile(folder, stem + "_cut" + std::to_string(cut), bytes.substr(0, cut));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exits 2 on a wrong argument count, 1 when a writer fails and 0 otherwise.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string corpus = argv[1];
  const std::string jsonFolder = corpus + "/armature_json";
  const std::string binaryFolder = corpus + "/armature_binary";
  const std::string xmlFolder = corpus + "/armature_xml";
  // mkdir fails on a folder that already exists and leaves it as it is.
  for (const std::string& folder : {jsonFolder, binaryFolder, xmlFolder}) mkdir(folder.c_str(), 0755);

  struct Version {
    const char* name;
    float value;
  };
  // 0.1 lies below 0.3, where frames are read by "dr"; 0.3 reads "fi"; 1.1 is kColorMemberVersion,
  // below which the binary form puts a colour first in its record.
  for (const Version& version : {Version{"v0.1", 0.1f}, Version{"v0.3", 0.3f}, Version{"v1.1", 1.1f}}) {
    const armaturewriter::Export data = armaturewriter::sampleExport(version.value);
    std::string json, binary, compressed, error;
    // The writers stop at the first failure, so `error` holds that writer's message.
    if (!armaturewriter::ArmatureWriter::writeJson(data, &json, &error) ||
        !armaturewriter::ArmatureWriter::writeBinary(data, false, &binary, &error) ||
        !armaturewriter::ArmatureWriter::writeBinary(data, true, &compressed, &error)) {
      std::fprintf(stderr, "armature-seeds: %s\n", error.c_str());
      return 1;
    }
    const std::string stem = std::string("sample_") + version.name;
    writeSeedFile(jsonFolder, stem + ".json", json);
    writeSeedFile(binaryFolder, stem + ".ksb", binary);
    writeSeedFile(binaryFolder, stem + "_compressed.ksb", compressed);
    // Only v1.1 passes this test, so body_over_budget.ksb is written once.
    if (version.value < 1.0f) continue;
    writeTruncations(jsonFolder, stem, json);
    writeTruncations(binaryFolder, stem, binary);
    // Declares a body one byte past the loader's budget (64 MiB).
    std::string overBudget = compressed;
    // 64 << 20 is 67108864; one more gives 67108865.
    const uint32_t declared = (uint32_t{64} << 20) + 1;
    // Header bytes 64 to 67 hold the raw body size, least significant byte first, as
    // ContainerWriter writes it; the stored stream itself is unchanged.
    for (int i = 0; i < 4; ++i) overBudget[64 + size_t(i)] = static_cast<char>(declared >> (8 * i));
    writeSeedFile(binaryFolder, "body_over_budget.ksb", overBudget);
  }
  writeSeedFile(jsonFolder, "byte_order_mark.json", std::string("\xEF\xBB\xBF{\"armature_data\":[{\"name\":\"A\"}]}"));
  // Twenty thousand unclosed brackets test nesting depth.
  writeSeedFile(jsonFolder, "deep.json", std::string(20000, '['));
  // Members of the wrong kinds: a string content scale, null and number armatures, an object bone
  // list, a mixed easing array, a negative duration and an array as a texture.
  writeSeedFile(jsonFolder, "odd_kinds.json",
                std::string("{\"content_scale\":\"2\",\"armature_data\":[null,7,{\"bone_data\":{}}],"
                            "\"animation_data\":[{\"mov_data\":[{\"mov_bone_data\":[{\"frame_data\":"
                            "[{\"twEP\":[0.1,null,\"x\"],\"dr\":-5}]}]}]}],\"texture_data\":[[1]]}"));

  writeSeedFile(xmlFolder, "export.xml", std::string(kXmlExport));
  writeSeedFile(xmlFolder, "old_tool.xml", std::string(kXmlOldTool));
  writeTruncations(xmlFolder, "export", std::string(kXmlExport));
  return 0;
}
