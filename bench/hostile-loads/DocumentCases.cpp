// Documents of tens of megabytes that cost their reader seconds before it
// can refuse them: an armature's binary export whose string pool is padded
// with one long bone name; and an export of more bones than a load holds
// once built.
#include "ArmatureWriter.h"
#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {

// A .ksb whose one ArmatureNode names a 63 MB binary export of one
// armature of two bones, the second named by 60 MiB of letters.
std::string paddedArmatureContainerLayout(const std::string& folder) {
  armaturewriter::Export data;
  armaturewriter::Armature armature;
  armature.name = "padded";
  armaturewriter::Bone first;
  first.name = "root";
  armaturewriter::Bone padded;
  padded.name = std::string(size_t{60} << 20, 'p');
  padded.parent = "root";
  armature.bones = {first, padded};
  data.armatures.push_back(armature);
  std::string bytes;
  std::string error;
  if (!armaturewriter::ArmatureWriter::writeBinary(data, false, &bytes, &error)) return std::string();
  write(folder + "/padded.ksb", bytes);
  ksbwriter::TreeNode armatureNode = node("ArmatureNode", "padded");
  ksbwriter::ArmatureNodeTable table;
  // By its name, below the search paths, as a game names it.
  table.path = std::string("padded.ksb");
  armatureNode.classTable = ksbwriter::armatureNodeTable(table);
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(armatureNode);
  return writeKsb(folder + "/armature.ksb", root);
}

// A JSON export of one armature of 40,000 top bones, with its animation:
// within the bones budget read, twice it once built.
std::string fortyThousandBones(const std::string& folder) {
  std::string bones;
  for (int i = 0; i < 40000; ++i) bones += std::string(i == 0 ? "" : ",") + R"({"name":"b)" + std::to_string(i) + R"("})";
  write(folder + "/bones.json", R"({"armature_data":[{"name":"bones","bone_data":[)" + bones +
                                    R"(]}],"animation_data":[{"name":"bones","mov_data":[]}]})");
  return folder + "/bones.json";
}

}  // namespace hostile_loads
