/*
 * Runs the binary model reader on files that the fixture writer produces for several format
 * versions. It checks header validation, mesh, material, node, skin and animation loading, and the
 * rules that change with the version. Each test builds a Model, writes it with K3bWriter and loads
 * it through LoadedBundle. Results are compared directly or through the dump text form. Broken
 * inputs come from editing a good model or cutting a good file. Where a request is refused, the
 * tests also check that no partial result is left in the output.
 */
#include <gtest/gtest.h>

#include "3d/ModelFixtures.h"
#include "base/LoadAllowance.h"

using namespace model_fixtures;

namespace {

// Writes the fixture's sample model as binary bytes. The minor number picks which layout the
// writer uses: 1, 2, 4, 6 and 7 are exercised below.
std::string sampleFile(uint8_t major, uint8_t minor) { return K3bWriter::write(sampleModel(major, minor)); }

}  // namespace

TEST(Bundle3DBinary, HeaderChecks) {
  const std::string good = sampleFile(0, 6);
  {
    LoadedBundle file(good);
    ASSERT_TRUE(file.loaded);
    // The header's major and minor numbers come back as the string "0.6".
    EXPECT_EQ(file.bundle->getVersion(), "0.6");
    EXPECT_TRUE(file.bundle->isBinary());
  }
  // Each variant changes one part of the good header: the fourth byte, the first byte, or four
  // bytes from offset 10 set to zero.
  std::string badFourth = good;
  badFourth[3] = 1;
  std::string badFirst = good;
  badFirst[0] = 'C';
  std::string emptyId = good;
  emptyId.replace(10, 4, std::string("\0\0\0\0", 4));
  // Each bad input must fail to load: the three edited headers, prefixes of 5 and 8 bytes, and an
  // empty file.
  for (const std::string& bad : {badFourth, badFirst, emptyId, good.substr(0, 5), good.substr(0, 8), std::string()}) {
    LoadedBundle file(bad);
    EXPECT_FALSE(file.loaded);
    // A refused load leaves the path empty, and every request made on it afterwards must fail.
    EXPECT_TRUE(file.bundle->getPath().empty());
    kite::MeshDatas meshes;
    EXPECT_FALSE(file.bundle->loadMeshDatas(meshes));
  }
  // No sections: the header is fine, every request misses its section.
  LoadedBundle empty(std::string("K3B\0\0\x07\0\0\0\0", 10));
  ASSERT_TRUE(empty.loaded);
  kite::NodeDatas nodes;
  kite::Animation3DData animation;
  EXPECT_FALSE(empty.bundle->loadNodes(nodes));
  // An empty animation id names no particular animation, and the request still fails when there is
  // no section at all.
  EXPECT_FALSE(empty.bundle->loadAnimationData("", &animation));
}

