/*
 * Checks the plain data holders that the model readers fill. It covers what resetData clears on
 * nodes, meshes, skins and animations, and that node lists free their subtrees. It also covers how
 * skin bone names are deduplicated and numbered, the lookup tables from names to numbers, and the
 * part box built from indexed positions. CountingNode and CountingModel raise a shared counter
 * when built and lower it when destroyed. A count of zero therefore shows that every allocated
 * object was deleted.
 */
#include <gtest/gtest.h>

#include "3d/Bundle3D.h"
#include "3d/Bundle3DData.h"

namespace {

// Counts destructions, to show a reset frees a whole subtree.
int liveCountingNodes = 0;
struct CountingNode : kite::NodeData {
  CountingNode() { ++liveCountingNodes; }
  // The override shows NodeData has a virtual destructor, so deleting through a NodeData pointer
  // reaches this one.
  ~CountingNode() override { --liveCountingNodes; }
};
struct CountingModel : kite::ModelData {
  CountingModel() { ++liveCountingNodes; }
  ~CountingModel() override { --liveCountingNodes; }
};

}  // namespace

TEST(Bundle3DData, NodeResetDestroysThreeLevelSubtree) {
  kite::NodeData top;
  top.id = "top";
  top.transform.m[12] = 5;
  auto* child = new CountingNode();
  auto* grandChild = new CountingNode();
  grandChild->children.push_back(new CountingNode());
  grandChild->models.push_back(new CountingModel());
  child->children.push_back(grandChild);
  top.children.push_back(child);
  top.models.push_back(new CountingModel());
  // There are five counted objects: the child, the grandchild, the grandchild's own child, and two
  // models. top itself is a plain NodeData and is not counted.
  EXPECT_EQ(liveCountingNodes, 5);

  // resetData must delete the whole subtree, three levels deep, and also return the id to empty
  // and the transform to identity.
  top.resetData();
  EXPECT_EQ(liveCountingNodes, 0);
  EXPECT_TRUE(top.id.empty());
  EXPECT_EQ(top.transform, kite::Mat4::IDENTITY);
  EXPECT_TRUE(top.children.empty());
  EXPECT_TRUE(top.models.empty());

  {
    kite::NodeDatas lists;
    lists.skeletonRoots.push_back(new CountingNode());
    lists.nodes.push_back(new CountingNode());
    lists.nodes[0]->children.push_back(new CountingNode());
  }
  // The NodeDatas going out of scope must have deleted the nodes in both lists and their children.
  EXPECT_EQ(liveCountingNodes, 0);
}

TEST(Bundle3DData, MeshResetKeepsPartIds) {
  kite::MeshData mesh;
  mesh.vertices = {1, 2, 3};
  mesh.indexLists = {{0}};
  mesh.partIds = {"a"};
  mesh.partBoxes.emplace_back();
  mesh.attributes.push_back({3, GL_FLOAT, 0, 12});
  mesh.vertexFloatCount = mesh.indexListCount = mesh.attributeCount = 1;
  // partIds survives the reset, while every other vector and count goes back to empty or zero.
  mesh.resetData();
  EXPECT_TRUE(mesh.vertices.empty() && mesh.indexLists.empty() && mesh.partBoxes.empty() && mesh.attributes.empty());
  EXPECT_EQ(mesh.vertexFloatCount + mesh.indexListCount + mesh.attributeCount, 0);
  EXPECT_EQ(mesh.partIds, std::vector<std::string>{"a"});
}

