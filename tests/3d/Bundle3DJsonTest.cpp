/*
 * Runs the text model reader on JSON documents written inline. It covers the old layout, chosen by
 * a version array, and the later layouts, chosen by a version string. TextModel writes each
 * document into a scratch folder and expects the header load to succeed, so faults only show in
 * the individual requests. The tests read meshes, materials, nodes, skins and animations through
 * the dump text form. They check the transform rules by version, a table of malformed documents
 * that must fail and leave nothing behind, and a limit on node nesting.
 */
#include <gtest/gtest.h>

#include <functional>

#include "3d/ModelFixtures.h"
#include "base/LoadAllowance.h"

using namespace model_fixtures;

namespace bundle3d_json_test {

// A text model in a scratch folder.
struct TextModel : LoadedBundle {
  // The document text is added to the failure message, so a broken fixture shows its own text.
  explicit TextModel(const std::string& text) : LoadedBundle(text, "model.k3t") { EXPECT_TRUE(loaded) << text; }
};

// One position attribute of three floats. It is put in place of each [ATTR] marker.
const char* const kPositionAttribute = R"({"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_POSITION"})";

std::string withAttribute(const std::string& text) {
  std::string out = text;
  const std::string marker = "[ATTR]";
  const std::string attributes = std::string("[") + kPositionAttribute + "]";
  // The next search starts just past the inserted attributes, so each marker is replaced once and
  // the search never rescans text it has already written.
  for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + attributes.size())) {
    out.replace(at, marker.size(), attributes);
  }
  return out;
}

// A version given as the array [1, 2] selects the old layout, with mesh, material, skin and
// animation arrays. In that layout the skin hierarchy's matrices are read from the key tansform.
TEST(Bundle3DJson, VersionArrayReadsTheOldLayouts) {
  TextModel file(withAttribute(R"({
    "version": [1, 2],
    "mesh": [{"attributes": [ATTR],
              "body": [{"vertexsize": 9, "vertices": [0, 0, 0, 2, 1, -1], "indexnum": 4, "indices": [0, 1]}]}],
    "material": [{"base": [{"filename": "skin.png"}]}],
    "skin": [{"bones": [{"node": "hip", "bindshape": [2]}]},
             {"id": "root", "tansform": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7],
              "children": [{"id": "hip", "tansform": []}]}],
    "animation": [{"id": "run", "length": 2.5, "bones": [{"boneId": "hip", "keyframes": [{"keytime": 0.5, "scale": [1, 2, 3]}]}]}],
    "animations": [{"length": 9}]
  })"));
  EXPECT_EQ(file.bundle->getVersion(), "1.2");

  kite::MeshDatas meshes;
  ASSERT_TRUE(file.bundle->loadMeshDatas(meshes));
  // The lists take the stated sizes; the missing entries are zero.
  EXPECT_EQ(dump(meshes),
            "mesh attributes=1 floats=9 lists=1\n"
            " attrib 3 5126 0 12\n"
            " vertices 0 0 0 2 1 -1 0 0 0\n"
            " part -: 0 1 0 0 box(0 0 -1 / 2 1 0)\n");

  kite::MaterialDatas materials;
  ASSERT_TRUE(file.bundle->loadMaterials(materials));
  // A base texture gets usage 2 and wraps 33071, the same as the single-material binary layout.
  EXPECT_EQ(dump(materials), "material ''\n texture '' '" + file.dir.path() + "skin.png' 2 33071 33071\n");

  kite::NodeDatas nodes;
  ASSERT_TRUE(file.bundle->loadNodes(nodes));
  ASSERT_EQ(nodes.skeletonRoots.size(), 1u);
  EXPECT_EQ(nodes.skeletonRoots[0]->id, "root");
  // The root's fifteen numbers fill m[0] to m[14], so the thirteenth number, 5, lands in m[12].
  EXPECT_EQ(nodes.skeletonRoots[0]->transform.m[12], 5.0f);
  ASSERT_EQ(nodes.skeletonRoots[0]->children.size(), 1u);
  EXPECT_EQ(nodes.skeletonRoots[0]->children[0]->id, "hip");
  ASSERT_EQ(nodes.nodes.size(), 1u);
  // The skin's bones array gives the model node its bone names, and bindshape [2] sets only m[0]
  // of the pose.
  EXPECT_EQ(nodes.nodes[0]->models[0]->boneNames, std::vector<std::string>{"hip"});
  EXPECT_EQ(nodes.nodes[0]->models[0]->inverseBindPoses[0].m[0], 2.0f);

  kite::Animation3DData animation;
  // The old layout reads the "animation" array, so the "animations" entry of length 9 is ignored
  // and the total is 2.5. A bone with only a scale key gets empty rotation and translation tracks.
  ASSERT_TRUE(file.bundle->loadAnimationData("", &animation));
  EXPECT_EQ(dump(animation), "total 2.5\n rotation hip:\n scale hip: 0.5=1,2,3\n translation hip:\n");
}

