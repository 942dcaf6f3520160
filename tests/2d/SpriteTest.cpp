// Sprites on their own: initialisers, texture coordinates for rotated,
// flipped and trimmed rectangles, colours, frames by name, and when self
// rendering tests visibility.
#include "2d/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"

namespace sprite_test {

using kite::Color3B;
using kite::Color4B;
using kite::Rect;
using kite::Size;
using kite::Sprite;
using kite::SpriteFrame;
using kite::Texture2D;
using kite::Vec2;
using kite::Vec3;

// Fixture for the sprite tests: a texture maker and a one-corner texture-coordinate check. Set-up
// and tear-down are inherited from TexturedNodeTest.
class SpriteTest : public texture_test_support::TexturedNodeTest {
 protected:
  // An opaque white texture of the given pixel size, autoreleased.
  static Texture2D* texture(int width, int height, bool premultiplied = true) {
    // The premultiplied flag decides which blend function a sprite picks and whether opacity
    // changes its RGB, as the blend and colour tests below check.
    return texture_test_support::whiteTexture(width, height, premultiplied);
  }

  // The expected v is called w because v already names the vertex. The corner label tags each
  // failure so the four corners can be told apart.
  static void expectUV(const kite::V3F_C4B_T2F& v, float u, float w, const char* corner) {
    EXPECT_FLOAT_EQ(v.texCoords.u, u) << corner;
    EXPECT_FLOAT_EQ(v.texCoords.v, w) << corner;
  }
};

// Sprite::create must leave the 2x2 white texture in the texture cache under this key, and the
// sprite must show that same texture while its own rectangle and content size stay zero.
TEST_F(SpriteTest, EmptySpriteShowsTheCachedWhiteTextureWithAZeroRectangle) {
  Sprite* sprite = Sprite::create();
  ASSERT_NE(sprite, nullptr);
  Texture2D* white = kite::Director::getInstance()->getTextureCache()->getTextureForKey("/kt_2x2_white_image");
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(sprite->getTexture(), white);
  EXPECT_EQ(white->getPixelsWide(), 2);
  EXPECT_EQ(white->getPixelsHigh(), 2);
  EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
  EXPECT_EQ(sprite->getTextureRect(), Rect::ZERO);
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->getQuad().tl.colors, Color4B::WHITE);
  EXPECT_EQ(sprite->getBlendFunc(), kite::BlendFunc::ALPHA_NON_PREMULTIPLIED) << "raw white image is straight";