TEST(Bundle3DData, BoneLookupsPreferSkinBones) {
  kite::SkinData skin;
  skin.addSkinBoneName("hip");
  skin.addSkinBoneName("knee");
  skin.addSkinBoneName("hip");
  skin.addNodeBoneName("root");
  skin.addNodeBoneName("knee");
  skin.addNodeBoneName("root");
  // Adding a name already present is ignored, so each list keeps two names.
  EXPECT_EQ(skin.skinBoneNames.size(), 2u);
  EXPECT_EQ(skin.nodeBoneNames.size(), 2u);
  EXPECT_EQ(skin.findSkinBoneIndex("knee"), 1);
  EXPECT_EQ(skin.findSkinBoneIndex("root"), -1);
  EXPECT_EQ(skin.findBoneIndex("knee"), 1);  // a skin bone wins
  // With two skin bones, the node bone root at position 0 is numbered 2. The lookup is case
  // sensitive, so "Root" is not found.
  EXPECT_EQ(skin.findBoneIndex("root"), 2);  // first node bone: after the skin bones
  EXPECT_EQ(skin.findBoneIndex("Root"), -1);
  skin.boneChildren[0].push_back(1);
  skin.rootBoneIndex = 0;
  // Reset also returns rootBoneIndex to -1, the value used when no bone is found.
  skin.resetData();
  EXPECT_TRUE(skin.skinBoneNames.empty() && skin.nodeBoneNames.empty() && skin.boneChildren.empty());
  EXPECT_EQ(skin.rootBoneIndex, -1);
}

TEST(Bundle3DData, AnimationBonesIterateByName) {
  kite::Animation3DData animation;
  for (const char* bone : {"b", "a", "c"}) animation.translationKeys[bone].emplace_back(0.5f, kite::Vec3(1, 2, 3));
  std::string order;
  // translationKeys iterates by bone name, so bones inserted as b, a, c come out as a, b, c.
  for (const auto& bone : animation.translationKeys) order += bone.first;
  EXPECT_EQ(order, "abc");
  animation.totalTime = 3;
  animation.resetData();
  EXPECT_TRUE(animation.translationKeys.empty());
  EXPECT_EQ(animation.totalTime, 0.0f);
}

TEST(Bundle3DData, NameTables) {
  struct Case {
    const char* name;
    int32_t attrib;
    GLenum glType;
    int32_t usage;
  };
  // Each lookup returns its own default for a name it does not know: -1 for attributes, and 0 for
  // GL types and usages. Names must match exactly, so lower case or a trailing space gives the
  // default.
  const Case cases[] = {
      {"VERTEX_ATTRIB_POSITION", 0, 0, 0},
      {"VERTEX_ATTRIB_TEX_COORD3", 5, 0, 0},
      {"VERTEX_ATTRIB_TEX_COORD4", -1, 0, 0},
      {"VERTEX_ATTRIB_NORMAL", 6, 0, 0},
      {"VERTEX_ATTRIB_BLEND_INDEX", 8, 0, 0},
      {"GL_UNSIGNED_SHORT", -1, 5123, 0},
      {"GL_FLOAT", -1, 5126, 0},
      {"GL_DOUBLE", -1, 0, 0},
      {"REPEAT", -1, 10497, 0},
      {"CLAMP", -1, 33071, 0},
      {"NONE", -1, 0, 1},
      {"DIFFUSE", -1, 0, 2},
      {"diffuse", -1, 0, 0},
      {"DIFFUSE ", -1, 0, 0},
      {"REFLECTION", -1, 0, 10},
      {"", -1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kite::Bundle3D::vertexAttribFromName(c.name), c.attrib) << c.name;
    EXPECT_EQ(kite::Bundle3D::glTypeFromName(c.name), c.glType) << c.name;
    EXPECT_EQ(kite::Bundle3D::textureUsageFromName(c.name), c.usage) << c.name;
  }
}

TEST(Bundle3DData, PartBoxCoversIndexedPositionsOnly) {
  kite::MeshData mesh;
  mesh.attributes.push_back({3, GL_FLOAT, 0, 12});
  mesh.attributes.push_back({2, GL_FLOAT, 2, 8});
  // Each vertex has five floats: a position, then two texture floats. Only vertices 0 and 1 are
  // indexed, so the third at 100 is ignored. That gives min (-1,0,0) and max (0,5,2).
  mesh.vertices = {0, 0, 0, 9, 9,  -1, 5, 2, 9, 9,  100, 100, 100, 9, 9};
  const kite::AABB box = kite::Bundle3D::computePartBox(mesh, mesh.getStrideBytes(), {0, 1});
  EXPECT_EQ(box._min, kite::Vec3(-1, 0, 0));
  EXPECT_EQ(box._max, kite::Vec3(0, 5, 2));
  // With no indices the box stays empty, whatever stride is given.
  EXPECT_TRUE(kite::Bundle3D::computePartBox(mesh, 20, {}).isEmpty());
}
