// Renderer objects of a script: every type, its properties, and what a
// malformed value or an unknown word leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "PSRenderTestSupport.h"
#include "ScriptTestSupport.h"
#include "particle3d/script/PSBeamRender.h"
#include "particle3d/script/PSParticle3DModelRender.h"
#include "particle3d/script/PSParticle3DQuadRender.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRendererTranslator.h"
#include "particle3d/script/PSRibbonTrailRender.h"
#include "particle3d/script/PSSphereRender.h"
#include "particle3d/script/PSTranslateManager.h"

namespace kite {
namespace {

// Compiles one script per call, with a compiler and counter that last for the whole test, so a
// test can compile several scripts in turn.
struct RendererScriptTest : ps_render_test_support::GLRenderFixture {
  // The renderer of a one-technique script around `renderer`.
  template <typename Render>
  Render* renderOf(const std::string& renderer) {
    // Each call starts a new system and overwrites the pointer, so `system` always names the
    // latest script's system.
    system = PSParticleSystem3D::create();
    const std::string text = "system s { technique t { " + renderer + " } }";
    PSTranslateManager::getInstance()->translateParticleSystem(
        system, script_test_support::compileText(compiler, text, "renderers" + std::to_string(++scripts) + ".pu"));
    // The technique is the system's first child; a child that is not a PSParticleSystem3D gives
    // null here.
    auto* technique = dynamic_cast<PSParticleSystem3D*>(system->getChildren().at(0));
    // Null comes back when there is no technique, no renderer, or a renderer of another type,
    // which is why every test asserts non-null before reading properties.
    return technique != nullptr ? dynamic_cast<Render*>(technique->getRender()) : nullptr;
  }

  PSScriptCompiler compiler;
  PSParticleSystem3D* system = nullptr;
  // Numbers the script names as renderers1.pu, renderers2.pu and so on, so no two scripts of one
  // test share a file name.
  int scripts = 0;
};

// A script that sets every billboard property comes first, then one whose values and words are all
// rejected.
TEST_F(RendererScriptTest, BillboardProperties) {
  auto* quad = renderOf<PSParticle3DQuadRender>(
      "renderer Billboard { billboard_type perpendicular_self\n billboard_origin bottom_center\n"
      " billboard_rotation_type vertex\n common_direction 1 2 3\n common_up_vector 0 0 1\n"
      " texture_coords_rows 65538\n texture_coords_columns 3 }");
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->getBillboardType(), PSParticle3DQuadRender::PERPENDICULAR_SELF);
  // perpendicular_self also turns off face culling in the quad's own state block.
  EXPECT_FALSE(quad->getOwnStateBlock()->isCullFace());
  EXPECT_EQ(quad->getBillboardOrigin(), PSParticle3DQuadRender::BOTTOM_CENTER);
  EXPECT_EQ(quad->getBillboardRotationType(), PSParticle3DQuadRender::VERTEX);
  EXPECT_EQ(quad->getCommonDirection(), Vec3(1, 2, 3));
  EXPECT_EQ(quad->getCommonUpVector(), Vec3(0, 0, 1));
  // 65538 is 65536 + 2, so 2 is what remains.
  EXPECT_EQ(quad->getTextureCoordsRows(), 2);  // the low 16 bits
  EXPECT_EQ(quad->getTextureCoordsColumns(), 3);
  // No material: no texture and no type name.
  EXPECT_EQ(quad->getTexture(), nullptr);
  EXPECT_EQ(quad->getTypeName(), "");

