// What every frame renders, reader by reader, is drawn again from the load
// for each camera it places: N items rendered with C cameras count
// (1 + C) x N against their kind's budget. Each case builds a small thing
// inside an open load, then places two cameras (as UserCameras do) and
// checks that each drew exactly its rendered items once more.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/DrawNode.h"
#include "2d/Label.h"
#include "2d/LabelAtlas.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "3d/K3bWriter.h"
#include "3d/Sprite3D.h"
#include "WidgetReaderTestSupport.h"
#include "armature/ArmatureNodeTestSupport.h"
#include "base/LoadAllowance.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "platform/TempDir.h"
#include "renderer/TextureTestSupport.h"
#include "support/LoadStateRestorer.h"

namespace camera_rendered_draws_test {

using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

// One mesh of a triangle whose three points each make a part.
k3b_fixture::Model threeParts() {
  k3b_fixture::Mesh mesh;
  mesh.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}};
  mesh.vertices = {0, 0, 0, 2, 0, 0, 0, 4, 0};
  k3b_fixture::Node node{"n", false, k3b_fixture::identityMatrix(), {}, {}};
  for (const char* id : {"a", "b", "c"}) {
    mesh.parts.push_back({id, {0, 1, 2}, {0, 0, 0, 2, 4, 0}});
    node.parts.push_back({id, "m", {}});
  }
  k3b_fixture::Model model;
  model.meshes = {mesh};
  model.materials = {{"m", {}}};
  model.nodes = {node};
  return model;
}

// A body skinned on a chain of four bones.
k3b_fixture::Model skinned() {
  k3b_fixture::Model model = threeParts();
  std::vector<k3b_fixture::Bone> skin;
  for (int b = 0; b < 4; ++b) skin.push_back({"b" + std::to_string(b), k3b_fixture::identityMatrix()});
  k3b_fixture::Node chain{"b3", true, k3b_fixture::identityMatrix(), {}, {}};
  for (int b = 2; b >= 0; --b) chain = k3b_fixture::Node{"b" + std::to_string(b), true, k3b_fixture::identityMatrix(), {}, {chain}};
  model.nodes = {chain, k3b_fixture::Node{"body", false, k3b_fixture::identityMatrix(), {{"a", "m", skin}}, {}}};
  return model;
}

// `shapes` triangles, each an object of its own.
std::string trianglesObj(int shapes) {
  std::string text;
  for (int s = 0; s < shapes; ++s) {
    text += "o s" + std::to_string(s) + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf " + std::to_string(3 * s + 1) + " " +
            std::to_string(3 * s + 2) + " " + std::to_string(3 * s + 3) + "\n";
  }
  return text;
}

std::string particleScript(const std::string& renderer) {
  return "system s {\n technique t {\n  visual_particle_quota 40\n  emitter Point e { emission_rate 10 }\n  " + renderer +
         "\n }\n}\n";
}

class CameraRenderedDrawsTest : public support::ArmatureNodeTest {
 protected:
  kite::testing_support::TempDir files;
  // The models read are dropped with the folder they came from.
  kite_test::LoadStateRestorer restorer;
};

// Drawn of `kind` in the open load.
uint64_t drawn(Kind kind) { return LoadAllowance::drawn(kind); }

