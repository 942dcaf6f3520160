// Atlas labels: the quads each byte of the text gets, how the atlas follows
// the text's length, and the picture a label makes on screen.
#include "2d/LabelAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureTestSupport.h"

namespace label_atlas_test {

using kite::Color4B;
using kite::LabelAtlas;
using kite::Texture2D;
using kite::gl;

// A char map of 5 x 2 cells of 8 x 8 pixels for the digits "0" to "9", each
// cell one solid colour.
constexpr int kCell = 8;
const Color4B kDigitColours[10] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},     {255, 255, 0, 255}, {0, 255, 255, 255},
    {255, 0, 255, 255}, {255, 255, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255},   {0, 0, 128, 255},
};

Texture2D* digitTexture() {
  const int width = 5 * kCell;
  const int height = 2 * kCell;
  std::vector<unsigned char> pixels(size_t(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color4B& c = kDigitColours[(y / kCell) * 5 + x / kCell];
      unsigned char* p = &pixels[size_t((y * width + x) * 4)];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return texture_test_support::textureFromBytes(pixels, width, height, false);
}

class LabelAtlasTest : public texture_test_support::TexturedNodeTest {
 protected:
  static LabelAtlas* label(const std::string& text) {
    LabelAtlas* made = LabelAtlas::create();
    EXPECT_TRUE(made->initWithString(text, digitTexture(), kCell, kCell, '0'));
    return made;
  }
};

TEST_F(LabelAtlasTest, EachByteIsOneCellWideQuadCutFromItsCell) {
  LabelAtlas* text = label("27");
  EXPECT_EQ(text->getString(), "27");
  EXPECT_EQ(text->getContentSize(), kite::Size(2 * kCell, kCell));
  EXPECT_EQ(text->getQuadsToDraw(), 2);
  EXPECT_EQ(text->getDescription(), "<LabelAtlas | Tag = -1, Label = '27'>");

  const kite::V3F_C4B_T2F_Quad* quads = text->getTextureAtlas()->getQuads();
  // "2": row 0, column 2 of a 40 x 16 texture.
  EXPECT_EQ(quads[0].bl.vertices, kite::Vec3(0, 0, 0));
  EXPECT_EQ(quads[0].tr.vertices, kite::Vec3(8, 8, 0));
  EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 16.0f / 40);
  EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 0.0f);
  EXPECT_FLOAT_EQ(quads[0].br.texCoords.u, 24.0f / 40);
  EXPECT_FLOAT_EQ(quads[0].br.texCoords.v, 0.5f);
  // "7": row 1, column 2, beside the first.
  EXPECT_EQ(quads[1].bl.vertices, kite::Vec3(8, 0, 0));
  EXPECT_EQ(quads[1].br.vertices, kite::Vec3(16, 0, 0));
  EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 16.0f / 40);
  EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 0.5f);
  EXPECT_FLOAT_EQ(quads[1].bl.texCoords.v, 1.0f);
  EXPECT_EQ(quads[1].tl.colors, Color4B(255, 255, 255, 255));
}

TEST_F(LabelAtlasTest, AtlasGrowsWithLongerTextsAndDrawsOnlyTheCurrentOne) {
  LabelAtlas* text = label("12");
  EXPECT_EQ(text->getTextureAtlas()->getCapacity(), 2);
  text->setString("98765");
  EXPECT_EQ(text->getTextureAtlas()->getCapacity(), 5);
  EXPECT_EQ(text->getTextureAtlas()->getTotalQuads(), 5);
  EXPECT_EQ(text->getQuadsToDraw(), 5);
  text->setString("4");
  EXPECT_EQ(text->getTextureAtlas()->getCapacity(), 5);
  EXPECT_EQ(text->getQuadsToDraw(), 1);
  EXPECT_EQ(text->getContentSize(), kite::Size(kCell, kCell));
  EXPECT_FLOAT_EQ(text->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 32.0f / 40);

  // An empty label starts with no room and grows on its first text.
  LabelAtlas* empty = label("");
  EXPECT_EQ(empty->getQuadsToDraw(), 0);
  empty->setString("000");
  EXPECT_EQ(empty->getTextureAtlas()->getCapacity(), 3);
  EXPECT_EQ(empty->getQuadsToDraw(), 3);
}

TEST_F(LabelAtlasTest, BytesBelowTheFirstCharacterWrapRound) {
  // "/" is one below "0": cell 255, row 51 of a grid five wide.
  LabelAtlas* text = label("/");
  const kite::V3F_C4B_T2F_Quad& quad = text->getTextureAtlas()->getQuads()[0];
  EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 0.0f);
  EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 51 * 0.5f);
}

TEST_F(LabelAtlasTest, ColourAndOpacityReachEveryQuad) {
  LabelAtlas* text = label("01");
  text->setColor(kite::Color3B(200, 100, 50));
  text->setOpacity(128);
  for (int i = 0; i < 2; ++i) {
    const kite::V3F_C4B_T2F_Quad& quad = text->getTextureAtlas()->getQuads()[i];
    // A straight texture fades through alpha and keeps the colour.
    EXPECT_EQ(quad.tl.colors, Color4B(200, 100, 50, 128));
    EXPECT_EQ(quad.br.colors, Color4B(200, 100, 50, 128));
  }
}

// A label in a scene, drawn by the director into a 64 x 64 view whose design
// size maps one point to one pixel.
class LabelAtlasPictureTest : public kite_test::PictureTest {
 protected:
  static constexpr int kSize = 64;

  LabelAtlasPictureTest() : PictureTest(kSize, kSize) {}

  void SetUp() override {
    PictureTest::SetUp();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
  }
};

TEST_F(LabelAtlasPictureTest, DigitsShowTheirCellsSideBySideAtTheLabelsPosition) {
  kite::Scene* scene = kite::Scene::create();
  LabelAtlas* text = LabelAtlas::create();
  ASSERT_TRUE(text->initWithString("207", digitTexture(), kCell, kCell, '0'));
  text->setPosition(kite::Vec2(8, 16));
  scene->addChild(text);
  renderScene(scene);

  const Color4B background = pixel(2, 2);
  const std::vector<Probe> probes = {
      {"the 2", 12, 20, kDigitColours[2]},      {"the 0", 20, 20, kDigitColours[0]},
      {"the 7", 28, 20, kDigitColours[7]},      {"the 7's last column", 31, 23, kDigitColours[7]},
      {"after the text", 36, 20, background},   {"below the text", 12, 12, background},
      {"above the text", 20, 26, background},   {"left of the text", 5, 20, background},
  };
  EXPECT_FALSE(background == kDigitColours[2]);
  expectProbes(probes, "LabelAtlasPictureTest-failure");
}

}  // namespace label_atlas_test