  // Unknown words, wrong kinds and unknown properties leave the defaults.
  quad = renderOf<PSParticle3DQuadRender>(
      "renderer Billboard { billboard_type sideways\n billboard_origin middle\n billboard_rotation_type spin\n"
      " common_direction 1 2\n common_up_vector a b c\n texture_coords_rows x\n colour 1 }");
  ASSERT_NE(quad, nullptr);
  // These are the defaults. sideways, middle and spin are unknown words, and two values are too
  // few for common_direction. Letters are not a vector or a count, and colour is not a billboard
  // property.
  EXPECT_EQ(quad->getBillboardType(), PSParticle3DQuadRender::POINT);
  EXPECT_EQ(quad->getBillboardOrigin(), PSParticle3DQuadRender::CENTER);
  EXPECT_EQ(quad->getBillboardRotationType(), PSParticle3DQuadRender::TEXCOORD);
  EXPECT_EQ(quad->getCommonDirection(), Vec3(0, 0, 1));
  EXPECT_EQ(quad->getCommonUpVector(), Vec3(0, 1, 0));
  EXPECT_EQ(quad->getTextureCoordsRows(), 1);
}

TEST_F(RendererScriptTest, BeamPropertiesInBothSpellings) {
  struct Case {
    const char* body;
    float interval, deviation;
    size_t segments, elements;
    bool jump, colours;
    int32_t direction;
  };
  // The first case uses the short names and the second the beam_ ones. The second sets neither
  // beam_deviation nor beam_jump_segments, so 300 and false are what the beam reports unset. Its
  // 250 segments come out as 100.
  const Case cases[] = {
      {"update_interval 0.5\n beam_deviation 7\n number_of_segments 4\n beam_jump_segments true\n"
       " beam_texcoord_direction tcd_u\n use_vertex_colours true\n max_elements 12",
       0.5f, 7, 4, 12, true, true, 0},
      {"beam_update_interval 0.25\n beam_number_segments 250\n beam_vertex_colours false\n beam_max_elements 3\n"
       " beam_texcoord_direction diagonal",
       0.25f, 300, 100, 3, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Each case is compiled as its own script, and SCOPED_TRACE tags any failure with that case's
    // text.
    auto* beam = renderOf<PSBeamRender>(std::string("renderer Beam { ") + c.body + " }");
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->getUpdateInterval(), c.interval);
    EXPECT_EQ(beam->getDeviation(), c.deviation);
    EXPECT_EQ(beam->getSegmentCount(), c.segments);  // at most the 100 points a beam holds
    EXPECT_EQ(beam->getMaxElements(), c.elements);
    EXPECT_EQ(beam->isJump(), c.jump);
    EXPECT_EQ(beam->getUseVertexColours(), c.colours);
    EXPECT_EQ(beam->getTexCoordDirection(), c.direction);
  }
}

TEST_F(RendererScriptTest, RibbonTrailPropertiesInBothSpellings) {
  // The short spellings come first; the second script repeats the properties with the ribbontrail_
  // prefix.
  auto* trail = renderOf<PSRibbonTrailRender>(
      "renderer RibbonTrail { use_vertex_colours false\n max_elements 6\n ribbontrail_length 90\n"
      " ribbontrail_width 3\n random_initial_colour false\n initial_colour 0.1 0.2 0.3 0.4\n"
      " colour_change 1 1 1 0 }");
  ASSERT_NE(trail, nullptr);
  EXPECT_FALSE(trail->getUseVertexColours());
  EXPECT_EQ(trail->getMaxElements(), 6u);
  EXPECT_EQ(trail->getTrailLength(), 90.0f);
  EXPECT_EQ(trail->getTrailWidth(), 3.0f);
  EXPECT_FALSE(trail->isRandomInitialColour());
  EXPECT_EQ(trail->getInitialColour(), Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(trail->getColourChange(), Vec4(1, 1, 1, 0));

  trail = renderOf<PSRibbonTrailRender>(
      "renderer RibbonTrail { ribbontrail_vertex_colours false\n ribbontrail_max_elements 4\n"
      " ribbontrail_random_initial_colour false\n ribbontrail_initial_colour 1 0 0 1\n"
      // Three values pass the colour check but do not read as a colour.
      " ribbontrail_colour_change 1 1 1 }");
  ASSERT_NE(trail, nullptr);
  EXPECT_FALSE(trail->getUseVertexColours());
  EXPECT_EQ(trail->getMaxElements(), 4u);
  EXPECT_FALSE(trail->isRandomInitialColour());
  EXPECT_EQ(trail->getInitialColour(), Vec4(1, 0, 0, 1));
  // The three-value change is not taken, which leaves 0.5 in every channel.
  EXPECT_EQ(trail->getColourChange(), Vec4(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(RendererScriptTest, EntityTakesTheLastMeshAsABinaryModel) {
  auto* model = renderOf<PSParticle3DModelRender>("renderer Entity { mesh_name tree.mesh\n mesh_name rock.x.mesh }");
  ASSERT_NE(model, nullptr);
  // Only the last mesh_name counts, and only its last extension is swapped, so rock.x.mesh becomes
  // rock.x.k3b.
  EXPECT_EQ(model->getModelFile(), "rock.x.k3b");
  EXPECT_TRUE(model->getModels().empty());  // loaded at the first draw
  EXPECT_EQ(PSRendererTranslator::modelPathFor("tree.mesh"), "tree.k3b");
  // A name with no dot is replaced whole by the extension.
  EXPECT_EQ(PSRendererTranslator::modelPathFor("tree"), "k3b");
  // A mesh_name with no value leaves no model renderer to find, so the lookup yields null.
  EXPECT_EQ(renderOf<PSParticle3DModelRender>("renderer Entity { mesh_name\n }"), nullptr);
}

TEST_F(RendererScriptTest, SphereIgnoresPropertiesAndAnUnknownNameAttachesNothing) {
  auto* sphere = renderOf<PSSphereRender>("renderer Sphere { billboard_type oriented_self\n max_elements 3 }");
  ASSERT_NE(sphere, nullptr);
  // Neither billboard_type nor max_elements changes the sphere, so its ring count stays 16.
  EXPECT_EQ(sphere->getRingCount(), 16);

  // Straight through the translator: a known type, then an unknown one.
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  // The translator attaches the renderer to the technique held as context by the object node's
  // parent.
  PSObjectAbstractNode parent("fire.pu", 1, nullptr);
  parent.context = technique;
  PSRendererTranslator translator;
  PSObjectAbstractNode beam("fire.pu", 2, &parent);
  beam.name = "Beam";
  translator.translate(&compiler, &beam);
  // A known name sets the node's context to the new renderer.
  ASSERT_NE(beam.context, nullptr);
  PSObjectAbstractNode unknown("fire.pu", 3, &parent);
  unknown.name = "Lightning";
  translator.translate(&compiler, &unknown);
  // An unknown name leaves the context null and, as the next check shows, keeps the Beam renderer
  // on the technique.
  EXPECT_EQ(unknown.context, nullptr);
  EXPECT_EQ(technique->getRender(), beam.context);
}

}  // namespace
}  // namespace kite