TEST_F(CameraRenderedDrawsTest, EachCameraDrawsWhatEveryReaderRendersAgain) {
  // Made before the load: read in it, a model or an armature's data would
  // draw their records too, which no frame renders.
  whiteFrames({"white.png"});
  aw::Export data;
  std::vector<aw::Bone> bones;
  for (int b = 0; b < 5; ++b) bones.push_back(support::bone("b" + std::to_string(b), b == 0 ? "" : "b0", 0, 0));
  data.armatures = {support::armature("Five", bones)};
  data.animations = {support::showing("Five", {"b0"})};
  load(data);
  const std::string cachedMeshes = files.write("cached-meshes.k3b", k3b_fixture::K3bWriter::write(threeParts()));
  const std::string cachedSkin = files.write("cached-skin.k3b", k3b_fixture::K3bWriter::write(skinned()));
  ASSERT_NE(kite::Sprite3D::create(cachedMeshes), nullptr);
  ASSERT_NE(kite::Sprite3D::create(cachedSkin), nullptr);
  kite::Texture2D* cells = texture_test_support::whiteTexture(16, 16);
  files.write("tiles.png", widget_reader_test::solidPng(16, 16, kite::Color4B(255, 0, 0, 255)));
  const std::string map = files.write(
      "map.tmx", tmx_fixtures::orthogonal(16, 16, 8,
                                          tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
                                              tmx_fixtures::layer("ground", 16, 16, std::vector<uint32_t>(256, 1))));
  kite::ValueMap sparks;
  sparks["maxParticles"] = 256;
  sparks["particleLifespan"] = 1.0f;
  sparks["emitterType"] = 0;
  const std::string plist = sheet_fixtures::writePlist(files, "sparks.plist", sparks);

  // What the case renders each frame; 0: every item of the kind it drew.
  struct Case {
    const char* what;
    Kind kind;
    std::function<void()> build;
    uint64_t rendered;
  };
  const Case cases[] = {
      {"a map's cells", Kind::CELLS, [&] { kite::TMXTiledMap::create(map); }, 256},
      {"a 2D system's particles, grown", Kind::PARTICLES,
       [&] { kite::ParticleSystemQuad::create(plist)->setTotalParticles(300); }, 300},
      {"a label's letters, with a shadow", Kind::LETTERS,
       [&] {
         kite::Label* label = kite::Label::create();
         label->setCharMap(cells, 1, 1, 0);
         label->enableShadow(kite::Color4B(0, 0, 0, 255), kite::Size(1, -1), 0);
         label->setString(std::string(10, 'a'));
       },
       20},
      {"a character-map text's letters", Kind::LETTERS,
       [&] { kite::LabelAtlas::create()->initWithString(std::string(10, '\1'), cells, 1, 1, 0); }, 10},
      {"a draw node's vertices", Kind::BUFFER_BYTES,
       [] { kite::DrawNode::create()->drawLine(kite::Vec2(0, 0), kite::Vec2(4, 4), kite::Color4F(1, 0, 0, 1)); }, 0},
      // The system's own pool and its technique's quota.
      {"3D particle slots", Kind::PARTICLES,
       [&] {
         kite::PSParticleSystem3D::create()->initWithFilePath(
             files.write("billboards.pu", particleScript("renderer Billboard { }")));
       },
       0},
      {"a 3D box renderer's buffers", Kind::BUFFER_BYTES,
       [&] {
         kite::PSParticleSystem3D::create()->initWithFilePath(files.write("boxes.pu", particleScript("renderer Box { }")));
       },
       0},
      {"a 3D ribbon trail's chains", Kind::BUFFER_BYTES,
       [&] {
         kite::PSParticleSystem3D::create()->initWithFilePath(
             files.write("ribbons.pu", particleScript("renderer RibbonTrail { max_elements 5 }")));
       },
       0},
      {"a 3D beam's chains", Kind::BUFFER_BYTES,
       [&] {
         kite::PSParticleSystem3D::create()->initWithFilePath(
             files.write("beams.pu", particleScript("renderer Beam { max_elements 5 }")));
       },
       0},
      // Nine floats (36 bytes), then each part's three indices (6 bytes):
      // one value for every 64 bytes begun of each list.
      {"a binary model's lists", Kind::VALUES,
       [&] { kite::Sprite3D::create(files.write("model.k3b", k3b_fixture::K3bWriter::write(threeParts()))); }, 4},
      // 42 bytes of lists a triangle.
      {"a Wavefront model's lists", Kind::VALUES,
       [&] { kite::Sprite3D::create(files.write("model.obj", trianglesObj(8))); }, 8},
      // The model read before: its 3 meshes (4,800 bytes each) and its lists
      // (36 + 18 bytes), besides the sprite's own node.
      {"a cached model's meshes", Kind::NODES, [&] { kite::Sprite3D::create(cachedMeshes); },
       (3 * 4800 + 4095) / 4096},
      {"a cached model's lists", Kind::VALUES, [&] { kite::Sprite3D::create(cachedMeshes); }, 1},
      {"a cached model's bones", Kind::BONES, [&] { kite::Sprite3D::create(cachedSkin); }, 0},
      {"an armature's bones", Kind::BONES, [] { editor::Armature::create("Five"); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadAllowance::Scope load("cameras.ksb");
    const uint64_t before = drawn(c.kind);
    c.build();
    ASSERT_TRUE(load.prepareNodes());
    const uint64_t built = drawn(c.kind) - before;
    const uint64_t rendered = c.rendered != 0 ? c.rendered : built;
    EXPECT_GT(rendered, 0u);
    EXPECT_GE(built, rendered);
    std::vector<uint64_t> each;
    for (int camera = 0; camera < 2; ++camera) {
      const uint64_t was = drawn(c.kind);
      LoadAllowance::cameraPlaced();
      ASSERT_TRUE(load.prepareNodes());
      each.push_back(drawn(c.kind) - was);
    }
    EXPECT_EQ(each, std::vector<uint64_t>({rendered, rendered}));
  }
}

}  // namespace camera_rendered_draws_test