TEST(Bundle3DJson, TextureNameLayout) {
  // At 0.2 an empty material array still yields one unnamed material with no textures.
  TextModel empty(R"({"version": "0.2", "material": []})");
  kite::MaterialDatas materials;
  ASSERT_TRUE(empty.bundle->loadMaterials(materials));
  EXPECT_EQ(dump(materials), "material ''\n");

  // Both materials' texture names end up in one material. The empty name stays empty and is not
  // joined to the folder.
  TextModel named(R"({"version": "0.2", "material": [{"textures": "a.png"}, {"textures": ""}]})");
  ASSERT_TRUE(named.bundle->loadMaterials(materials));
  EXPECT_EQ(dump(materials),
            "material ''\n texture '' '" + named.dir.path() + "a.png' 2 33071 33071\n texture '' '' 2 33071 33071\n");

  // Version 1.2 without a base, or with no material at all, makes none.
  for (const char* text : {R"({"version": "1.2", "material": []})", R"({"version": "1.2", "material": [{}]})"}) {
    TextModel file(text);
    EXPECT_TRUE(file.bundle->loadMaterials(materials)) << text;
    EXPECT_TRUE(materials.materials.empty()) << text;
  }
}

// Part boxes work as follows. A box of six numbers is used as stored. A box of five numbers is
// ignored and computed instead: part five reaches (1,2,3) and (-4,5,6), giving (-4 2 3 / 1 5 6). A
// missing box is computed too. A mesh with an empty vertex array still loads, with no parts.
TEST(Bundle3DJson, MeshesWithPartsAndBoxes) {
  TextModel file(withAttribute(R"({"version": "0.7", "meshes": [{
    "attributes": [ATTR], "vertices": [1, 2, 3, -4, 5, 6],
    "parts": [{"id": "six", "indices": [0], "aabb": [9, 9, 9, 10, 10, 10]},
              {"id": "five", "indices": [0, 1], "aabb": [9, 9, 9, 10, 10]},
              {"id": "none", "indices": [1]}]},
    {"attributes": [ATTR], "vertices": []}]})"));
  kite::MeshDatas meshes;
  ASSERT_TRUE(file.bundle->loadMeshDatas(meshes));
  EXPECT_EQ(dump(meshes),
            "mesh attributes=1 floats=6 lists=3\n"
            " attrib 3 5126 0 12\n"
            " vertices 1 2 3 -4 5 6\n"
            " part six: 0 box(9 9 9 / 10 10 10)\n"
            " part five: 0 1 box(-4 2 3 / 1 5 6)\n"
            " part none: 1 box(-4 5 6 / -4 5 6)\n"
            "mesh attributes=1 floats=0 lists=0\n"
            " attrib 3 5126 0 12\n"
            " vertices\n");

  TextModel without(R"({"version": "0.7"})");
  // A document without meshes succeeds with an empty list, and it clears what the previous load
  // left in meshes.
  EXPECT_TRUE(without.bundle->loadMeshDatas(meshes));
  EXPECT_TRUE(meshes.meshDatas.empty());
}

