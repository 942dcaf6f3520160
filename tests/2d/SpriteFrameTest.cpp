/*
 * Checks SpriteFrame's conversion from pixel values to point values, the texture references a
 * frame holds when it is made from a texture or from only a file name, and how PolygonInfo copies
 * its vertex and index arrays. SetUp requires a GL context and fetches the director. TearDown
 * restores a content scale of 1, empties the texture cache and clears the autorelease pool, so no
 * texture or autoreleased frame from one test reaches the next.
 */
#include "2d/SpriteFrame.h"

#include <gtest/gtest.h>

#include "2d/AutoPolygon.h"
#include "SheetFixtures.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"

namespace sprite_frame_test {

using kite::Rect;
using kite::Size;
using kite::SpriteFrame;
using kite::Vec2;

class SpriteFrameTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    director = kite::Director::getInstance();
  }
  void TearDown() override {
    director->setContentScaleFactor(1.0f);
    director->getTextureCache()->removeAllTextures();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  kite::Director* director = nullptr;
  kite::testing_support::TempDir dir;
};

// At scale 2 every point value is half the pixel value: rect (0, 0, 64, 32) becomes (0, 0, 32,
// 16), offset (6, -4) becomes (3, -2), and original size (80, 40) becomes (40, 20). A null texture
// is accepted.
TEST_F(SpriteFrameTest, PointValuesArePixelsOverTheContentScale) {
  director->setContentScaleFactor(2.0f);
  SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 64, 32), true, Vec2(6, -4), Size(80, 40));
  EXPECT_TRUE(frame->getRect().equals(Rect(0, 0, 32, 16)));
  EXPECT_TRUE(frame->getOffset().equals(Vec2(3, -2)));
  EXPECT_TRUE(frame->getOriginalSize().equals(Size(40, 20)));
  EXPECT_TRUE(frame->getRectInPixels().equals(Rect(0, 0, 64, 32)));
  EXPECT_TRUE(frame->isRotated());
  EXPECT_EQ(frame->getTexture(), nullptr);
}

TEST_F(SpriteFrameTest, AFrameKnowingOnlyAFileNameAsksTheCacheEachTime) {
  const std::string path = dir.write("lazy.png", sheet_fixtures::Canvas(8, 8).png());
  // Made with new rather than autoreleased, so the test releases it itself.
  auto* frame = new SpriteFrame();
  frame->initWithTextureFilename(path, Rect(0, 0, 8, 8), false, Vec2(), Size(8, 8));
  kite::Texture2D* texture = frame->getTexture();
  ASSERT_NE(texture, nullptr);
  // Two calls give the same object, the one the texture cache holds for the path.
  EXPECT_EQ(frame->getTexture(), texture);
  // Taken after the lookups, so the later checks show how many references each frame adds.
  const unsigned int references = texture->getReferenceCount();

  // The clone copies the pixel values and shares the (absent) texture.
  SpriteFrame* copy = frame->clone();
  EXPECT_EQ(copy->getTextureFilename(), path);
  EXPECT_EQ(texture->getReferenceCount(), references);  // no texture kept by either frame
  frame->release();

  // A texture given later is retained, and a clone retains it once more.
  auto* owner = SpriteFrame::createWithTexture(texture, Rect(1, 2, 3, 4), true, Vec2(5, 6), Size(7, 8));
  EXPECT_EQ(texture->getReferenceCount(), references + 1);
  SpriteFrame* twin = owner->clone();
  // The clone retains the texture once more.
  EXPECT_EQ(texture->getReferenceCount(), references + 2);
  EXPECT_EQ(twin->getTexture(), texture);
  EXPECT_TRUE(twin->getRectInPixels().equals(Rect(1, 2, 3, 4)));
  EXPECT_TRUE(twin->isRotated());
  EXPECT_TRUE(twin->getOffsetInPixels().equals(Vec2(5, 6)));
  EXPECT_TRUE(twin->getOriginalSizeInPixels().equals(Size(7, 8)));
  // Clearing the twin's texture releases its reference, leaving only the owner's.
  twin->setTexture(nullptr);
  EXPECT_EQ(texture->getReferenceCount(), references + 1);
}

TEST(PolygonInfoTest, CopiesOwnTheirArraysAndSelfAssignmentKeepsThem) {
  kite::V3F_C4B_T2F_Quad quad;
  quad.tl.vertices = kite::Vec3(0, 1, 0);
  quad.br.vertices = kite::Vec3(1, 0, 0);
  kite::PolygonInfo original;
  original.filename = "hero.png";
  original.rect = Rect(0, 0, 1, 1);
  // After setQuad the triangles point at the quad's own vertices rather than at a copy, as the
  // next assertion checks.
  original.setQuad(&quad);
  ASSERT_EQ(original.triangles.verts, &quad.tl);
  // The quad's two triangles, with vertices 0-1-2 and 3-2-1.
  const unsigned short expected[] = {0, 1, 2, 3, 2, 1};

  kite::PolygonInfo copy;
  copy = original;
  kite::PolygonInfo& same = copy;
  // Self-assignment through a reference must leave the arrays in place rather than freeing them
  // before copying them.
  copy = same;
  ASSERT_EQ(copy.triangles.vertCount, 4);
  ASSERT_EQ(copy.triangles.indexCount, 6);
  // The copy owns separate vertex and index arrays holding the same values.
  EXPECT_NE(copy.triangles.verts, original.triangles.verts);
  EXPECT_NE(copy.triangles.indices, original.triangles.indices);
  EXPECT_EQ(copy.filename, "hero.png");
  EXPECT_EQ(copy.triangles.verts[3].vertices, kite::Vec3(1, 0, 0));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.triangles.indices[i], expected[i]);

  // Replacing the copy's arrays by a quad frees the owned ones (checked by
  // the leak checker) and leaves the quad unowned.
  copy.setQuad(&quad);
  EXPECT_EQ(copy.triangles.verts, &quad.tl);
}

}  // namespace sprite_frame_test