TEST(Bundle3DBinary, MeshesOfEveryLayout) {
  // 0.6 and 0.7 read the stored boxes; 0.4 computes them.
  for (uint8_t minor : {4, 6, 7}) {
    LoadedBundle file(sampleFile(0, minor));
    kite::MeshDatas meshes;
    ASSERT_TRUE(file.bundle->loadMeshDatas(meshes)) << int(minor);
    ASSERT_EQ(meshes.meshDatas.size(), 2u);
    const kite::MeshData& textured = *meshes.meshDatas[0];
    EXPECT_EQ(textured.attributeCount, 2);
    // In these layouts vertexFloatCount stays 0 while vertices holds 20 floats, which is four
    // vertices of five floats each.
    EXPECT_EQ(textured.vertexFloatCount, 0);
    EXPECT_EQ(textured.indexListCount, 2);
    EXPECT_EQ(textured.partIds, (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(textured.indexLists[1], (std::vector<uint16_t>{2, 3, 0}));
    EXPECT_EQ(textured.vertices.size(), 20u);
    EXPECT_EQ(textured.attributes[1].vertexAttrib, 2);
    EXPECT_EQ(textured.attributes[1].attribSizeBytes, 8);
    EXPECT_EQ(textured.attributes[1].type, GLenum(GL_FLOAT));
    const std::string secondBox = dump(textured.partBoxes[1]);
    // At 0.4 the box is computed from the positions the part indexes. Indices 2, 3 and 0 reach
    // (4,2,0), (0,2,-3) and (0,0,0), which gives (0 0 -3 / 4 2 0). At 0.6 and 0.7 the stored box
    // is returned as is.
    EXPECT_EQ(secondBox, minor == 4 ? "box(0 0 -3 / 4 2 0)" : "box(-8 -8 -8 / 8 8 8)") << int(minor);
    EXPECT_EQ(meshes.meshDatas[1]->partIds, std::vector<std::string>{"q0"});
  }
  // Versions 0.1 and 0.2 hold a single mesh with one unnamed part, and their count fields read
  // attributes=0, floats=20, lists=0. Indices 0, 1, 2 reach (0,0,0), (4,0,0) and (4,2,0), so the
  // computed box is (0 0 0 / 4 2 0).
  for (uint8_t minor : {1, 2}) {
    LoadedBundle file(sampleFile(0, minor));
    kite::MeshDatas meshes;
    ASSERT_TRUE(file.bundle->loadMeshDatas(meshes));
    ASSERT_EQ(meshes.meshDatas.size(), 1u);
    EXPECT_EQ(dump(meshes),
              "mesh attributes=0 floats=20 lists=0\n"
              " attrib 3 5126 0 12\n attrib 2 5126 2 8\n"
              " vertices 0 0 0 0 0 4 0 0 1 0 4 2 0 1 1 0 2 -3 0 1\n"
              " part -: 0 1 2 box(0 0 0 / 4 2 0)\n");
  }
}

TEST(Bundle3DBinary, InconsistentMeshesAreRefused) {
  // Both the old and the new layout must refuse two faults: a vertex array that is not a whole
  // number of strides, and an index equal to the vertex count. In both cases meshDatas must be
  // left empty.
  for (uint8_t minor : {2, 7}) {
    Model stride = sampleModel(0, minor);
    stride.meshes[0].vertices.pop_back();  // not whole vertices
    Model index = sampleModel(0, minor);
    index.meshes[0].parts[0].indices[2] = 4;  // one past the last vertex
    for (const Model& model : {stride, index}) {
      LoadedBundle file(K3bWriter::write(model));
      kite::MeshDatas meshes;
      EXPECT_FALSE(file.bundle->loadMeshDatas(meshes)) << int(minor);
      EXPECT_TRUE(meshes.meshDatas.empty());
    }
  }
}

// Version 0.1 gives one material and 0.2 gives one material per texture name. Version 0.7 gives
// full records with ids, usages and wrap modes. File names are joined to the bundle's folder.
// Untyped textures read as usage 2 with both wraps 33071, which are the values NameTables maps
// DIFFUSE and CLAMP to.
TEST(Bundle3DBinary, MaterialsOfTheThreeLayouts) {
  LoadedBundle single(sampleFile(0, 1));
  kite::MaterialDatas materials;
  ASSERT_TRUE(single.bundle->loadMaterials(materials));
  const std::string dir = single.dir.path();
  EXPECT_EQ(dump(materials), "material ''\n texture '' '" + dir + "a.png' 2 33071 33071\n");

  LoadedBundle list(sampleFile(0, 2));
  // The same MaterialDatas is reused here, and the expected text shows that each load replaces
  // what the previous one left.
  ASSERT_TRUE(list.bundle->loadMaterials(materials));
  EXPECT_EQ(dump(materials), "material ''\n texture '' '" + list.dir.path() + "a.png' 2 33071 33071\n" +
                                 "material ''\n texture '' '" + list.dir.path() + "b.png' 2 33071 33071\n");

  LoadedBundle full(sampleFile(0, 7));
  ASSERT_TRUE(full.bundle->loadMaterials(materials));
  const std::string d = full.dir.path();
  EXPECT_EQ(dump(materials), "material 'm0'\n texture 't0' '" + d + "a.png' 2 10497 33071\n texture 't1' '" + d +
                                 "n.png' 7 33071 10497\nmaterial 'm1'\n texture 't2' '" + d + "b.png' 5 10497 10497\n");

  // A texture without an id fails; the material before it stays.
  Model noId = sampleModel(0, 7);
  noId.materials[1].textures[0].id.clear();
  LoadedBundle broken(K3bWriter::write(noId));
  EXPECT_FALSE(broken.bundle->loadMaterials(materials));
  // Only m0 survives, so materials read before the failing record are still appended.
  ASSERT_EQ(materials.materials.size(), 1u);
  EXPECT_EQ(materials.materials[0].id, "m0");
}

// Checks when a stored node transform is kept. Up to 0.6, a node whose parts name bones reads its
// translation as 0; from 0.7 on it keeps its 3. A skeleton root without bones keeps its transform
// in every version, and so do the children of the skinned node.
TEST(Bundle3DBinary, NodeTransformRule) {
  const std::string t1 = dump(kite::Mat4(1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
  struct Case {
    uint8_t minor;
    bool skinnedKeepsTransform;
  };
  for (const Case c : {Case{4, false}, Case{6, false}, Case{7, true}}) {
    LoadedBundle file(sampleFile(0, c.minor));
    kite::NodeDatas nodes;
    ASSERT_TRUE(file.bundle->loadNodes(nodes));
    ASSERT_EQ(nodes.skeletonRoots.size(), 1u);
    ASSERT_EQ(nodes.nodes.size(), 1u);
    const kite::NodeData* root = nodes.skeletonRoots[0];
    EXPECT_EQ(root->id, "root");
    EXPECT_EQ(root->transform.m[12], 1.0f);  // no bones: kept
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0]->transform.m[13], 2.0f);
    const kite::NodeData* body = nodes.nodes[0];
    EXPECT_EQ(body->transform.m[12], c.skinnedKeepsTransform ? 3.0f : 0.0f) << int(c.minor);
    ASSERT_EQ(body->models.size(), 2u);
    EXPECT_EQ(body->models[0]->boneNames, (std::vector<std::string>{"root", "arm"}));
    EXPECT_EQ(body->models[0]->inverseBindPoses[1].m[0], 3.0f);
    EXPECT_EQ(body->models[1]->materialId, "m1");
    ASSERT_EQ(body->children.size(), 1u);
    EXPECT_EQ(body->children[0]->transform.m[14], 4.0f);
  }
  // A single-node model drops every stored transform up to 0.6.
  for (uint8_t minor : {6, 7}) {
    Model single = sampleModel(0, minor);
    // Removing the skeleton root leaves a single node. With its bones cleared, only the
    // single-node rule can drop transforms, and at 0.6 that rule also clears the child's 4.
    single.nodes.erase(single.nodes.begin());
    single.nodes[0].parts[0].bones.clear();
    LoadedBundle file(K3bWriter::write(single));
    kite::NodeDatas nodes;
    ASSERT_TRUE(file.bundle->loadNodes(nodes));
    EXPECT_EQ(nodes.nodes[0]->transform.m[12], minor == 6 ? 0.0f : 3.0f);
    EXPECT_EQ(nodes.nodes[0]->children[0]->transform.m[14], minor == 6 ? 0.0f : 4.0f);
  }
}

// A part with no material id makes the whole node load fail. The skeleton roots stay empty, and
// the one node the test added beforehand is still the only entry, so nothing from the failing file
// is appended.
TEST(Bundle3DBinary, FailingNodeRecordLeavesTheListsAlone) {
  Model model = sampleModel(0, 7);
  model.nodes[1].children[0].parts[0].materialId.clear();
  LoadedBundle file(K3bWriter::write(model));
  kite::NodeDatas nodes;
  nodes.nodes.push_back(new kite::NodeData());
  EXPECT_FALSE(file.bundle->loadNodes(nodes));
  EXPECT_TRUE(nodes.skeletonRoots.empty());
  EXPECT_EQ(nodes.nodes.size(), 1u);
}

// Skin bones take the first indices and node bones follow them. b0 and b1 are 0 and 1, and hip,
// tip, x and y are 2 to 5. So rootBoneIndex 2 is hip, and the boneChildren keys 2, 1 and 5 map hip
// to b0, b1 to tip, and y to x.
TEST(Bundle3DBinary, SkinWithNodeBonesAndLinks) {
  LoadedBundle file(sampleFile(0, 7));
  kite::SkinData skin;
  ASSERT_TRUE(file.bundle->loadSkinData("", &skin));
  const std::string id = dump(kite::Mat4::IDENTITY);
  EXPECT_EQ(skin.skinBoneNames, (std::vector<std::string>{"b0", "b1"}));
  EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"hip", "tip", "x", "y"}));
  EXPECT_EQ(skin.rootBoneIndex, 2);
  EXPECT_EQ(skin.skinBoneTransforms[1].m[12], 2.0f);
  ASSERT_EQ(skin.nodeBoneTransforms.size(), 3u);  // hip, tip, x: the parent y has none
  EXPECT_EQ(skin.nodeBoneTransforms[1].m[12], 3.0f);
  EXPECT_EQ(skin.boneChildren.at(2), std::vector<int32_t>{0});
  EXPECT_EQ(skin.boneChildren.at(1), std::vector<int32_t>{3});
  EXPECT_EQ(skin.boneChildren.at(5), std::vector<int32_t>{4});

  Model noBones = sampleModel(0, 7);
  noBones.skin.bones.clear();
  LoadedBundle broken(K3bWriter::write(noBones));
  // Clearing the skin's bones makes the request fail, and the SkinData is reset rather than left
  // with the previous file's names.
  EXPECT_FALSE(broken.bundle->loadSkinData("", &skin));
  EXPECT_TRUE(skin.skinBoneNames.empty());
}