TEST(Bundle3DJson, MaterialsOfLaterVersions) {
  TextModel file(R"({"version": "0.5", "materials": [
    {"id": "body", "textures": [{"filename": "d.png", "type": "DIFFUSE", "wrapModeU": "REPEAT", "wrapModeV": "CLAMP"},
                                {"filename": "", "type": "NORMAL", "wrapModeU": "MIRROR", "wrapModeV": "REPEAT"}]},
    {"id": "plain"},
    {"id": "bare", "textures": [{"filename": "b.png"}, {"filename": "c.png", "type": "DIFFUSE", "wrapModeV": "REPEAT"}]}]})");
  kite::MaterialDatas materials;
  // Later-version textures get empty ids. An unknown wrap name such as MIRROR reads as 0, an empty
  // file name is not joined to the folder, and a material without textures still appears.
  ASSERT_TRUE(file.bundle->loadMaterials(materials));
  // Usage and wrap modes may be left out: read as empty names, as the
  // binary form reads a missing one.
  EXPECT_EQ(dump(materials), "material 'body'\n texture '' '" + file.dir.path() +
                                 "d.png' 2 10497 33071\n texture '' '' 7 0 10497\nmaterial 'plain'\n"
                                 "material 'bare'\n texture '' '" + file.dir.path() + "b.png' 0 0 0\n texture '' '" +
                                 file.dir.path() + "c.png' 2 0 10497\n");
}

// The layout is filled in by snprintf with the version, the skeleton value and an optional second
// node, plain, which marks itself as a skeleton.
TEST(Bundle3DJson, TransformRuleByVersion) {
  const char* const layout = R"({"version": "%s", "nodes": [
    {"id": "skinned", "skeleton": %s, "transform": [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3],
     "parts": [{"meshpartid": "p", "materialid": "m", "bones": [{"node": "b", "transform": [3]}]}],
     "children": [{"id": "child", "transform": [4]}]}%s]})";
  const char* const plain = R"(, {"id": "plain", "skeleton": true, "transform": [5]})";
  struct Case {
    const char* version;
    bool single;
    float skinned;  // m[0] of the skinned node
    float child;    // m[0] of its child
  };
  const Case cases[] = {
      {"0.5", false, 1, 4},  // a skinned node loses its transform up to 0.6
      {"0.6", true, 1, 1},   // every node of a single-node model does
      {"0.7", false, 2, 4},
      {"0.7", true, 2, 4},
  };
  for (const Case& c : cases) {
    char text[1024];
    // For single cases the skeleton value is the number 1 rather than false, and plain is left
    // out. The assertions below expect the skinned node in nodes and no skeleton roots either way.
    snprintf(text, sizeof(text), layout, c.version, c.single ? "1" : "false", c.single ? "" : plain);
    TextModel file(text);
    kite::NodeDatas nodes;
    ASSERT_TRUE(file.bundle->loadNodes(nodes)) << text;
    ASSERT_EQ(nodes.nodes.size(), 1u) << text;
    const kite::NodeData* skinned = nodes.nodes[0];
    EXPECT_EQ(skinned->transform.m[0], c.skinned) << text;
    EXPECT_EQ(skinned->children[0]->transform.m[0], c.child) << text;
    EXPECT_EQ(skinned->models[0]->inverseBindPoses[0].m[0], 3.0f);
    EXPECT_EQ(skinned->models[0]->inverseBindPoses[0].m[5], 1.0f);  // identity beyond the numbers given
    // Plain's [5] becomes the skeleton root's m[0] only when it was written in.
    ASSERT_EQ(nodes.skeletonRoots.size(), c.single ? 0u : 1u);
    if (!c.single) {
      EXPECT_EQ(nodes.skeletonRoots[0]->transform.m[0], 5.0f);
    }
  }
}

// Two animations share the id walk, and the lookup returns the later one, of length 2. Each key
// adds only the parts it has, and the bone leg, which has no keyframes, adds no tracks.
TEST(Bundle3DJson, AnimationChoiceAndKeys) {
  TextModel file(R"({"version": "0.6", "animations": [
    {"id": "walk", "length": 1, "bones": []},
    {"id": "walk", "length": 2, "bones": [
      {"boneId": "arm", "keyframes": [{"keytime": 0.25, "rotation": [0, 0, 1, 0]}, {"keytime": 1, "translation": [1, 2, 3]}]},
      {"boneId": "leg"}]},
    {"id": "jump", "length": 3}]})");
  kite::Animation3DData animation;
  ASSERT_TRUE(file.bundle->loadAnimationData("walk", &animation));
  EXPECT_EQ(dump(animation), "total 2\n rotation arm: 0.25=0,0,1,0\n scale arm:\n translation arm: 1=1,2,3\n");
  ASSERT_TRUE(file.bundle->loadAnimationData("", &animation));
  // An empty id gives the first animation, whose bones list is empty.
  EXPECT_EQ(dump(animation), "total 1\n");
  EXPECT_FALSE(file.bundle->loadAnimationData("swim", &animation));
  // A failed lookup leaves the output reset: total 0 and no tracks.
  EXPECT_EQ(dump(animation), "total 0\n");
}

