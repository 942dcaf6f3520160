// Sprites drawn by the director into a 64 × 64 view (one point per pixel):
// where they land, what colours they show, that a batch node draws the same
// picture as loose sprites, and how many draw calls a frame takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/Camera.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"

namespace sprite_picture_test {

using kite::Color3B;
using kite::Color4B;
using kite::gl;
using kite::Rect;
using kite::Size;
using kite::Sprite;
using kite::SpriteBatchNode;
using kite::SpriteFrame;
using kite::Texture2D;
using kite::Vec2;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

// Image rows run top to bottom; each quadrant of the canvas gets a colour.
sheet_fixtures::Canvas quadrants(int width, int height, Color4B topLeft, Color4B topRight, Color4B bottomLeft,
                                 Color4B bottomRight) {
  sheet_fixtures::Canvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer halves: with an odd size the extra row falls in the bottom half and the extra
      // column in the right half, e.g. width 5 puts x 0..1 on the left and x 2..4 on the right.
      const bool top = y < height / 2;
      const bool left = x < width / 2;
      const Color4B c = top ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight);
      // Four bytes per pixel in red, green, blue, alpha order, row by row from the top.
      uint8_t* p = &canvas.pixels[size_t((y * width + x) * 4)];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return canvas;
}

// The base class provides the scene, renderFrame, pixel, pixels, expectColours and saveFrame used
// below, for a 64 x 64 view.
class SpritePictureTest : public kite_test::ScenePictureTest {
 protected:
  static constexpr int kSize = 64;

  SpritePictureTest() : ScenePictureTest(kSize, kSize) {}

  // The quadrant image written as a PNG and loaded through the texture cache.
  std::string quadrantPng(const std::string& name) {
    // An 8 x 8 image, so each quadrant is 4 x 4 pixels.
    return files.write(name, quadrants(8, 8, kRed, kGreen, kBlue, kYellow).png());
  }

  // A texture made straight from pixel bytes.
  static Texture2D* rawTexture(const sheet_fixtures::Canvas& canvas, bool premultiplied) {
    // The premultiplied flag reaches the sprite, as isOpacityModifyRGB shows in the tint test.
    return texture_test_support::textureFromBytes(canvas.pixels, canvas.width, canvas.height, premultiplied);
  }

  kite::testing_support::TempDir files;
};

TEST_F(SpritePictureTest, FileSpriteLandsAtItsPositionAndFlipsMirrorIt) {
  Sprite* sprite = Sprite::create(quadrantPng("quadrants.png"));
  ASSERT_NE(sprite, nullptr);
  sprite->setPosition(32, 32);
  sprite->setScale(4);  // 32 × 32 pixels from 16 to 48
  scene->addChild(sprite);

  struct Case {
    const char* name;
    bool flipX, flipY;
    Color4B topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"plain", false, false, kRed, kGreen, kBlue, kYellow},
      {"flipped X", true, false, kGreen, kRed, kYellow, kBlue},
      {"flipped Y", false, true, kBlue, kYellow, kRed, kGreen},
      {"flipped both", true, true, kYellow, kBlue, kGreen, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    renderFrame();
    // Sampled outside the sprite's 16..48 square, so it is whatever colour the empty view shows.
    const Color4B background = pixel(2, 2);
    // Samples sit 8 pixels inside each 16 x 16 quadrant; pixel y counts up from the bottom, so y
    // 40 lies in the upper half.
    expectColours({{"top left", 24, 40, c.topLeft},
                  {"top right", 40, 40, c.topRight},
                  {"bottom left", 24, 24, c.bottomLeft},
                  {"bottom right", 40, 24, c.bottomRight},
                  {"left of the sprite", 12, 32, background},
                  {"above the sprite", 32, 52, background}},
                 std::string("SpritePictureTest-flip-") + c.name);
  }
}