// At 0.2 the node tree is built from the skin. The skeleton chain is hip, b0, b1, tip, each with
// its link transform. A separate model node lists b0 and b1, with inverse bind poses scaled by 2
// and 4.
TEST(Bundle3DBinary, OldVersionsBuildNodesFromTheSkin) {
  LoadedBundle file(sampleFile(0, 2));
  kite::NodeDatas nodes;
  ASSERT_TRUE(file.bundle->loadNodes(nodes));
  const std::string i = dump(kite::Mat4::IDENTITY);
  const auto moved = [](float x, float y) { return dump(kite::Mat4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0, 0, 0, 0, 1)); };
  const auto scaled = [](float s) { return dump(kite::Mat4(s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1)); };
  // The orphan link x (parent y) is not reachable from the root and is dropped.
  EXPECT_EQ(dump(nodes), "skeleton node 'hip' " + moved(0, 1) + "\n node 'b0' " + moved(1, 0) + "\n  node 'b1' " +
                             moved(2, 0) + "\n   node 'tip' " + moved(3, 0) + "\nnode '' " + i + "\n model '' '' b0" +
                             scaled(2) + " b1" + scaled(4) + "\n");

  // Without a skin: one model node with empty ids.
  Model noSkin = sampleModel(0, 1);
  // With hasSkin false, version 0.1 falls back to a single model node with empty ids and an
  // identity transform.
  noSkin.hasSkin = false;
  LoadedBundle bare(K3bWriter::write(noSkin));
  kite::NodeDatas one;
  ASSERT_TRUE(bare.bundle->loadNodes(one));
  EXPECT_EQ(dump(one), "node '' " + i + "\n model '' ''\n");
}