TEST(Bundle3DJson, SkinHierarchyWithNodeBones) {
  TextModel file(R"({"version": "0.3", "skin": [
    {"bones": [{"node": "a", "bindshape": [2]}, {"node": "b", "bindshape": [3]}, {"node": "a", "bindshape": [4]}]},
    {"id": "top", "tansform": [5], "children": [
      {"id": "a", "tansform": [6], "children": [{"id": "mid", "tansform": [7], "children": [{"id": "b", "tansform": [8]}]}]}]}]})");
  kite::SkinData skin;
  ASSERT_TRUE(file.bundle->loadSkinData("", &skin));
  // Node bones are numbered after the two skin bones; a repeated skin bone
  // keeps its first pose.
  EXPECT_EQ(skin.rootBoneIndex, 2);
  EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"top", "mid"}));
  // There is one inverse bind pose for each distinct skin bone, so the repeated "a" adds none.
  ASSERT_EQ(skin.inverseBindPoses.size(), 2u);
  EXPECT_EQ(skin.inverseBindPoses[0].m[0], 2.0f);
  EXPECT_EQ(skin.skinBoneTransforms[0].m[0], 6.0f);
  EXPECT_EQ(skin.skinBoneTransforms[1].m[0], 8.0f);
  ASSERT_EQ(skin.nodeBoneTransforms.size(), 2u);
  EXPECT_EQ(skin.nodeBoneTransforms[1].m[0], 7.0f);
  // The indices are a 0, b 1, top 2 and mid 3. So the map reads top to a, a to mid, and mid to b,
  // which follows the nesting top, a, mid, b.
  EXPECT_EQ(skin.boneChildren, (std::map<int32_t, std::vector<int32_t>>{{2, {0}}, {0, {3}}, {3, {1}}}));
}