TEST_F(SpritePictureTest, RotatedAndTrimmedFramesShowTheirRectangles) {
  // Packed turned a quarter clockwise: the 8 × 4 picture is stored 4 wide and
  // 8 high.
  Texture2D* packed = rawTexture(quadrants(4, 8, kRed, kGreen, kBlue, kYellow), true);
  // The rect gives the unrotated 8 x 4 size, and the rotated flag says the texels are stored
  // turned, so the sprite's content size is 8 x 4.
  SpriteFrame* rotated = SpriteFrame::createWithTexture(packed, Rect(0, 0, 8, 4), true, Vec2::ZERO, Size(8, 4));
  Sprite* turned = Sprite::createWithSpriteFrame(rotated);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->getContentSize(), Size(8, 4));
  turned->setPosition(32, 48);
  turned->setScale(4);  // 32 × 16 pixels: x 16..48, y 40..56
  scene->addChild(turned);

  // The red quadrant of an 8 × 8 image, trimmed out of a 16 × 16 picture
  // whose centre it misses by (4, -2).
  Texture2D* sheet = rawTexture(quadrants(8, 8, kRed, kGreen, kBlue, kYellow), true);
  // The 4 x 4 quad is centred at (8 + 4, 8 - 2) = (12, 6) in the 16 x 16 picture; at scale 2 from
  // (16, 0) that is (40, 12), spanning x 36..44 and y 8..16.
  SpriteFrame* trimmed = SpriteFrame::createWithTexture(sheet, Rect(0, 0, 4, 4), false, Vec2(4, -2), Size(16, 16));
  Sprite* trim = Sprite::createWithSpriteFrame(trimmed);
  ASSERT_NE(trim, nullptr);
  trim->setPosition(32, 16);
  trim->setScale(2);  // 32 × 32 from (16, 0); the red quad at x 36..44, y 8..16
  scene->addChild(trim);

  renderFrame();
  // Taken left of both sprites, which start at x 16.
  const Color4B background = pixel(2, 30);
  // Turned back, the packed image's top-left red quadrant shows at the bottom left and its green
  // one at the top left.
  expectColours({{"rotated: bottom left", 24, 44, kRed},
                {"rotated: bottom right", 40, 44, kBlue},
                {"rotated: top left", 24, 52, kGreen},
                {"rotated: top right", 40, 52, kYellow},
                {"trimmed quad", 40, 12, kRed},
                {"trimmed: left of the quad", 32, 12, background},
                {"trimmed: above the quad", 40, 20, background},
                {"trimmed: below the quad", 40, 4, background}},
               "SpritePictureTest-rotated-trimmed");
}

TEST_F(SpritePictureTest, TintAndOpacityBlendTheSameForPremultipliedAndStraightTextures) {
  sheet_fixtures::Canvas white = quadrants(4, 4, Color4B::WHITE, Color4B::WHITE, Color4B::WHITE, Color4B::WHITE);
  // The same white pixels uploaded once premultiplied and once straight.
  const Texture2D* textures[] = {rawTexture(white, true), rawTexture(white, false)};
  Sprite* fromPng = Sprite::create(quadrantPng("tinted.png"));
  ASSERT_NE(fromPng, nullptr);
  Sprite* sprites[] = {Sprite::createWithTexture(const_cast<Texture2D*>(textures[0])),
                       Sprite::createWithTexture(const_cast<Texture2D*>(textures[1])), fromPng};
  for (int i = 0; i < 3; ++i) {
    sprites[i]->setPosition(12.0f + 20.0f * i, 32);
    // The 4 x 4 textures at scale 4 and the 8 x 8 PNG at scale 2 are each 16 pixels wide, centred
    // at x 12, 32 and 52.
    sprites[i]->setScale(i == 2 ? 2.0f : 4.0f);  // 16 pixels wide each
    sprites[i]->setColor(Color3B(255, 128, 0));
    sprites[i]->setOpacity(128);
    scene->addChild(sprites[i]);
  }
  EXPECT_TRUE(sprites[0]->isOpacityModifyRGB());
  EXPECT_FALSE(sprites[1]->isOpacityModifyRGB());
  renderFrame();
  const Color4B bg = pixel(2, 2);
  // Half the tint over half the background.
  auto over = [&bg](int tint, int below) { return tint * 128 / 255 + below * 127 / 255; };
  const Color4B halfOrange(static_cast<GLubyte>(over(255, bg.r)), static_cast<GLubyte>(over(128, bg.g)),
                           static_cast<GLubyte>(over(0, bg.b)), 255);
  // The PNG's top-left quadrant is red: tinted orange it stays half red.
  const Color4B halfRed(static_cast<GLubyte>(over(255, bg.r)), static_cast<GLubyte>(over(0, bg.g)),
                        static_cast<GLubyte>(over(0, bg.b)), 255);
  expectColours({{"premultiplied texture", 12, 32, halfOrange},
                {"straight texture", 32, 32, halfOrange},
                {"PNG, red quadrant", 48, 36, halfRed}},
               "SpritePictureTest-tint", 2);
}