TEST(Bundle3DBinary, SkinLoopsDoNotBreakTheNodeTree) {
  Model model = sampleModel(0, 2);
  // b0 made a child of its own descendant and a second child of the root.
  model.skin.links.push_back({"b0", "tip", translationMatrix(0, 0, 0)});
  model.skin.links.push_back({"tip", "hip", translationMatrix(0, 0, 0)});
  LoadedBundle file(K3bWriter::write(model));
  kite::NodeDatas nodes;
  // The load must still end with one root. Tip is reached from both b1 and hip, and b0 would then
  // hang under tip again, which closes a loop. A single root here shows the builder does not
  // follow that loop.
  ASSERT_TRUE(file.bundle->loadNodes(nodes));
  ASSERT_EQ(nodes.skeletonRoots.size(), 1u);
  const kite::NodeData* hip = nodes.skeletonRoots[0];
  ASSERT_EQ(hip->children.size(), 2u);  // b0 and tip, each placed once
  EXPECT_EQ(hip->children[0]->id, "b0");
  EXPECT_EQ(hip->children[1]->id, "tip");
  EXPECT_EQ(hip->children[0]->children[0]->children.size(), 0u);  // b1 no longer holds tip
}

// Versions 0.4 and 0.6 look animations up by id, and an empty id there gives the animation of
// length 2. Version 0.2 answers only the empty id. Each failed lookup must leave totalTime at 0.
TEST(Bundle3DBinary, AnimationLookupAndKeyFlags) {
  struct Case {
    uint8_t minor;
    const char* id;
    bool found;
    float totalTime;
  };
  const Case cases[] = {
      {4, "", true, 2}, {4, "run", true, 1}, {4, "swim", false, 0},  // 0.4 reads its animations in turn
      {6, "", true, 2}, {6, "run", true, 1}, {6, "swim", false, 0},  // 0.6 finds the section by id
      {2, "", true, 2}, {2, "run", false, 0},
  };
  for (const Case& c : cases) {
    LoadedBundle file(sampleFile(0, c.minor));
    kite::Animation3DData animation;
    EXPECT_EQ(file.bundle->loadAnimationData(c.id, &animation), c.found) << int(c.minor) << c.id;
    EXPECT_EQ(animation.totalTime, c.totalTime);
  }
  // In 0.4 a key stores only the parts its flags mark. Bone a has one key per track. Bone b gains
  // a second scale key and a second translation key at time 1, but no second rotation key.
  LoadedBundle flagged(sampleFile(0, 4));
  kite::Animation3DData walk;
  ASSERT_TRUE(flagged.bundle->loadAnimationData("walk", &walk));
  EXPECT_EQ(dump(walk),
            "total 2\n rotation a: 0=0,0,0,1\n rotation b: 0=0,0,0,1\n"
            " scale a: 0=1,1,1\n scale b: 0=1,1,1 1=2,2,2\n"
            " translation a: 0=0,0,0\n translation b: 0=0,0,0 1=0,5,0\n");
  // Before 0.4 every key carries all three parts.
  LoadedBundle unflagged(sampleFile(0, 2));
  ASSERT_TRUE(unflagged.bundle->loadAnimationData("", &walk));
  // Here b's rotation track holds both keys, and the second key has x = 9.
  EXPECT_EQ(walk.rotationKeys.at("b").size(), 2u);
  EXPECT_EQ(walk.rotationKeys.at("b")[1].value.x, 9.0f);
}

