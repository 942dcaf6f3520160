// The billboard renderer: quad geometry computed without a camera (the
// basis is then the identity's), and pictures through the director's
// perspective camera with a 2 × 2 atlas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PSRenderTestSupport.h"
#include "base/Director.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DQuadRender.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "renderer/Renderer.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {
namespace {

using namespace ps_render_test_support;

// A technique holding one live particle, drawn by a billboard renderer.
struct QuadGeometryTest : GLRenderFixture {
  // The technique is prepared with a quota of 4, and one particle is activated by hand. A width of
  // 2 and a height of 1 give the half extents of 1 and 0.5 that the expected corners use.
  void SetUp() override {
    GLRenderFixture::SetUp();
    // Stops if the base fixture already failed fatally, so the technique is not set up without a
    // working context.
    if (HasFatalFailure()) return;
    technique = PSParticleSystem3D::create();
    technique->setParticleQuota(4);
    technique->prepare();
    particle = static_cast<PSParticle3D*>(technique->getParticlePool().activateFirstFree());
    particle->width = 2;
    particle->height = 1;
    quad = PSParticle3DQuadRender::create();
    technique->setRender(quad);
  }
  // render() submits to the director's shared renderer, and cleaning it keeps one test's
  // submissions out of the next.
  void TearDown() override { Director::getInstance()->getRenderer()->clean(); }

  // The four corner positions after a draw.
  std::vector<Vec3> corners() {
    // Renders with an identity transform and reads the first four vertices, which are the single
    // live particle's quad.
    quad->render(Director::getInstance()->getRenderer(), Mat4::IDENTITY, technique);
    std::vector<Vec3> out;
    for (size_t i = 0; i < 4; ++i) out.push_back(quad->getVertices().at(i).position);
    return out;
  }
  std::vector<Vec2> texCoords() {
    quad->render(Director::getInstance()->getRenderer(), Mat4::IDENTITY, technique);
    std::vector<Vec2> out;
    for (size_t i = 0; i < 4; ++i) out.push_back(quad->getVertices().at(i).texCoord);
    return out;
  }