TEST_F(SpritePictureTest, BatchNodeDrawsLikeTheSameSpritesUnbatched) {
  Texture2D* sheet = kite::Director::getInstance()->getTextureCache()->addImage(quadrantPng("sheet.png"));
  ASSERT_NE(sheet, nullptr);
  // Nearest sampling, so loose and batched sprites read the same texels and their pictures can
  // match to within 1 per channel.
  sheet->setAliasTexParameters();

  // The same small tree under any parent: overlapping, scaled, turned,
  // flipped, tinted sprites with children below and above their parent.
  auto build = [sheet](kite::Node* parent) {
    struct Placement {
      float x, y, scale, rotation;
      bool flipX;
      Color3B colour;
      GLubyte opacity;
      int z;
    };
    const Placement placements[] = {
        {20, 20, 3, 0, false, Color3B::WHITE, 255, 0},   {30, 26, 2, 90, true, Color3B::WHITE, 255, 1},
        {44, 44, 2, 180, false, Color3B(0, 255, 255), 200, -1}, {12, 50, 1, 270, false, Color3B::WHITE, 128, 2},
        {50, 14, 2, 0, false, Color3B::WHITE, 255, 0},
    };
    for (const Placement& s : placements) {
      Sprite* sprite = Sprite::createWithTexture(sheet);
      sprite->setPosition(s.x, s.y);
      sprite->setScale(s.scale);
      sprite->setRotation(s.rotation);
      sprite->setFlippedX(s.flipX);
      sprite->setColor(s.colour);
      sprite->setOpacity(s.opacity);
      parent->addChild(sprite, s.z);
    }
    // The first entry of the parent's children holds one child drawn below it (z -1) and one drawn
    // above it (z 1).
    Sprite* holder = static_cast<Sprite*>(parent->getChildren().at(0));
    Sprite* below = Sprite::createWithTexture(sheet, Rect(0, 0, 4, 4));
    below->setPosition(8, 8);
    holder->addChild(below, -1);
    Sprite* above = Sprite::createWithTexture(sheet, Rect(4, 4, 4, 4));
    above->setPosition(0, 0);
    above->setFlippedY(true);
    holder->addChild(above, 1);
  };

  kite::Node* loose = kite::Node::create();
  build(loose);
  scene->addChild(loose);
  renderFrame();
  const std::vector<unsigned char> unbatched = pixels;
  int drawn = 0;
  // Counts pixels whose red or blue differs from the first pixel's, to show the sprites really
  // drew before the pictures are compared.
  for (size_t i = 0; i < pixels.size(); i += 4) drawn += pixels[i] != pixels[0] || pixels[i + 2] != pixels[2] ? 1 : 0;
  EXPECT_GT(drawn, 1000) << "the sprites cover much of the view";
  scene->removeChild(loose);

  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  build(batch);
  scene->addChild(batch);
  renderFrame();
  // Five placed sprites plus the holder's two children give 7.
  EXPECT_EQ(batch->getDescendants().size(), 7u);

  int differing = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      // A pixel counts once when any of red, green or blue differs by more than 1; alpha is not
      // compared.
      if (std::abs(int(pixels[i + c]) - int(unbatched[i + c])) > 1) {
        ++differing;
        break;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  if (differing != 0) {
    saveFrame("SpritePictureTest-batched");
    // The loose picture is copied back into pixels so that saveFrame writes it as the second
    // image.
    pixels = unbatched;
    saveFrame("SpritePictureTest-unbatched");
  }
}

TEST_F(SpritePictureTest, DrawCallsFollowTheRenderersBatchingRules) {
  Texture2D* sheet = kite::Director::getInstance()->getTextureCache()->addImage(quadrantPng("calls.png"));
  Texture2D* other = rawTexture(quadrants(4, 4, kRed, kRed, kRed, kRed), true);
  ASSERT_NE(sheet, nullptr);
  other->retain();  // frames empty the autorelease pool

  auto addSprites = [](kite::Node* parent, Texture2D* texture, int count, int z) {
    for (int i = 0; i < count; ++i) {
      Sprite* sprite = Sprite::createWithTexture(texture);
      sprite->setPosition(8.0f + 4.0f * i, 8.0f + 4.0f * z);
      parent->addChild(sprite, z);
    }
  };
  // Counts glDrawElements calls recorded during one frame, and expects no glDrawArrays calls in
  // it.
  auto drawCalls = [this] {
    kite_test::GLCallRecorder recorder;
    renderFrame();
    EXPECT_EQ(recorder.count(kite_test::GLCall::DrawArrays), 0);
    return recorder.count(kite_test::GLCall::DrawElements);
  };

  struct Case {
    const char* name;
    std::function<void(kite::Node*)> build;
    int calls;
  };
  // Frames of an empty scene may draw something of the director's own.
  const Case cases[] = {
      {"ten loose sprites of one texture", [&](kite::Node* root) { addSprites(root, sheet, 10, 0); }, 1},
      {"ten sprites in a batch node",
       [&](kite::Node* root) {
         SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
         addSprites(batch, sheet, 10, 0);
         root->addChild(batch);
       },
       1},
      {"another texture in between splits the run",
       [&](kite::Node* root) {
         // Three runs of one texture, sheet, other and sheet again, give three calls.
         addSprites(root, sheet, 3, 0);
         addSprites(root, other, 1, 1);
         addSprites(root, sheet, 3, 2);
       },
       3},
      {"another texture at the end",
       [&](kite::Node* root) {
         addSprites(root, sheet, 6, 0);
         addSprites(root, other, 1, 1);
       },
       2},
      {"a batch node, another texture, then loose sprites of the batch's texture",
       [&](kite::Node* root) {
         // The batch does not merge with the loose sprites of its texture: batch, other texture
         // and loose sprites give three calls.
         SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
         addSprites(batch, sheet, 5, 0);
         root->addChild(batch, 0);
         addSprites(root, other, 1, 1);
         addSprites(root, sheet, 3, 2);
       },
       3},
      {"another blend function splits the run",
       [&](kite::Node* root) {
         addSprites(root, sheet, 4, 0);
         // An additive second sprite among four leaves three runs: one sprite, one sprite, then
         // two.
         static_cast<Sprite*>(root->getChildren().at(1))->setBlendFunc(kite::BlendFunc::ADDITIVE);
       },
       3},
  };
  // The frame's own draws without the test sprites, subtracted from each case's count.
  const int empty = drawCalls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kite::Node* root = kite::Node::create();
    c.build(root);
    scene->addChild(root);
    EXPECT_EQ(drawCalls() - empty, c.calls);
    EXPECT_EQ(drawCalls() - empty, c.calls) << "a frame where nothing moved";
    scene->removeChild(root);
  }
  other->release();
}