// Every prefix of a file: each request either fails or gives exactly what
// it gives for the whole file (for materials: the whole materials before the
// cut, whose unchecked usage and wrap fields may fall back to 0).
TEST(Bundle3DBinary, TruncatedFilesNeverYieldPartialValues) {
  // For each version, the whole file's results are taken as the reference. Then every prefix from
  // 1 byte up to one short of the whole is written and loaded. Prefixes whose header load fails
  // are skipped.
  for (uint8_t minor : {2, 4, 7}) {
    const std::string whole = sampleFile(0, minor);
    LoadedBundle reference(whole);
    ASSERT_TRUE(reference.loaded);
    kite::MeshDatas meshes;
    kite::MaterialDatas materials;
    kite::NodeDatas nodes;
    kite::SkinData skin;
    kite::Animation3DData animation;
    ASSERT_TRUE(reference.bundle->loadMeshDatas(meshes));
    ASSERT_TRUE(reference.bundle->loadMaterials(materials));
    ASSERT_TRUE(reference.bundle->loadNodes(nodes));
    ASSERT_TRUE(reference.bundle->loadSkinData("", &skin));
    // Version 0.2 has no id lookup, so "run" may fail there.
    ASSERT_TRUE(reference.bundle->loadAnimationData("run", &animation) || minor == 2);
    // The empty-id request runs last, so animation holds the default animation when it is dumped.
    ASSERT_TRUE(reference.bundle->loadAnimationData("", &animation));
    const std::string wholeMeshes = dump(meshes), wholeNodes = dump(nodes), wholeSkin = dump(skin),
                      wholeAnimation = dump(animation);
    // Materials are kept as data rather than as text, because file names include each bundle's own
    // folder.
    const kite::MaterialDatas wholeMaterials = materials;
    const std::string bareSkinNodes = "node '' " + dump(kite::Mat4::IDENTITY) + "\n model '' ''\n";

    kite::testing_support::TempDir dir;
    kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      SCOPED_TRACE(std::to_string(minor) + " cut at " + std::to_string(cut));
      // A new name each time: the same path would not be read again.
      if (!bundle->load(dir.write("cut" + std::to_string(cut) + ".k3b", whole.substr(0, cut)))) continue;
      if (bundle->loadMeshDatas(meshes)) {
        EXPECT_EQ(dump(meshes), wholeMeshes);
      }
      kite::NodeDatas cutNodes;
      // The oldest versions build nodes from the skin, and a file whose skin
      // cannot be read counts as one without: a lone model node.
      if (bundle->loadNodes(cutNodes) && !(minor == 2 && dump(cutNodes) == bareSkinNodes)) {
        EXPECT_EQ(dump(cutNodes), wholeNodes);
      }
      if (bundle->loadSkinData("", &skin)) {
        EXPECT_EQ(dump(skin), wholeSkin);
      }
      if (bundle->loadAnimationData("", &animation)) {
        EXPECT_EQ(dump(animation), wholeAnimation);
      }
      // The result is not checked: a cut can fail partway through the list, and the materials read
      // before the cut must still match the reference.
      bundle->loadMaterials(materials);
      ASSERT_LE(materials.materials.size(), wholeMaterials.materials.size());
      for (size_t m = 0; m < materials.materials.size(); ++m) {
        const kite::MaterialData& got = materials.materials[m];
        const kite::MaterialData& want = wholeMaterials.materials[m];
        EXPECT_EQ(got.id, want.id);
        ASSERT_EQ(got.textures.size(), want.textures.size());
        for (size_t t = 0; t < got.textures.size(); ++t) {
          // Each folder prefix is removed before comparing, since the cut files live in a
          // different TempDir from the reference.
          EXPECT_EQ(got.textures[t].filename.substr(dir.path().size()), want.textures[t].filename.substr(reference.dir.path().size()));
          for (auto field : {&kite::TextureData::wrapS, &kite::TextureData::wrapT}) {
            EXPECT_TRUE(got.textures[t].*field == want.textures[t].*field || got.textures[t].*field == 0u);
          }
          EXPECT_TRUE(got.textures[t].usage == want.textures[t].usage || got.textures[t].usage == 0);
        }
      }
    }
    kite::Bundle3D::destroyBundle(bundle);
  }
}

// Nesting is bounded so a crafted file cannot exhaust the stack.
// At the depth budget the tree loads; one level past it the load is refused.
TEST(Bundle3DBinary, DeepNodeNestingIsRefused) {
  // kMaxTreeDepth is the allowed nesting depth. A chain exactly that deep must load, and one
  // deeper must be refused.
  constexpr int kBudget = static_cast<int>(kite::LoadAllowance::kMaxTreeDepth);
  for (const int depth : {kBudget, kBudget + 1}) {
    Model model = sampleModel(0, 7);
    Node chain{"leaf", false, identityMatrix(), {}, {}};
    // Each pass wraps the previous chain as the only child of a new node. After the loop the chain
    // holds depth nodes, counting the leaf as level one.
    for (int level = 1; level < depth; ++level) chain = Node{"level", false, identityMatrix(), {}, {chain}};
    model.nodes = {chain};
    LoadedBundle file(K3bWriter::write(model));
    kite::NodeDatas nodes;
    EXPECT_EQ(file.bundle->loadNodes(nodes), depth == kBudget) << depth;
  }
}
