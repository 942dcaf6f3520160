// What a model's records draw from the load: nodes and their parts,
// bones of skins and of parts, animation keys and their tracks, vertex and
// index lists. Each request is made at its budget, where it loads, and one
// past it, where the load is refused with a line naming the model file. The
// skin's bone tree, whose depth the links set, stops at the depth budget.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "3d/ModelFixtures.h"
#include "base/LoadAllowance.h"

namespace model_allowance_test {

using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;
using namespace model_fixtures;

const char* const kJsonModel = R"({"version": "0.7",
  "nodes": [{"id": "a", "transform": [],
             "parts": [{"meshpartid": "p", "materialid": "m", "bones": [{"node": "b", "transform": []}]}],
             "children": [{"id": "c", "transform": []}]}],
  "animations": [{"id": "walk", "length": 1, "bones": [{"boneId": "b", "keyframes": [{"keytime": 0, "scale": [1, 1, 1]},
                                                                                      {"keytime": 1, "scale": [2, 2, 2]}]}]}]})";
const char* const kOldJsonModel = R"({"version": [1, 2],
  "mesh": [{"attributes": [{"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_POSITION"}],
            "body": [{"vertexsize": 90, "vertices": [0, 0, 0], "indexnum": 40, "indices": [0]}]}],
  "skin": [{"bones": [{"node": "hip", "bindshape": []}, {"node": "knee", "bindshape": []}]},
           {"id": "root", "tansform": [], "children": [{"id": "hip", "tansform": []}]}]})";

struct Request {
  const char* name;
  std::string file;  // the model's bytes
  const char* fileName;
  Kind kind;
  uint64_t drawn;  // what the request draws of the kind
  std::function<bool(kite::Bundle3D*)> run;
};

bool nodes(kite::Bundle3D* bundle) {
  kite::NodeDatas read;
  return bundle->loadNodes(read);
}
bool skin(kite::Bundle3D* bundle) {
  kite::SkinData read;
  return bundle->loadSkinData("", &read);
}
bool walk(kite::Bundle3D* bundle) {
  kite::Animation3DData read;
  return bundle->loadAnimationData("walk", &read);
}
bool meshes(kite::Bundle3D* bundle) {
  kite::MeshDatas read;
  return bundle->loadMeshDatas(read);
}

TEST(ModelAllowanceTest, EachRecordIsDrawnAtItsBudgetAndRefusedPastIt) {
  const std::string sample = K3bWriter::write(sampleModel(0, 7));
  const Request requests[] = {
      // Four nodes, three parts.
      {"binary nodes", sample, "model.k3b", Kind::NODES, 7, nodes},
      // Two bones of a part.
      {"binary part bones", sample, "model.k3b", Kind::BONES, 2, nodes},
      // Two skin bones and four links.
      {"binary skin", sample, "model.k3b", Kind::BONES, 6, skin},
      // Two tracks of two keys and one.
      {"binary keys", sample, "model.k3b", Kind::FRAMES, 5, walk},
      // Two vertex lists of 80 and 36 bytes, three index lists.
      {"binary vertices", sample, "model.k3b", Kind::VALUES, 6, meshes},
      {"text nodes", kJsonModel, "model.k3t", Kind::NODES, 3, nodes},
      {"text part bones", kJsonModel, "model.k3t", Kind::BONES, 1, nodes},
      {"text keys", kJsonModel, "model.k3t", Kind::FRAMES, 3, walk},
      // Two skin bones, two entries of the hierarchy.
      {"old text skin", kOldJsonModel, "model.k3t", Kind::BONES, 4, skin},
      // 90 floats and 40 indices stated: 440 bytes.
      {"old text vertices", kOldJsonModel, "model.k3t", Kind::VALUES, 7, meshes},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.name);
    LoadedBundle file(request.file, request.fileName);
    ASSERT_TRUE(file.loaded);
    {
      const LoadAllowance::Scope load("top");
      ASSERT_TRUE(LoadAllowance::draw(Kind::NODES, 0));
      ASSERT_TRUE(LoadAllowance::draw(request.kind, LoadAllowance::budget(request.kind) - request.drawn));
      EXPECT_TRUE(request.run(file.bundle));
      EXPECT_EQ(LoadAllowance::drawn(request.kind), LoadAllowance::budget(request.kind));
      EXPECT_TRUE(load.ok());
    }
    {
      const LoadAllowance::Scope load("top");
      ASSERT_TRUE(LoadAllowance::draw(request.kind, LoadAllowance::budget(request.kind) - request.drawn + 1));
      testing::internal::CaptureStdout();
      EXPECT_FALSE(request.run(file.bundle));
      const std::string line = testing::internal::GetCapturedStdout();
      EXPECT_NE(line.find(file.bundle->getPath()), std::string::npos) << line;
      EXPECT_NE(line.find(LoadAllowance::noun(request.kind)), std::string::npos) << line;
      EXPECT_FALSE(load.ok());
    }
  }
}