// Each document lacks, or mistypes, something its request needs.
TEST(Bundle3DJson, MalformedDocumentsFailCleanly) {
  // Each case names the request to run against its document. The two animation requests differ
  // only in the id they ask for.
  enum Request { Meshes, Materials, Nodes, Skin, Animation, AnimationById };
  struct Case {
    const char* text;
    Request request;
  };
  // Counts and values are checked against the data. The reader must refuse a vertexsize below the
  // vertex count, more indices than indexnum, an index of 65536 or one past the vertices, a value
  // beyond float range such as 1e39, and a vertex array that is not whole strides. A second
  // animation without an id fails the walk lookup even though the first entry matches.
  const Case cases[] = {
      // Old mesh layout.
      {R"({"version": "1.2"})", Meshes},
      {R"({"version": "1.2", "mesh": []})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": []}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"body": [{"vertexsize": 3, "vertices": [0, 0, 0], "indexnum": 0, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertices": [0, 0, 0], "indexnum": 0, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": "3", "vertices": [0, 0, 0], "indexnum": 0, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "indexnum": 0, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "vertices": [0, 0, 0], "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "vertices": [0, 0, 0], "indexnum": 0}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 2, "vertices": [0, 0, 0], "indexnum": 0, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "vertices": [0, 0, 0], "indexnum": 1, "indices": [0, 0]}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": -3, "vertices": [], "indexnum": 0, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 2000000000, "vertices": [], "indexnum": 0, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "vertices": [], "indexnum": 1000000, "indices": []}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "vertices": [0, 0, 0], "indexnum": 1, "indices": [65536]}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "vertices": [0, 0, 0], "indexnum": 1, "indices": [1]}]}]})", Meshes},
      {R"({"version": "1.2", "mesh": [{"attributes": [ATTR], "body": [{"vertexsize": 3, "vertices": [0, "0", 0], "indexnum": 0, "indices": []}]}]})", Meshes},
      // Meshes of later versions.
      {R"({"version": "0.3", "meshes": {}})", Meshes},
      {R"({"version": "0.3", "meshes": [{"vertices": []}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR]}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [{"size": 3, "type": "GL_FLOAT"}], "vertices": []}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [{"size": -3, "type": "GL_FLOAT", "attribute": "A"}], "vertices": []}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [{"size": 3, "type": 5126, "attribute": "A"}], "vertices": []}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0, 0], "parts": {}}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0, 0], "parts": [{"indices": [0]}]}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0, 0], "parts": [{"id": "p"}]}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0, 0], "parts": [{"id": "p", "indices": [-1]}]}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0, 0], "parts": [{"id": "p", "indices": [0], "aabb": 6}]}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0, 0], "parts": [{"id": "p", "indices": [0], "aabb": [0, 0, 0, 1, 1, "1"]}]}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0, 1e39]}]})", Meshes},
      {R"({"version": "0.3", "meshes": [{"attributes": [ATTR], "vertices": [0, 0]}]})", Meshes},
      // Materials.
      {R"({"version": "1.2"})", Materials},
      {R"({"version": "1.2", "material": [[]]})", Materials},
      {R"({"version": "1.2", "material": [{"base": []}]})", Materials},
      {R"({"version": "1.2", "material": [{"base": [{"filename": 1}]}]})", Materials},
      {R"({"version": "0.2"})", Materials},
      {R"({"version": "0.2", "material": [{"textures": ["a.png"]}]})", Materials},
      {R"({"version": "0.4"})", Materials},
      {R"({"version": "0.4", "materials": [{"textures": []}]})", Materials},
      {R"({"version": "0.4", "materials": [{"id": "m", "textures": {}}]})", Materials},
      {R"({"version": "0.4", "materials": [{"id": "m", "textures": [{"type": "DIFFUSE", "wrapModeU": "REPEAT", "wrapModeV": "REPEAT"}]}]})", Materials},
      {R"({"version": "0.4", "materials": [{"id": "m", "textures": [{"filename": "a", "type": 2}]}]})", Materials},
      {R"({"version": "0.4", "materials": [{"id": "m", "textures": [{"filename": "a", "wrapModeU": 10497}]}]})", Materials},
      {R"({"version": "0.4", "materials": [{"id": "m", "textures": [{"filename": "a", "wrapModeV": null}]}]})", Materials},
      // Nodes.
      {R"({"version": "0.4"})", Nodes},
      {R"({"version": "0.4", "nodes": {}})", Nodes},
      {R"({"version": "0.4", "nodes": [{"transform": []}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n"}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n", "transform": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n", "transform": [], "parts": [{"materialid": "m"}]}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n", "transform": [], "parts": [{"meshpartid": "", "materialid": "m"}]}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n", "transform": [], "parts": [{"meshpartid": "p", "materialid": ""}]}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n", "transform": [], "parts": [{"meshpartid": "p", "materialid": "m", "bones": [{"transform": []}]}]}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n", "transform": [], "parts": [{"meshpartid": "p", "materialid": "m", "bones": [{"node": "b"}]}]}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "n", "transform": [], "children": [{"id": "c"}]}]})", Nodes},
      {R"({"version": "0.4", "nodes": [{"id": "ok", "transform": []}, 7]})", Nodes},
      // Skin (nodes of the old versions read it too, and fall back to one model node).
      {R"({"version": "0.4"})", Skin},
      {R"({"version": "0.4", "skin": [{"bones": []}]})", Skin},
      {R"({"version": "0.4", "skin": [{}, {"id": "r", "tansform": []}]})", Skin},
      {R"({"version": "0.4", "skin": [{"bones": [{"bindshape": []}]}, {"id": "r", "tansform": []}]})", Skin},
      {R"({"version": "0.4", "skin": [{"bones": [{"node": "b"}]}, {"id": "r", "tansform": []}]})", Skin},
      {R"({"version": "0.4", "skin": [{"bones": []}, {"id": "r", "transform": []}]})", Skin},
      {R"({"version": "0.4", "skin": [{"bones": []}, {"tansform": []}]})", Skin},
      {R"({"version": "0.4", "skin": [{"bones": []}, {"id": "r", "tansform": [], "children": [{"tansform": []}]}]})", Skin},
      // Animations.
      {R"({"version": "0.4"})", Animation},
      {R"({"version": "0.4", "animations": []})", Animation},
      {R"({"version": "0.2", "animations": [{"length": 1}]})", Animation},
      {R"({"version": "0.4", "animations": [{"bones": []}]})", Animation},
      {R"({"version": "0.4", "animations": [{"length": "1"}]})", Animation},
      {R"({"version": "0.4", "animations": [{"length": 1, "bones": [{"keyframes": []}]}]})", Animation},
      {R"({"version": "0.4", "animations": [{"length": 1, "bones": [{"boneId": "b", "keyframes": [{"rotation": [0, 0, 0, 1]}]}]}]})", Animation},
      {R"({"version": "0.4", "animations": [{"length": 1, "bones": [{"boneId": "b", "keyframes": [{"keytime": 0, "rotation": [0, 0, 1]}]}]}]})", Animation},
      {R"({"version": "0.4", "animations": [{"length": 1, "bones": [{"boneId": "b", "keyframes": [{"keytime": 0, "scale": 1}]}]}]})", Animation},
      {R"({"version": "0.4", "animations": [{"length": 1, "bones": [{"boneId": "b", "keyframes": [{"keytime": 0, "translation": [1, 2, 3, 4]}]}]}]})", Animation},
      {R"({"version": "0.4", "animations": [{"id": "walk", "length": 1}, {"length": 2}]})", AnimationById},
      {R"({"version": "0.4", "animations": [{"id": 3, "length": 1}]})", AnimationById},
  };
  // Each document goes through withAttribute, loads, and runs one request. The request must report
  // failure and leave its output empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextModel file(withAttribute(c.text));
    bool ok = true;
    std::string left;
    switch (c.request) {
      case Meshes: {
        kite::MeshDatas meshes;
        ok = file.bundle->loadMeshDatas(meshes);
        left = dump(meshes);
        break;
      }
      case Materials: {
        kite::MaterialDatas materials;
        ok = file.bundle->loadMaterials(materials);
        left = dump(materials);
        break;
      }
      case Nodes: {
        kite::NodeDatas nodes;
        ok = file.bundle->loadNodes(nodes);
        left = dump(nodes);
        break;
      }
      case Skin: {
        kite::SkinData skin;
        ok = file.bundle->loadSkinData("", &skin);
        // An untouched SkinData dumps as its reset state, with rootBoneIndex -1, and that counts
        // as empty here.
        left = dump(skin) == "root -1\n" ? "" : dump(skin);
        break;
      }
      case Animation:
      case AnimationById: {
        kite::Animation3DData animation;
        ok = file.bundle->loadAnimationData(c.request == Animation ? "" : "walk", &animation);
        // Likewise, an animation that only holds total 0 counts as empty.
        left = dump(animation) == "total 0\n" ? "" : dump(animation);
        break;
      }
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(left, "");
  }
}