  PSParticleSystem3D* technique = nullptr;
  PSParticle3D* particle = nullptr;
  PSParticle3DQuadRender* quad = nullptr;
};

// Compares each component within 1e-5 and labels any failure with the given name.
void expectVec3Near(const Vec3& seen, const Vec3& expected, const std::string& what) {
  EXPECT_NEAR(seen.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(seen.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(seen.z, expected.z, 1e-5f) << what;
}

TEST_F(QuadGeometryTest, PointQuadCornersOriginsAndIndices) {
  particle->textureCorner1 = Vec2(0.25f, 0.5f);
  particle->textureCorner2 = Vec2(0.75f, 1.0f);
  particle->color = Vec4(0.1f, 0.2f, 0.3f, 0.4f);
  const std::vector<Vec3> centred = corners();
  // Corner order is lower left, lower right, upper left, upper right, which the index pattern 0,
  // 1, 3, 0, 3, 2 below joins into two triangles.
  const Vec3 expected[4] = {{-1, -0.5f, 0}, {1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}};
  for (int i = 0; i < 4; ++i) expectVec3Near(centred[size_t(i)], expected[i], "corner " + std::to_string(i));
  const std::vector<Vec2> texture = texCoords();
  // Texture corner 1 is the low u, v and corner 2 the high u, v, laid out in the same corner
  // order.
  EXPECT_EQ(texture, (std::vector<Vec2>{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}}));
  EXPECT_EQ(quad->getVertices()[3].colour, particle->color);
  EXPECT_EQ(quad->getIndices(), (std::vector<uint16_t>{0, 1, 3, 0, 3, 2}));

  // Where the particle sits on its quad: the span along right and up.
  struct OriginCase {
    int32_t origin;
    float left, right, bottom, top;
  };
  // The origin says where the particle sits on its quad. With top left, the 2 × 1 quad spans x
  // 0..2 and y -1..0 from the particle. With center right it spans x -2..0 and y -0.5..0.5.
  const OriginCase origins[] = {{PSParticle3DQuadRender::TOP_LEFT, 0, 2, -1, 0},
                                {PSParticle3DQuadRender::BOTTOM_CENTER, -1, 1, 0, 1},
                                {PSParticle3DQuadRender::CENTER_RIGHT, -2, 0, -0.5f, 0.5f}};
  for (const OriginCase& c : origins) {
    quad->setBillboardOrigin(c.origin);
    const std::vector<Vec3> placed = corners();
    expectVec3Near(placed[0], Vec3(c.left, c.bottom, 0), "lower left of origin " + std::to_string(c.origin));
    expectVec3Near(placed[3], Vec3(c.right, c.top, 0), "upper right of origin " + std::to_string(c.origin));
  }
}

// A quarter turn in zRotation. By default only the texture coordinates turn, and the vertex
// rotation type turns the quad itself instead.
TEST_F(QuadGeometryTest, RotationTurnsEitherTheTextureOrTheQuad) {
  particle->zRotation = float(M_PI / 2);
  // Texture rotation: corners stay, the coordinates turn about the centre.
  const std::vector<Vec3> still = corners();
  expectVec3Near(still[0], Vec3(-1, -0.5f, 0), "texcoord rotation keeps corner 0");
  const std::vector<Vec2> turned = texCoords();
  const Vec2 expectedTurned[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(turned[size_t(i)].x, expectedTurned[i].x, 1e-6f) << i;
    EXPECT_NEAR(turned[size_t(i)].y, expectedTurned[i].y, 1e-6f) << i;
  }

  // Vertex rotation: the quad turns by -angle about the view axis about the
  // particle position; the texture stays.
  quad->setBillboardRotationType(PSParticle3DQuadRender::VERTEX);
  quad->setBillboardOrigin(PSParticle3DQuadRender::TOP_LEFT);
  const std::vector<Vec3> spun = corners();
  // Worked example: with the top left origin, corner 0 is at (0, -1). Turning it clockwise by a
  // quarter, (x, y) becomes (y, -x), so it lands at (-1, 0). Corner 3 goes from (2, 0) to (0, -2).
  expectVec3Near(spun[0], Vec3(-1, 0, 0), "corner 0 turned clockwise about the particle");
  expectVec3Near(spun[3], Vec3(0, -2, 0), "corner 3 turned clockwise about the particle");
  EXPECT_EQ(texCoords(), (std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST_F(QuadGeometryTest, TextureGridCells) {
  struct CellCase {
    uint16_t rows, columns, cell;
    Vec2 low, high;
  };
  // Cells run along each row and then down the rows. Row 0 is the high v half, so in a 2 × 2 grid
  // cell 0 spans u 0..0.5 and v 0.5..1. In 0 × 4, the zero rows count as one row, and cell 5 is
  // clamped to the last column, u 0.75..1.
  const CellCase cases[] = {
      {2, 2, 0, {0, 0.5f}, {0.5f, 1}},    {2, 2, 1, {0.5f, 0.5f}, {1, 1}}, {2, 2, 2, {0, 0}, {0.5f, 0.5f}},
      {2, 2, 3, {0.5f, 0}, {1, 0.5f}},    // past the last cell: the last cell
      {2, 2, 7, {0.5f, 0}, {1, 0.5f}},    // no rows counts as one
      {0, 4, 5, {0.75f, 0}, {1, 1}},      {1, 4, 2, {0.5f, 0}, {0.75f, 1}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) + " cell " + std::to_string(c.cell));
    quad->setTextureCoordsRows(c.rows);
    quad->setTextureCoordsColumns(c.columns);
    particle->textureCoordsCurrent = c.cell;
    const std::vector<Vec2> texture = texCoords();
    EXPECT_EQ(texture[0], c.low);
    EXPECT_EQ(texture[3], c.high);
  }
  // A 1 × 1 grid leaves the particle's own rectangle.
  quad->setTextureCoordsRows(1);
  quad->setTextureCoordsColumns(1);
  particle->textureCorner1 = Vec2(0.1f, 0.2f);
  EXPECT_NEAR(texCoords()[0].x, 0.1f, 1e-6f);
  EXPECT_NEAR(texCoords()[0].y, 0.2f, 1e-6f);
}

// Width and height are 2, so half of each corner difference is a unit axis. In every case right is
// up × backward. For oriented self, up is the direction (1, 0, 0), and (1, 0, 0) × (0, 0, 1) = (0,
// -1, 0). For perpendicular self, backward is the direction, and (0, 1, 0) × (1, 0, 0) = (0, 0,
// -1).
TEST_F(QuadGeometryTest, BillboardTypesTakeTheirBasis) {
  // Without a visiting camera: right (1, 0, 0), up (0, 1, 0), backward (0, 0, 1).
  particle->width = particle->height = 2;
  particle->direction = Vec3(3, 0, 0);
  particle->orientation = Quaternion(0.6f, 0.8f, 0, 0);  // vector part along (3, 4, 0) / 5
  quad->setCommonDirection(Vec3(0, 0, 2));
  quad->setCommonUpVector(Vec3(0, 1, 0));
  struct TypeCase {
    int32_t type;
    Vec3 right, up;
    bool culls;
  };
  const TypeCase cases[] = {
      {PSParticle3DQuadRender::POINT, {1, 0, 0}, {0, 1, 0}, true},
      {PSParticle3DQuadRender::ORIENTED_COMMON, {1, 0, 0}, {0, 0, 1}, true},  // up × backward = 0: right stays 0
      {PSParticle3DQuadRender::ORIENTED_SELF, {0, -1, 0}, {1, 0, 0}, true},
      {PSParticle3DQuadRender::ORIENTED_SHAPE, {0.8f, -0.6f, 0}, {0.6f, 0.8f, 0}, true},
      {PSParticle3DQuadRender::PERPENDICULAR_COMMON, {1, 0, 0}, {0, 1, 0}, false},
      {PSParticle3DQuadRender::PERPENDICULAR_SELF, {0, 0, -1}, {0, 1, 0}, false},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    quad->setBillboardType(c.type);
    // The two perpendicular types turn face culling off, so their quads show from both sides.
    EXPECT_EQ(quad->getOwnStateBlock()->isCullFace(), c.culls);
    const std::vector<Vec3> at = corners();
    // Corner 1 - corner 0 is the whole width along right; 2 - 0 the height along up.
    const Vec3 right = (at[1] - at[0]) * 0.5f;
    const Vec3 up = (at[2] - at[0]) * 0.5f;
    if (c.type == PSParticle3DQuadRender::ORIENTED_COMMON) {
      expectVec3Near(right, Vec3(0, 0, 0), "right");
    } else {
      expectVec3Near(right, c.right, "right");
    }
    expectVec3Near(up, c.up, "up");
  }
}

// Perpendicular self turned culling off on the original, but the clone's state block still culls.
TEST_F(QuadGeometryTest, CloneCopiesEverySettingButNotTheCulling) {
  quad->setBillboardType(PSParticle3DQuadRender::PERPENDICULAR_SELF);
  quad->setBillboardOrigin(PSParticle3DQuadRender::BOTTOM_RIGHT);
  quad->setBillboardRotationType(PSParticle3DQuadRender::VERTEX);
  quad->setCommonDirection(Vec3(1, 2, 3));
  quad->setCommonUpVector(Vec3(4, 5, 6));
  quad->setTextureCoordsRows(3);
  quad->setTextureCoordsColumns(5);
  quad->setTypeName("Billboard");
  auto* copy = dynamic_cast<PSParticle3DQuadRender*>(quad->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getBillboardType(), PSParticle3DQuadRender::PERPENDICULAR_SELF);
  EXPECT_TRUE(copy->getOwnStateBlock()->isCullFace());
  EXPECT_EQ(copy->getBillboardOrigin(), PSParticle3DQuadRender::BOTTOM_RIGHT);
  EXPECT_EQ(copy->getBillboardRotationType(), PSParticle3DQuadRender::VERTEX);
  EXPECT_EQ(copy->getCommonDirection(), Vec3(1, 2, 3));
  EXPECT_EQ(copy->getCommonUpVector(), Vec3(4, 5, 6));
  EXPECT_EQ(copy->getTextureCoordsRows(), 3);
  EXPECT_EQ(copy->getTextureCoordsColumns(), 5);
  EXPECT_EQ(copy->getTypeName(), "Billboard");
}

TEST_F(QuadGeometryTest, SlotsStopAtWhatSixteenBitIndicesReach) {
  // The quota is raised to 11000 after the pool was built for 4, so all slots are retired and the
  // missing 10996 are added directly.
  technique->setParticleQuota(11000);
  technique->getParticlePool().retireAll();
  // The pool was built for four; add the rest by hand.
  for (int i = 0; i < 11000 - 4; ++i) technique->getParticlePool().addFree(new PSParticle3D());
  // 10950 live particles are more than the renderer will take.
  for (int i = 0; i < 10950; ++i) technique->getParticlePool().activateFirstFree();
  quad->render(Director::getInstance()->getRenderer(), Mat4::IDENTITY, technique);
  // The cap is 65535 / 6 rounded down. 10922 quads need 65532 indices, while one more would need
  // 65538.
  EXPECT_EQ(quad->getSlotCount(), 10922u);
  EXPECT_EQ(quad->getIndices().size(), 10922u * 6);
  // The last index is the final slot's base vertex, 10921 × 4, plus 2, the last entry of the 0, 1,
  // 3, 0, 3, 2 pattern.
  EXPECT_EQ(quad->getIndices().back(), 10921 * 4 + 2);
}

class PSQuadPictureTest : public PSRenderPictureFixture {
 protected:
  // A billboard technique with the atlas, its particles placed by the test.
  PSParticleSystem3D* billboards(const std::string& name, const std::string& properties) {
    // Loads a system with the "Billboard" renderer and the given property text, adds it to the
    // scene, and returns its technique.
    PSParticleSystem3D* system = load(name, "Billboard", properties);
    scene->addChild(system);
    return techniqueOf(system);
  }
  static PSParticle3DQuadRender* quadOf(PSParticleSystem3D* technique) {
    // Gives null when the technique's renderer is not a quad renderer.
    return dynamic_cast<PSParticle3DQuadRender*>(technique->getRender());
  }
};

TEST_F(PSQuadPictureTest, PointAndTopLeftOriginLandWhereExpected) {
  material("Points", "");
  material("Corners", "");
  PSParticle3D* centred = place(billboards("Points", ""), Vec3(32, 64, 0), 0, Vec4(1, 1, 1, 1));
  centred->width = 40;
  centred->height = 20;
  PSParticle3D* cornered =
      place(billboards("Corners", "billboard_origin top_left"), Vec3(80, 64, 0), 0, Vec4(1, 1, 1, 1));
  cornered->width = 40;
  cornered->height = 20;
  renderFrame();
  // The centred 40 × 20 quad at (32, 64) spans x 12..52 and y 54..74. The top-left one at (80, 64)
  // spans x 80..120 and y 44..64. Each probe sits just inside or just outside one of these edges.
  expectColours({{"centred inside left", 14, 64, kWhite},
                 {"centred inside top", 32, 72, kWhite},
                 {"left of centred", 10, 64, kBlack},
                 {"above centred", 32, 76, kBlack},
                 {"cornered right of its position", 116, 60, kWhite},
                 {"cornered below its position", 82, 46, kWhite},
                 {"cornered left of its position", 77, 60, kBlack},
                 {"cornered above its position", 90, 67, kBlack}},
                "ps_quad_origin");
  // One command per renderer.
  EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 2u);
}

TEST_F(PSQuadPictureTest, AtlasCellsAndRotationTypes) {
  material("Atlas", "", "atlas.png");
  material("Grid", "", "atlas.png");
  // Three whole-atlas quads: still, texture turned, quad turned (by a
  // quarter turn each); then the four cells of a 2 × 2 grid.
  PSParticleSystem3D* whole = billboards("Atlas", "");
  PSParticleSystem3D* grid = billboards("Grid", "texture_coords_rows 2\n texture_coords_columns 2");
  const Vec4 white(1, 1, 1, 1);
  place(whole, Vec3(24, 96, 0), 32, white);
  // Only this particle is turned while the renderer uses texture rotation, which is its default.
  place(whole, Vec3(64, 96, 0), 32, white)->zRotation = float(M_PI / 2);
  auto* spun = place(whole, Vec3(104, 96, 0), 32, white);
  spun->zRotation = float(M_PI / 2);
  renderFrame();
  // Quadrant probes 8 points from each centre: top-left, top-right,
  // bottom-left, bottom-right (near texel centres; the filter blends a
  // little of the neighbours in).
  const auto quadrants = [&](int x, int y, const Color4B (&colours)[4], const std::string& name) {
    expectColours({{"top left", x - 8, y + 8, colours[0]},
                   {"top right", x + 8, y + 8, colours[1]},
                   {"bottom left", x - 8, y - 8, colours[2]},
                   {"bottom right", x + 8, y - 8, colours[3]}},
                  name, 20);
  };
  // The still quad shows the atlas as laid out: red and green on top, blue and yellow below.
  quadrants(24, 96, {kAtlasRed, kAtlasGreen, kAtlasBlue, kAtlasYellow}, "ps_quad_still");
  // The texture turns one way ...
  quadrants(64, 96, {kAtlasGreen, kAtlasYellow, kAtlasRed, kAtlasBlue}, "ps_quad_texcoord_turn");
  // ... the same picture drawn with the texture rotation on this renderer's
  // third particle would match; now turn the quad instead: the other way.
  quadOf(whole)->setBillboardRotationType(PSParticle3DQuadRender::VERTEX);
  renderFrame();
  // The unturned quad looks the same under vertex rotation, so only particles with a zRotation are
  // affected.
  quadrants(24, 96, {kAtlasRed, kAtlasGreen, kAtlasBlue, kAtlasYellow}, "ps_quad_still_vertex");
  quadrants(104, 96, {kAtlasBlue, kAtlasRed, kAtlasYellow, kAtlasGreen}, "ps_quad_vertex_turn");

  const Vec3 cellPlaces[4] = {{16, 32, 0}, {48, 32, 0}, {80, 32, 0}, {112, 32, 0}};
  // Each 2 × 2 cell selects one quadrant, so cell k shows the colour that the still quad shows in
  // that same position.
  for (uint16_t cell = 0; cell < 4; ++cell) place(grid, cellPlaces[cell], 24, white)->textureCoordsCurrent = cell;
  renderFrame();
  expectColours({{"cell 0", 16, 32, kAtlasRed},
                 {"cell 1", 48, 32, kAtlasGreen},
                 {"cell 2", 80, 32, kAtlasBlue},
                 {"cell 3", 112, 32, kAtlasYellow}},
                "ps_quad_cells", 20);
}

// With oriented self, up follows the direction (5, 0, 0). The 10-high side therefore spans x
// 59..69 and the 40-wide side spans y 44..84, and the probes sit on either side of those limits.
TEST_F(PSQuadPictureTest, OrientedSelfFollowsTheParticleDirection) {
  material("Self", "");
  PSParticle3D* particle =
      place(billboards("Self", "billboard_type oriented_self"), Vec3(64, 64, 0), 0, Vec4(1, 1, 1, 1));
  particle->width = 40;
  particle->height = 10;
  particle->direction = Vec3(5, 0, 0);
  renderFrame();
  // Its height lies along x, its width across.
  expectColours({{"centre", 64, 64, kWhite},
                 {"along the width", 64, 80, kWhite},
                 {"along the height", 67, 64, kWhite},
                 {"beyond the height", 72, 64, kBlack},
                 {"beyond the width", 64, 88, kBlack}},
                "ps_quad_oriented_self");
}

TEST_F(PSQuadPictureTest, PerpendicularTypesShowFromBothSides) {
  material("PerpCommon", "");
  material("PerpSelf", "");
  PSParticleSystem3D* common = billboards("PerpCommon", "billboard_type perpendicular_common");
  PSParticleSystem3D* self = billboards("PerpSelf", "billboard_type perpendicular_self");
  const Vec4 white(1, 1, 1, 1);
  place(common, Vec3(40, 64, 0), 20, white);
  place(self, Vec3(88, 64, 0), 20, white)->direction = Vec3(0, 0, 1);
  // Both facings must show white, which relies on perpendicular types not culling back faces.
  for (float facing : {1.0f, -1.0f}) {
    SCOPED_TRACE(facing);
    // Away from the camera the quads show their back faces.
    quadOf(common)->setCommonDirection(Vec3(0, 0, facing));
    // Reaches the self technique's only particle through the pool's first active entry.
    static_cast<PSParticle3D*>(self->getParticlePool().getFirstActive())->direction = Vec3(0, 0, facing);
    renderFrame();
    expectColours({{"common", 40, 64, kWhite}, {"self", 88, 64, kWhite}}, "ps_quad_perpendicular");
  }
}

TEST_F(PSQuadPictureTest, ListsFollowTheLiveCountWhileTheBuffersStay) {
  material("Live", "");
  PSParticleSystem3D* technique = billboards("Live", "");
  for (int i = 0; i < 3; ++i) place(technique, Vec3(20.0f + 40 * i, 64, 0), 16, Vec4(1, 1, 1, 1));
  renderFrame();
  PSParticle3DQuadRender* quad = quadOf(technique);
  VertexBuffer* buffer = quad->getVertexBuffer();
  ASSERT_NE(buffer, nullptr);
  // The vertex buffer is sized for the whole quota from the start, while the vertex list holds
  // only the three live quads, 12 vertices. The 18 drawn vertices are 3 × 6 indices.
  EXPECT_EQ(buffer->getVertexNumber(), int(technique->getParticleQuota() * 4));
  EXPECT_EQ(quad->getVertices().size(), 12u);
  Renderer* renderer = Director::getInstance()->getRenderer();
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);
  EXPECT_EQ(renderer->getDrawnVertices(), 18u);

  // getFirst sets the pool's cursor on the first particle, and retireCurrent then retires that
  // one, the particle at x 20.
  technique->getParticlePool().getFirst();
  technique->getParticlePool().retireCurrent();
  renderFrame();
  // The buffer is reused. Only the lists shrink, to 2 × 4 vertices and 2 × 6 indices.
  EXPECT_EQ(quad->getVertexBuffer(), buffer);
  EXPECT_EQ(quad->getVertices().size(), 8u);
  EXPECT_EQ(quad->getIndices().size(), 12u);
  EXPECT_EQ(renderer->getDrawnVertices(), 12u);
  expectColours({{"retired", 20, 64, kBlack}, {"kept", 60, 64, kWhite}}, "ps_quad_live_count");
}

}  // namespace
}  // namespace kite