  // A second empty sprite reuses the cached texture.
  EXPECT_EQ(Sprite::createWithTexture(nullptr)->getTexture(), white);
  // A file that does not exist gives no sprite at all rather than the white fallback, unlike
  // createWithTexture(nullptr) above.
  EXPECT_EQ(Sprite::create("no/such/image.png"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

// With no rectangle the sprite covers the whole texture. For 16x8 the quad runs from (0,0) to
// (16,8), and v is 1 at the bottom because texture rows run top first.
TEST_F(SpriteTest, WholeTextureQuadAndBlendFollowTheTexture) {
  Sprite* sprite = Sprite::createWithTexture(texture(16, 8));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
  EXPECT_EQ(sprite->getQuad().bl.vertices, Vec3(0, 0, 0));
  EXPECT_EQ(sprite->getQuad().tr.vertices, Vec3(16, 8, 0));
  expectUV(sprite->getQuad().bl, 0, 1, "bottom-left");
  expectUV(sprite->getQuad().tr, 1, 0, "top-right");
  EXPECT_EQ(sprite->getBlendFunc(), kite::BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_TRUE(sprite->isOpacityModifyRGB());

  // A straight-alpha texture switches both the blend function and opacity-modifies-RGB off, the
  // reverse of the premultiplied case.
  Sprite* straight = Sprite::createWithTexture(texture(4, 4, false));
  EXPECT_EQ(straight->getBlendFunc(), kite::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  EXPECT_FALSE(straight->isOpacityModifyRGB());

  // Tag is -1 on a new sprite, and TextureID is the texture's GL name.
  EXPECT_EQ(sprite->getDescription(),
            "<Sprite | Tag = -1, TextureID = " + std::to_string(sprite->getTexture()->getName()) + ">");
}

TEST_F(SpriteTest, TextureCoordinatesOfRotatedAndFlippedRectangles) {
  Sprite* sprite = Sprite::createWithTexture(texture(64, 64), Rect(5, 7, 10, 20), true);
  ASSERT_NE(sprite, nullptr);
  // A rotated 10x20 rectangle lies 20 wide and 10 high in the texture, so right = (5 + 20) / 64
  // and bottom = (7 + 10) / 64.
  const float left = 5.0f / 64, right = 25.0f / 64, top = 7.0f / 64, bottom = 17.0f / 64;
  struct Case {
    const char* name;
    bool flipX, flipY;
    float blU, blV, brU, brV, tlU, tlV, trU, trV;
  };
  // Rotation turns the quad's horizontal axis into the texture's vertical one. Unflipped, bl
  // samples (left, top), so flipping X swaps top and bottom, and flipping Y swaps left and right.
  const Case rotated[] = {
      {"rotated", false, false, left, top, left, bottom, right, top, right, bottom},
      {"rotated, flipped X swaps top and bottom", true, false, left, bottom, left, top, right, bottom, right, top},
      {"rotated, flipped Y swaps left and right", false, true, right, top, right, bottom, left, top, left, bottom},
  };
  // One sprite serves every case. Each case sets both flags, so no case depends on the one before
  // it.
  for (const Case& c : rotated) {
    SCOPED_TRACE(c.name);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    const kite::V3F_C4B_T2F_Quad& q = sprite->getQuad();
    expectUV(q.bl, c.blU, c.blV, "bl");
    expectUV(q.br, c.brU, c.brV, "br");
    expectUV(q.tl, c.tlU, c.tlV, "tl");
    expectUV(q.tr, c.trU, c.trV, "tr");
  }

  // Not rotated: flipping X swaps left and right.
  Sprite* plain = Sprite::createWithTexture(texture(64, 32), Rect(8, 4, 16, 8), false);
  // Rect(8, 4, 16, 8) on 64x32 spans u 8/64 to 24/64 and v 4/32 to 12/32. Flipped in X, bl takes
  // the right edge, 24/64, and tr takes the left edge, 8/64.
  plain->setFlippedX(true);
  expectUV(plain->getQuad().bl, 24.0f / 64, 12.0f / 32, "bl");
  expectUV(plain->getQuad().tr, 8.0f / 64, 4.0f / 32, "tr");
  // Setting the same value again changes nothing.
  const kite::V3F_C4B_T2F_Quad before = plain->getQuad();
  // If setting the same flag toggled it, bl's u would fall back to 8/64.
  plain->setFlippedX(true);
  EXPECT_EQ(plain->getQuad().bl.texCoords.u, before.bl.texCoords.u);

  // Rectangles are in points: coordinates use their pixel equivalents.
  kite::Director::getInstance()->setContentScaleFactor(2.0f);
  // At scale 2, Rect(4, 8, 16, 8) in points is (8, 16, 32, 16) in pixels. That gives u from 8/64
  // to 40/64 and v from 16/64 to 32/64.
  Sprite* retina = Sprite::createWithTexture(texture(64, 64), Rect(4, 8, 16, 8), false);
  expectUV(retina->getQuad().bl, 8.0f / 64, 32.0f / 64, "bl at scale 2");
  expectUV(retina->getQuad().tr, 40.0f / 64, 16.0f / 64, "tr at scale 2");
}

// The untrimmed 100x100 size becomes the content size. The 50x40 quad is centred and then moved by
// the offset: x = (100 - 50) / 2 + 10 = 35 and y = (100 - 40) / 2 - 5 = 25, so tr is (85, 65).
TEST_F(SpriteTest, TrimmedFramesPlaceTheQuadInsideTheUntrimmedSize) {
  SpriteFrame* frame =
      SpriteFrame::createWithTexture(texture(128, 128), Rect(0, 0, 50, 40), false, Vec2(10, -5), Size(100, 100));
  Sprite* sprite = Sprite::createWithSpriteFrame(frame);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(100, 100));
  EXPECT_EQ(sprite->getOffsetPosition(), Vec2(35, 25));
  EXPECT_EQ(sprite->getQuad().bl.vertices, Vec3(35, 25, 0));
  EXPECT_EQ(sprite->getQuad().tr.vertices, Vec3(85, 65, 0));
  EXPECT_EQ(sprite->getSpriteFrame(), frame);
  EXPECT_TRUE(sprite->isFrameDisplayed(frame));

  // Flipping negates the offset on that axis: x = 25 - 10 = 15, then y = 30 + 5 = 35.
  sprite->setFlippedX(true);
  EXPECT_EQ(sprite->getOffsetPosition(), Vec2(15, 25));
  sprite->setFlippedY(true);
  EXPECT_EQ(sprite->getOffsetPosition(), Vec2(15, 35));

  // Same rectangle and offset on another texture is another frame.
  SpriteFrame* elsewhere =
      SpriteFrame::createWithTexture(texture(128, 128), Rect(0, 0, 50, 40), false, Vec2(10, -5), Size(100, 100));
  // A matching rectangle and offset are not enough, because the texture differs. setSpriteFrame
  // then switches the sprite's texture as well.
  EXPECT_FALSE(sprite->isFrameDisplayed(elsewhere));
  sprite->setSpriteFrame(elsewhere);
  EXPECT_EQ(sprite->getTexture(), elsewhere->getTexture());
  EXPECT_TRUE(sprite->isFrameDisplayed(elsewhere));
}

// With no stored frame, getSpriteFrame builds one from the rectangle, rotation and texture. At
// scale 2, Rect(2, 3, 10, 12) gives the pixel rectangle (4, 6, 20, 24).
TEST_F(SpriteTest, FrameLessSpriteDescribesWhatItShows) {
  kite::Director::getInstance()->setContentScaleFactor(2.0f);
  Sprite* sprite = Sprite::createWithTexture(texture(64, 64), Rect(2, 3, 10, 12), true);
  SpriteFrame* made = sprite->getSpriteFrame();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getRectInPixels(), Rect(4, 6, 20, 24));
  EXPECT_TRUE(made->isRotated());
  EXPECT_EQ(made->getTexture(), sprite->getTexture());
  // Each call builds a fresh frame, so two calls return different objects.
  EXPECT_NE(sprite->getSpriteFrame(), made) << "not stored";
}

// A one-frame sheet dictionary in the format-1 string form is built in memory, with frame
// "known.png" at (8, 8), 16x16, on the sheet texture.
TEST_F(SpriteTest, UnknownFrameAndAnimationNamesKeepTheCurrentFrame) {
  Texture2D* sheet = texture(32, 32);
  kite::ValueMap frames;
  kite::ValueMap spec;
  spec["frame"] = "{{8,8},{16,16}}";
  spec["offset"] = "{0,0}";
  spec["sourceSize"] = "{16,16}";
  frames["known.png"] = kite::Value(spec);
  kite::ValueMap meta;
  meta["format"] = 1;
  kite::ValueMap dictionary;
  dictionary["frames"] = kite::Value(frames);
  dictionary["metadata"] = kite::Value(meta);
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(dictionary, sheet);

  // The sprite is constructed directly so that init's own result can be checked. It is then
  // released by hand.
  auto* named = new Sprite();
  EXPECT_TRUE(named->initWithSpriteFrameName("known.png"));
  EXPECT_EQ(named->getTextureRect(), Rect(8, 8, 16, 16));
  named->release();

  auto* unknown = new Sprite();
  EXPECT_FALSE(unknown->initWithSpriteFrameName("missing.png"));
  unknown->release();

  Sprite* sprite = Sprite::createWithTexture(sheet);
  sprite->setSpriteFrame("known.png");
  SpriteFrame* shown = sprite->getSpriteFrame();
  // An unknown name, a null frame and an unknown animation each leave the shown frame and its
  // rectangle unchanged.
  sprite->setSpriteFrame("missing.png");
  EXPECT_EQ(sprite->getSpriteFrame(), shown);
  sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
  EXPECT_EQ(sprite->getSpriteFrame(), shown);
  sprite->setDisplayFrameWithAnimationName("no such animation", 0);
  EXPECT_EQ(sprite->getSpriteFrame(), shown);
  EXPECT_EQ(sprite->getTextureRect(), Rect(8, 8, 16, 16));

  // Dropping the cache keeps "known.png" from reaching other tests.
  kite::SpriteFrameCache::destroyInstance();
}

// Premultiplied, the colour is scaled by opacity: 255 * 128 / 255 = 128 and 100 * 128 / 255 ≈ 50.
// Straight, the colour is left as set.
TEST_F(SpriteTest, OpacityPremultipliesTheColourOfPremultipliedTextures) {
  struct Case {
    const char* name;
    bool premultiplied;
    Color4B expected;
  };
  const Case cases[] = {
      {"premultiplied texture", true, Color4B(128, 0, 50, 128)},
      {"straight texture", false, Color4B(255, 0, 100, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite* sprite = Sprite::createWithTexture(texture(4, 4, c.premultiplied));
    sprite->setColor(Color3B(255, 0, 100));
    sprite->setOpacity(128);
    EXPECT_EQ(sprite->getQuad().bl.colors, c.expected);
    EXPECT_EQ(sprite->getQuad().tr.colors, c.expected);
  }
  Sprite* sprite = Sprite::createWithTexture(texture(4, 4, true));
  sprite->setOpacity(128);
  // With opacity-modifies-RGB turned off, the default white stays at 255 even on a premultiplied
  // texture.
  sprite->setOpacityModifyRGB(false);
  EXPECT_EQ(sprite->getQuad().bl.colors, Color4B(255, 255, 255, 128));
}

// initWithPolygon loads its texture by file name, so a 16x16 opaque RGBA PNG is first written to a
// temporary directory.
TEST_F(SpriteTest, PolygonSpritesDrawTheirOwnMesh) {
  kite::testing_support::TempDir files;
  const std::vector<unsigned char> white(16 * 16 * 4, 255);
  auto* image = new kite::Image();
  ASSERT_TRUE(image->initWithRawData(white.data(), ssize_t(white.size()), 16, 16, 8, false));
  const std::string path = files / "mesh.png";
  ASSERT_TRUE(image->saveToFile(path, false));
  image->release();

  kite::PolygonInfo info;
  info.filename = path;
  // 12x6 pixels at content scale 2 gives a 6x3 content size.
  info.rect = Rect(0, 0, 12, 6);  // pixels
  info.triangles.verts = new kite::V3F_C4B_T2F[3];
  info.triangles.indices = new unsigned short[3]{0, 1, 2};
  info.triangles.vertCount = 3;
  info.triangles.indexCount = 3;

  kite::Director::getInstance()->setContentScaleFactor(2.0f);
  auto* sprite = new Sprite();
  ASSERT_TRUE(sprite->initWithPolygon(info));
  EXPECT_EQ(sprite->getContentSize(), Size(6, 3));
  EXPECT_EQ(sprite->getPolygonInfo().triangles.vertCount, 3);
  EXPECT_NE(sprite->getPolygonInfo().triangles.verts, info.triangles.verts) << "a copy";
  kite::Renderer renderer;
  // The draw queues the polygon's 3 indices rather than the 6 of a quad.
  sprite->draw(&renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
  EXPECT_EQ(sprite->getTrianglesCommand().getIndexCount(), 3);
  renderer.clean();
  sprite->release();

  // A polygon whose image file is missing fails to initialise.
  info.filename = files / "missing.png";
  auto* missing = new Sprite();
  EXPECT_FALSE(missing->initWithPolygon(info));
  missing->release();
}

// The draw copies its transform, global Z order, texture, program state and blend into the
// triangles command.
TEST_F(SpriteTest, DrawQueuesItsQuadAsTriangles) {
  kite::Renderer renderer;
  Sprite* sprite = Sprite::createWithTexture(texture(8, 8));
  kite::Mat4 onScreen;
  onScreen.translate(10.0f, 10.0f, 0.0f);
  sprite->setGlobalZOrder(3.0f);
  sprite->draw(&renderer, onScreen, kite::Node::FLAGS_TRANSFORM_DIRTY);
  const kite::TrianglesCommand& command = sprite->getTrianglesCommand();
  // The x translation of 10 is at m[12] of the model-view matrix.
  EXPECT_EQ(command.getModelView().m[12], 10.0f);
  EXPECT_EQ(command.getGlobalOrder(), 3.0f);
  EXPECT_EQ(command.getTextureID(), sprite->getTexture()->getName());
  EXPECT_EQ(command.getGLProgramState(), sprite->getGLProgramState());
  EXPECT_EQ(command.getBlendType(), kite::BlendFunc::ALPHA_PREMULTIPLIED);
  // A quad is sent as 4 vertices and 6 indices, which make two triangles.
  EXPECT_EQ(command.getVertexCount(), 4);
  EXPECT_EQ(command.getIndexCount(), 6);
  // The command points at the sprite's own quad rather than a copy of it.
  EXPECT_EQ(command.getVertices(), reinterpret_cast<const kite::V3F_C4B_T2F*>(&sprite->getQuad()));
  renderer.clean();
}

}  // namespace sprite_test
