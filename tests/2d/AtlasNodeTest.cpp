/*
 * Tests AtlasNode over white textures from the shared textured-node fixture. The tests cover how
 * many items of a given size fit the sheet under the content scale factor, how opacity reaches the
 * colour for premultiplied and for straight textures, and what draw writes into the node's quad
 * command. Each test creates a node from a texture, changes scale, colour or draw settings, and
 * reads the node's state back.
 */
#include "2d/AtlasNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureTestSupport.h"

namespace atlas_node_test {

using kite::AtlasNode;
using kite::Color3B;
using kite::Texture2D;

class AtlasNodeTest : public texture_test_support::TexturedNodeTest {
 protected:
  // A texture of the given pixel size; premultiplied like decoded PNGs, or
  // straight.
  static Texture2D* texture(int width, int height, bool premultiplied) {
    return texture_test_support::whiteTexture(width, height, premultiplied);
  }
};

TEST_F(AtlasNodeTest, ItemCountsFollowTheContentScaleFactor) {
  Texture2D* sheet = texture(512, 64, true);
  // Items of 16 by 32 pixels on a 512 by 64 sheet: 512 / 16 = 32 a row, 64 / 32 = 2 a column; the
  // atlas capacity and the quads to draw are the item count of 4.
  AtlasNode* node = AtlasNode::create(sheet, 16, 32, 4);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getItemsPerRow(), 32);
  EXPECT_EQ(node->getItemsPerColumn(), 2);
  EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 4);
  EXPECT_EQ(node->getQuadsToDraw(), 4);

  kite::Director::getInstance()->setContentScaleFactor(2.0f);
  // The counts are recomputed here from the new factor; at 2 they halve, 512 / 2 / 16 = 16 a row
  // and 64 / 2 / 32 = 1 a column.
  node->calculateMaxItems();
  EXPECT_EQ(node->getItemsPerRow(), 16);
  EXPECT_EQ(node->getItemsPerColumn(), 1);
  node->setIgnoreContentScaleFactor(true);
  // Ignoring the factor gives back the pixel-based counts of 32 and 2.
  node->calculateMaxItems();
  EXPECT_EQ(node->getItemsPerRow(), 32);
  EXPECT_EQ(node->getItemsPerColumn(), 2);
}

TEST_F(AtlasNodeTest, PremultipliedTexturesTintInsteadOfFading) {
  AtlasNode* node = AtlasNode::create(texture(4, 4, true), 2, 2, 1);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->isOpacityModifyRGB());
  EXPECT_EQ(node->getBlendFunc(), kite::BlendFunc::ALPHA_PREMULTIPLIED);

  node->setColor(Color3B::WHITE);
  // With opacity modifying RGB, opacity scales the displayed colour: 255 * 128 / 255 = 128 a
  // channel, while the colour as set stays white.
  node->setOpacity(128);
  EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 128, 128));
  EXPECT_EQ(node->getColor(), Color3B::WHITE);
  // Each channel is scaled by 128 / 255: 255 becomes 128, 0 stays 0, 100 becomes about 50.
  node->setColor(Color3B(255, 0, 100));
  EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 0, 50));

  node->setColor(Color3B::WHITE);
  // With opacity no longer modifying RGB, the displayed colour goes back to the set colour
  // although opacity is still 128.
  node->setOpacityModifyRGB(false);
  EXPECT_EQ(node->getDisplayedColor(), Color3B::WHITE);
  EXPECT_EQ(node->getColor(), Color3B::WHITE);

  // A straight texture fades through alpha: the colour stays as set.
  node->setTexture(texture(4, 4, false));
  // Setting a straight texture turns opacity-modifies-RGB off and switches the blend to
  // non-premultiplied.
  EXPECT_FALSE(node->isOpacityModifyRGB());
  EXPECT_EQ(node->getBlendFunc(), kite::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  node->setOpacity(64);
  node->setColor(Color3B(200, 100, 0));
  EXPECT_EQ(node->getDisplayedColor(), Color3B(200, 100, 0));
}

TEST_F(AtlasNodeTest, DrawFillsItsQuadCommand) {
  Texture2D* sheet = texture(8, 8, true);
  AtlasNode* node = AtlasNode::create(sheet, 4, 4, 3);
  ASSERT_NE(node, nullptr);
  // Only two of the atlas's three quads are to be drawn, so the command's count must follow this
  // and not the capacity.
  node->setQuadsToDraw(2);
  node->setGlobalZOrder(7.0f);
  // The node is expected to use the shader without a model-view-projection uniform; the transform
  // reaches the quad command as its model view instead.
  kite::GLProgram* program = kite::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
  ASSERT_NE(node->getGLProgramState(), nullptr);
  EXPECT_EQ(node->getGLProgramState()->getGLProgram(), program);

  kite::Renderer renderer;
  kite::Mat4 transform;
  transform.translate(3.0f, 4.0f, 0.0f);
  node->draw(&renderer, transform, 1);
  const kite::QuadCommand& command = node->getQuadCommand();
  EXPECT_EQ(command.getTextureID(), sheet->getName());
  EXPECT_EQ(command.getGlobalOrder(), 7.0f);
  EXPECT_EQ(command.getGLProgramState(), node->getGLProgramState());
  EXPECT_EQ(command.getBlendType(), kite::BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_EQ(command.getQuads(), node->getTextureAtlas()->getQuads());
  EXPECT_EQ(command.getQuadCount(), 2);
  // The translation's x of 3 sits in element 12 of the model-view matrix.
  EXPECT_EQ(command.getModelView().m[12], 3.0f);
  EXPECT_TRUE(node->getTextureAtlas()->isDirty()) << "the quads were handed out for drawing";
}

}  // namespace atlas_node_test