TEST_F(SpritePictureTest, CullingIsDecidedOnlyInFramesWhereTheSpriteMoved) {
  Texture2D* texture = rawTexture(quadrants(4, 4, kRed, kRed, kRed, kRed), true);
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setPosition(32, 32);
  scene->addChild(sprite);
  auto drawCalls = [this] {
    kite_test::GLCallRecorder recorder;
    renderFrame();
    return recorder.count(kite_test::GLCall::DrawElements);
  };
  const int shown = drawCalls();
  EXPECT_TRUE(sprite->isInsideBounds());

  // Far off screen: culled in the frame of the move.
  sprite->setPosition(5000, 5000);
  const int culled = drawCalls();
  EXPECT_FALSE(sprite->isInsideBounds());
  EXPECT_EQ(shown - culled, 1);

  // The camera looks elsewhere but the sprite did not move: the last answer
  // stands, so the sprite still queues its triangles.
  sprite->setPosition(32, 32);
  drawCalls();
  kite::Camera* camera = scene->getDefaultCamera();
  const kite::Vec3 home = camera->getPosition3D();
  // Shifting the camera 5000 to the side, with the sprite left in place, leaves the sprite's last
  // answer standing.
  camera->setPosition3D(kite::Vec3(home.x + 5000, home.y, home.z));
  EXPECT_EQ(drawCalls(), shown);
  EXPECT_TRUE(sprite->isInsideBounds());
  // A move of one point makes the sprite test its bounds against the shifted camera, so it is
  // culled.
  sprite->setPosition(33, 32);
  EXPECT_EQ(drawCalls(), culled);
  EXPECT_FALSE(sprite->isInsideBounds());
  // Puts the camera back where the scene had it.
  camera->setPosition3D(home);
}

}  // namespace sprite_picture_test