// A Wavefront model draws its shapes' nodes, parts and lists as the other
// forms do.
TEST(ModelAllowanceTest, AWavefrontModelDrawsItsShapes) {
  kite::testing_support::TempDir dir;
  const std::string path = dir.write("shape.obj", "o one\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  for (const uint64_t past : {0, 1}) {
    SCOPED_TRACE(past);
    const LoadAllowance::Scope load("top");
    // One node and one part.
    ASSERT_TRUE(LoadAllowance::draw(Kind::NODES, LoadAllowance::budget(Kind::NODES) - 2 + past));
    kite::MeshDatas meshes;
    kite::MaterialDatas materials;
    kite::NodeDatas nodes;
    testing::internal::CaptureStdout();
    EXPECT_EQ(kite::Bundle3D::loadObj(meshes, materials, nodes, path), past == 0);
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nodes.nodes.size(), past == 0 ? 1u : 0u);
    if (past == 1) {
      EXPECT_NE(line.find(path), std::string::npos) << line;
    }
  }
}

// The oldest layouts build the node tree from the skin's links, which name
// parents: a chain of links is a tree as deep as it is long.
TEST(ModelAllowanceTest, ASkinChainBuildsItsTreeUpToTheDepthBudget) {
  constexpr int kBudget = static_cast<int>(LoadAllowance::kMaxTreeDepth);
  for (const int depth : {kBudget, kBudget + 1}) {
    SCOPED_TRACE(depth);
    Model model = sampleModel(0, 1);
    model.skin.bones = {{"b0", identityMatrix()}};
    model.skin.root = "b0";
    model.skin.links.clear();
    for (int i = 1; i < depth; ++i) {
      model.skin.links.push_back({"b" + std::to_string(i), "b" + std::to_string(i - 1), identityMatrix()});
    }
    LoadedBundle file(K3bWriter::write(model));
    ASSERT_TRUE(file.loaded);
    kite::NodeDatas read;
    testing::internal::CaptureStdout();
    const bool loaded = file.bundle->loadNodes(read);
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded, depth == kBudget);
    if (depth == kBudget) {
      ASSERT_EQ(read.skeletonRoots.size(), 1u);
      int levels = 0;
      for (const kite::NodeData* bone = read.skeletonRoots[0]; bone != nullptr;
           bone = bone->children.empty() ? nullptr : bone->children[0]) {
        ++levels;
      }
      EXPECT_EQ(levels, kBudget);
    } else {
      EXPECT_TRUE(read.skeletonRoots.empty());
      EXPECT_NE(line.find(file.bundle->getPath()), std::string::npos) << line;
    }
  }
}

// Names appended to the lists directly, as the binary reader does, are found;
// after a reset the lists start again.
TEST(ModelAllowanceTest, SkinBoneNamesAreFoundWhereverTheyWereAdded) {
  kite::SkinData skin;
  skin.skinBoneNames.push_back("a");
  skin.addSkinBoneName("b");
  skin.skinBoneNames.push_back("a");
  skin.addNodeBoneName("n");
  skin.addNodeBoneName("b");
  skin.addNodeBoneName("n");
  EXPECT_EQ(skin.findSkinBoneIndex("a"), 0);
  EXPECT_EQ(skin.findSkinBoneIndex("b"), 1);
  EXPECT_EQ(skin.skinBoneNames.size(), 3u);
  EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"n", "b"}));
  // A skin bone wins over a node bone of its name; node bones follow them.
  EXPECT_EQ(skin.findBoneIndex("b"), 1);
  EXPECT_EQ(skin.findBoneIndex("n"), 3);
  EXPECT_EQ(skin.findBoneIndex("z"), -1);
  skin.resetData();
  EXPECT_EQ(skin.findSkinBoneIndex("a"), -1);
  skin.skinBoneNames.push_back("c");
  EXPECT_EQ(skin.findSkinBoneIndex("c"), 0);
  skin.skinBoneNames.clear();
  skin.skinBoneNames.push_back("d");
  EXPECT_EQ(skin.findSkinBoneIndex("c"), -1);
  EXPECT_EQ(skin.findSkinBoneIndex("d"), 0);
}

}  // namespace model_allowance_test
