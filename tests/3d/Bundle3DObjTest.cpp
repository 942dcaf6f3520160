/*
 * Tests Bundle3D::loadObj, which reads a Wavefront model and an optional material library into
 * mesh, material and node data. They cover how materials become numbered parts, how face corners
 * are merged into shared vertices, and which bad or oversized models are refused whole.
 * loadObjText writes the text as model.obj, with model.mtl beside it when one is given, into a new
 * temp folder. It then records that folder and whether the load succeeded. Refusal messages are
 * checked by capturing stdout around the load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "3d/ModelFixtures.h"
#include "base/LoadAllowance.h"

using namespace model_fixtures;

namespace {

// Holds everything one load produces. The folder is kept so that expected texture paths and log
// lines can include the temp path.
struct ObjResult {
  kite::MeshDatas meshes;
  kite::MaterialDatas materials;
  kite::NodeDatas nodes;
  bool loaded = false;
  std::string folder;
};

void loadObjText(ObjResult& result, const std::string& obj, const std::string& mtl = std::string()) {
  kite::testing_support::TempDir dir;
  // The library is written only when the text is non-empty, so a test can leave a named library
  // absent.
  if (!mtl.empty()) dir.write("model.mtl", mtl);
  result.folder = dir.path();
  result.loaded = kite::Bundle3D::loadObj(result.meshes, result.materials, result.nodes, dir.write("model.obj", obj));
}

// Four positions, four texture coordinates and one normal, with no faces, for tests to build faces
// on.
const char* const kSquare =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n";

}  // namespace

TEST(Bundle3DObj, MaterialsBecomePartsNumberedAcrossShapes) {
  ObjResult result;
  loadObjText(result,
              std::string("mtllib model.mtl\n") + kSquare +
                  "o first\nusemtl red\nf 1/1/1 2/2/1 3/3/1\nusemtl blue\nf 1/1/1 3/3/1 4/4/1\n"
                  "o second\nusemtl blue\nf 2/2/1 3/3/1 4/4/1\n",
              "newmtl red\nmap_Kd red.png\nnewmtl blue\nKd 0 0 1\n");
  ASSERT_TRUE(result.loaded);
  const std::string d = result.folder;
  // Materials are numbered from '0' in library order. red's map is resolved against the model's
  // folder. blue has no map, yet it still gets a texture entry with an empty name.
  EXPECT_EQ(dump(result.materials), "material '0'\n texture '0' '" + d + "red.png' 2 33071 33071\n" +
                                        "material '1'\n texture '1' '' 2 33071 33071\n");
  // One mesh for each "o" object.
  ASSERT_EQ(result.meshes.meshDatas.size(), 2u);
  const kite::MeshData& first = *result.meshes.meshDatas[0];
  // Part ids keep counting across objects: the second object's only part is "2", not "0".
  EXPECT_EQ(first.partIds, (std::vector<std::string>{"0", "1"}));
  // Indices are local to the mesh and shared corners merge. OBJ corners 1,2,3 become 0,1,2, and
  // 1,3,4 become 0,2,3.
  EXPECT_EQ(first.indexLists, (std::vector<std::vector<uint16_t>>{{0, 1, 2}, {0, 2, 3}}));
  ASSERT_EQ(first.attributes.size(), 3u);
  EXPECT_EQ(first.attributes[1].vertexAttrib, 6);
  EXPECT_EQ(first.attributes[2].vertexAttrib, 2);
  // Four merged vertices of 8 floats each: 3 for position, 3 for normal and 2 for the texture
  // coordinate.
  EXPECT_EQ(first.vertices.size(), 4u * 8u);
  // Part 1 is the triangle (0,0,0), (1,1,0), (0,1,0), so its box runs from 0 0 0 to 1 1 0.
  EXPECT_EQ(dump(first.partBoxes[1]), "box(0 0 0 / 1 1 0)");
  EXPECT_EQ(result.meshes.meshDatas[1]->partIds, std::vector<std::string>{"2"});
  // Each object becomes one node with an identity transform. Each model pairs a part id with a
  // material id, and blue is material '1' in both objects.
  EXPECT_EQ(dump(result.nodes), "node 'first' " + dump(kite::Mat4::IDENTITY) + "\n model '0' '0'\n model '1' '1'\n" +
                                    "node 'second' " + dump(kite::Mat4::IDENTITY) + "\n model '2' '1'\n");
}

TEST(Bundle3DObj, FacesWithoutMaterialComeFirst) {
  ObjResult result;
  // The library is missing: a warning, not a failure.
  loadObjText(result, std::string("mtllib absent.mtl\n") + kSquare + "usemtl red\nf 1 2 3\nusemtl other\nf 1 3 4\n");
  ASSERT_TRUE(result.loaded);
  EXPECT_TRUE(result.materials.materials.empty());
  ASSERT_EQ(result.nodes.nodes.size(), 1u);
  // Without the library "red" is no material either: both faces share -1.
  ASSERT_EQ(result.nodes.nodes[0]->models.size(), 1u);
  EXPECT_EQ(result.nodes.nodes[0]->models[0]->materialId, "");

  ObjResult mixed;
  // The library defines only red, so "none" resolves to no material.
  loadObjText(mixed, std::string("mtllib model.mtl\n") + kSquare + "usemtl red\nf 1 2 3\nusemtl none\nf 1 3 4\n",
              "newmtl red\n");
  ASSERT_TRUE(mixed.loaded);
  const auto& models = mixed.nodes.nodes[0]->models;
  ASSERT_EQ(models.size(), 2u);
  // The face without a material becomes part "0" even though it comes second in the file.
  EXPECT_EQ(models[0]->partId, "0");
  EXPECT_EQ(models[0]->materialId, "");
  EXPECT_EQ(models[1]->materialId, "0");
  EXPECT_EQ(mixed.meshes.meshDatas[0]->indexLists[0], (std::vector<uint16_t>{0, 2, 3}));
  // The faces carry no vt or vn indices, so only positions are stored.
  EXPECT_EQ(mixed.meshes.meshDatas[0]->attributes.size(), 1u);  // positions only
}

TEST(Bundle3DObj, VerticesAreUnifiedByTheirIndexTriple) {
  ObjResult result;
  // Three faces: the second uses normal 2, and the third repeats the first face's index triples in
  // a different order.
  loadObjText(result, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 -1\nf 1//1 2//1 3//1\nf 1//2 3//2 2//2\nf 2//1 1//1 3//1\n");
  ASSERT_TRUE(result.loaded);
  const kite::MeshData& mesh = *result.meshes.meshDatas[0];
  EXPECT_EQ(mesh.vertices.size(), 6u * 6u);  // each position once per normal
  // The first face makes vertices 0,1,2. The second uses new triples, so it adds 3,4,5. The third
  // reuses the first face's triples and comes out as 1,0,2.
  EXPECT_EQ(mesh.indexLists[0], (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 1, 0, 2}));
  // Vertex 3 is position 1 with normal 2, and float 5 of its six is that normal's z.
  EXPECT_EQ(mesh.vertices[3 * 6 + 5], -1.0f);
}

TEST(Bundle3DObj, BadIndicesAndOversizedModelsAreRefused) {
  // In order: a position past the end, a negative index reaching before the first position, normal
  // 4 when only one normal exists, and texture coordinate 3 when only one exists.
  const std::string cases[] = {
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n",          // past the positions
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -5\n",       // relative, before the start
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//4 3//1\n",
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/3 3/1\n",
  };
  for (const std::string& obj : cases) {
    ObjResult result;
    loadObjText(result, obj);
    EXPECT_FALSE(result.loaded) << obj;
    // A refused model leaves no meshes or nodes behind.
    EXPECT_TRUE(result.meshes.meshDatas.empty() && result.nodes.nodes.empty());
  }

  // 65,536 vertices fit 16-bit indices; one more does not.
  std::string big;
  // 65,537 positions. The 21,845 triangles use positions 1 through 65,535, each exactly once.
  for (int v = 0; v < 65537; ++v) big += "v " + std::to_string(v) + " 0 0\n";
  for (int k = 0; k < 21845; ++k) {
    big += "f " + std::to_string(3 * k + 1) + " " + std::to_string(3 * k + 2) + " " + std::to_string(3 * k + 3) + "\n";
  }
  ObjResult fits;
  // Adding position 65,536 makes exactly 65,536 distinct vertices.
  loadObjText(fits, big + "f 65536 1 2\n");
  ASSERT_TRUE(fits.loaded);
  // Position 2 was merged as index 1 by the first triangle. The "+ 0" promotes the uint16_t to int
  // for the comparison.
  EXPECT_EQ(fits.meshes.meshDatas[0]->indexLists[0].back() + 0, 1);
  EXPECT_EQ(fits.meshes.meshDatas[0]->vertices.size(), 65536u * 3u);
  // Past it the model is refused with one line naming the file; inside a
  // load, that line refuses the load.
  for (const bool inLoad : {false, true}) {
    SCOPED_TRACE(inLoad ? "in a load" : "on its own");
    // When a LoadAllowance scope is open, the model's refusal is also expected to mark that scope
    // as not ok.
    std::unique_ptr<kite::LoadAllowance::Scope> load;
    if (inLoad) load = std::make_unique<kite::LoadAllowance::Scope>("layout.ksb");
    ObjResult tooBig;
    testing::internal::CaptureStdout();
    // Position 65,537 makes one distinct vertex too many.
    loadObjText(tooBig, big + "f 65536 65537 1\n");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(tooBig.loaded);
    // The refusal is logged as a single line, even inside a scope where the scope's name is added
    // to it.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(tooBig.folder + "model.obj"), std::string::npos) << log;
    EXPECT_NE(log.find("more than 65536 distinct vertices"), std::string::npos) << log;
    if (inLoad) {
      EXPECT_FALSE(load->ok());
      EXPECT_NE(log.find("layout.ksb refused: "), std::string::npos) << log;
    }
  }
}

// Every corner of a face counts, however it is written; the limit is on
// the face, not the line or the model.
TEST(Bundle3DObj, FacesWithMoreCornersThanTheLimitAreRefusedBeforeTriangulation) {
  const size_t limit = 1024;
  // Builds a regular polygon on the unit circle whose corners all use the single texture
  // coordinate. The lead and separator vary how the face line is written. A CRLF and one more
  // triangle follow it.
  auto polygon = [](size_t corners, const char* lead, const char* separator) {
    std::string obj;
    for (size_t c = 0; c < corners; ++c) {
      const double angle = 6.283185307 * static_cast<double>(c) / static_cast<double>(corners);
      obj += "v " + std::to_string(std::cos(angle)) + " " + std::to_string(std::sin(angle)) + " 0\n";
    }
    obj += "vt 0 0\n";
    obj += lead;
    for (size_t c = 1; c <= corners; ++c) obj += separator + std::to_string(c) + "/1";
    return obj + "\r\nf 1/1 2/1 3/1\n";
  };
  ObjResult fits;
  loadObjText(fits, polygon(limit, "f", " "));
  ASSERT_TRUE(fits.loaded);
  // Fan triangulation turns 1,024 corners into 1,022 triangles, which is 3,066 indices. The
  // trailing triangle adds 3 more, for 3,069.
  EXPECT_EQ(fits.meshes.meshDatas[0]->indexLists[0].size(), 3 * (limit - 2) + 3);

  // The second form puts spaces and a tab before "f" and separates corners with a tab and a space.
  const std::pair<const char*, const char*> forms[] = {{"f", " "}, {"  \tf", "\t "}};
  for (const auto& form : forms) {
    ObjResult tooMany;
    testing::internal::CaptureStdout();
    loadObjText(tooMany, polygon(limit + 1, form.first, form.second));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(tooMany.loaded);
    EXPECT_TRUE(tooMany.meshes.meshDatas.empty() && tooMany.nodes.nodes.empty());
    EXPECT_NE(log.find("line " + std::to_string(limit + 3) + " has a face of " + std::to_string(limit + 1) +
                       " vertices, more than the " + std::to_string(limit) + " allowed"),
              std::string::npos)
        << log;
  }
}

namespace {

std::string repeated(const std::string& text, size_t times) {
  std::string all;
  // The full size is reserved up front, because some callers repeat text about a million times.
  all.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) all += text;
  return all;
}

// Faces of five to 1,024 corners, `corners` in all, over a circle of 1,024
// vertices.
std::string polygons(size_t corners) {
  std::string obj;
  for (int c = 0; c < 1024; ++c) {
    obj += "v " + std::to_string(std::cos(c * 6.283185307 / 1024)) + " " +
           std::to_string(std::sin(c * 6.283185307 / 1024)) + " 0\n";
  }
  while (corners > 0) {
    // Never leave fewer than five for the last face.
    const size_t face = corners <= 1024 ? corners : std::min<size_t>(1024, corners - 5);
    obj += "f";
    for (size_t c = 1; c <= face; ++c) obj += " " + std::to_string(c);
    obj += "\n";
    corners -= face;
  }
  return obj;
}

}  // namespace

// Each count a model is held to, at its number and one past it: at the
// number the model loads; past it the model is refused whole, with a log
// line naming the file and the limit.
TEST(Bundle3DObj, ModelsHoldingMoreThanTheirLimitsAreRefusedWhole) {
  const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  struct Limit {
    const char* what;
    size_t number;
    std::function<std::string(size_t)> model;
  };
  const Limit limits[] = {
      {"vertices", 1048576,
       [](size_t n) { return repeated("v 0 0 0\n", n - 3) + "vt 0 0\nvn 0 0 1\nvw 1 0 1\nf 1 2 3\n"; }},
      {"face, line and point corners", 1048576,
       [&](size_t n) { return triangle + "f \nl 1 2\np" + repeated(" 1", n - 6) + "\n"; }},
      {"corners of faces of more than four", 65536, [](size_t n) { return polygons(n); }},
      // Names, not lines: a "g" line of many names, then lines of one.
      {"object and group names", 4096,
       [&](size_t n) { return triangle + "g" + repeated(" part", n - 2) + "\ng \no last\n"; }},
      {"material library names", 64,
       [&](size_t n) {
         // n - 2 plain names, one name holding an escaped space, and one on a second mtllib line
         // make n in all. The escaped space does not split a name.
         return triangle + "mtllib" + repeated(" absent.mtl", n - 2) + " escaped\\ space.mtl\nmtllib last.mtl\n";
       }},
  };
  for (const Limit& limit : limits) {
    for (const size_t count : {limit.number, limit.number + 1}) {
      ObjResult result;
      testing::internal::CaptureStdout();
      loadObjText(result, limit.model(count));
      const std::string log = testing::internal::GetCapturedStdout();
      const bool fits = count == limit.number;
      EXPECT_EQ(result.loaded, fits) << limit.what << " " << count;
      EXPECT_EQ(result.meshes.meshDatas.empty(), !fits) << limit.what << " " << count;
      // Starts at "/model.obj" so the message matches whatever temp folder comes before it.
      const std::string refusal = "/model.obj holds more than the " + std::to_string(limit.number) + " " +
                                  limit.what + " allowed; not read";
      EXPECT_EQ(log.find(refusal) != std::string::npos, !fits) << limit.what << " " << count << "\n" << log;
    }
  }

  // Materials count over every library the model names.
  for (const size_t count : {4096, 4097}) {
    ObjResult result;
    testing::internal::CaptureStdout();
    // Every entry is named "m", so duplicate names are still each counted.
    loadObjText(result, "mtllib model.mtl\n" + triangle, repeated("newmtl m\n", count));
    const std::string log = testing::internal::GetCapturedStdout();
    const bool fits = count == 4096;
    EXPECT_EQ(result.loaded, fits) << count;
    // A model pushed over the material limit keeps no materials at all.
    EXPECT_EQ(result.materials.materials.size(), fits ? count : 0) << count;
    EXPECT_EQ(log.find("/model.mtl brings the model to 4097 materials, more than the 4096 allowed; not read") !=
                  std::string::npos,
              !fits)
        << count;
  }
}

TEST(Bundle3DObj, MissingFileFails) {
  kite::MeshDatas meshes;
  kite::MaterialDatas materials;
  kite::NodeDatas nodes;
  EXPECT_FALSE(kite::Bundle3D::loadObj(meshes, materials, nodes, "/nonexistent/model.obj"));
}