TEST(Bundle3DJson, DeepNestingIsRefused) {
  // Nodes nested past the reader's depth fail; the document itself parses
  // without recursion however deep it goes.
  // At the depth budget the tree loads; one level past it, it fails.
  constexpr int kBudget = static_cast<int>(kite::LoadAllowance::kMaxTreeDepth);
  for (const int depth : {kBudget, kBudget + 1}) {
    std::string nested = R"({"version": "0.7", "nodes": [)";
    // Each level opens a node and its children array. The closers then shut each children array
    // and node in turn, and the last pair closes nodes and the document.
    for (int i = 0; i < depth; ++i) nested += R"({"id": "n", "transform": [], "children": [)";
    for (int i = 0; i < depth; ++i) nested += "]}";
    nested += "]}";
    TextModel file(nested);
    kite::NodeDatas nodes;
    EXPECT_EQ(file.bundle->loadNodes(nodes), depth == kBudget) << depth;
    // A refused tree appends nothing, so nodes stays empty. At the budget, the single top node is
    // appended.
    EXPECT_EQ(nodes.nodes.size(), depth == kBudget ? 1u : 0u);
  }

  // 200000 nested arrays sit under a key that no request reads. The header load must still
  // succeed.
  LoadedBundle deep(R"({"version": "0.7", "x": )" + std::string(200000, '[') + std::string(200000, ']') + "}", "deep.k3t");
  EXPECT_TRUE(deep.loaded);
}

}  // namespace bundle3d_json_test
