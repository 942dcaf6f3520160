// Batch nodes: the atlas follows the subtree's sprites in drawing order
// through appends, removals and sorts; dirty sprites rewrite their quads.
#include "2d/SpriteBatchNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureTestSupport.h"

namespace sprite_batch_node_test {

using kite::Rect;
using kite::Sprite;
using kite::SpriteBatchNode;
using kite::Texture2D;
using kite::Vec2;
using kite::Vec3;

// Each test gets a 64 × 64 white texture as its sheet, from which cell() cuts 8 × 8 cells.
class SpriteBatchNodeTest : public texture_test_support::TexturedNodeTest {
 protected:
  void SetUp() override {
    TexturedNodeTest::SetUp();
    // If the base setup failed fatally, the test stops here and sheet stays null.
    if (HasFatalFailure()) return;
    sheet = texture(64, 64);
  }

  static Texture2D* texture(int width, int height) { return texture_test_support::whiteTexture(width, height); }

  // A sprite showing an 8 × 8 cell; the cell's x tells sprites apart in the
  // atlas.
  Sprite* cell(int column) const {
    // Columns 0 to 7 fit across the 64-pixel sheet: cell(3) is Rect(24, 0, 8, 8).
    return Sprite::createWithTexture(sheet, Rect(static_cast<float>(column * 8), 0, 8, 8));
  }
  // On the 64-wide sheet, u is the cell's x over 64, so multiplying by 8 gives back the column:
  // cell(3) has u = 24 / 64 = 0.375, and 0.375 * 8 = 3.
  static float cellOf(const kite::V3F_C4B_T2F_Quad& quad) { return quad.tl.texCoords.u * 8.0f; }

  // Asserts descendants[i] has atlas index i and owns quad i.
  static void expectConsistent(SpriteBatchNode* batch) {
    const auto& descendants = batch->getDescendants();
    // The counts must agree before quads are indexed by descendant position.
    ASSERT_EQ(static_cast<ssize_t>(descendants.size()), batch->getTextureAtlas()->getTotalQuads());
    for (size_t i = 0; i < descendants.size(); ++i) {
      EXPECT_EQ(descendants[i]->getAtlasIndex(), static_cast<ssize_t>(i));
      // Quads are compared by cell, not in full, so a sprite's position does not affect the check.
      EXPECT_FLOAT_EQ(cellOf(batch->getTextureAtlas()->getQuads()[i]), cellOf(descendants[i]->getQuad()))
          << "slot " << i;
    }
  }

  // Runs the batch's part of a frame without GL.
  static void frame(SpriteBatchNode* batch) {
    kite::Renderer renderer;
    // The transform-dirty flag makes every sprite rewrite its quad; cleaning the local renderer
    // drops the queued commands before anything reaches GL.
    batch->visit(&renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
    renderer.clean();
  }

  Texture2D* sheet = nullptr;
};

// Asking for capacity 0 still gives 29. Adding the 30th sprite gives 40, which equals (29 + 1) * 4
// / 3.
TEST_F(SpriteBatchNodeTest, AtlasStartsAt29AndGrowsByAThird) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet, 0);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
  EXPECT_EQ(batch->getTexture(), sheet);
  EXPECT_EQ(batch->getBlendFunc(), kite::BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_EQ(batch->getDescription(), "<SpriteBatchNode | tag = -1>");
  // i % 8 keeps every cell inside the sheet.
  for (int i = 0; i < 29; ++i) batch->addChild(cell(i % 8));
  EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
  batch->addChild(cell(0));
  EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30);
  expectConsistent(batch);
}

TEST_F(SpriteBatchNodeTest, AppendedSpritesAndTheirChildrenTakeQuadsInOrder) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* parent = cell(1);
  // When the parent joins the batch, this child is batched too, giving two descendants.
  parent->addChild(cell(2));  // not batched yet: an ordinary child
  batch->addChild(parent);
  EXPECT_EQ(parent->getBatchNode(), batch);
  EXPECT_EQ(parent->getTextureAtlas(), batch->getTextureAtlas());
  ASSERT_EQ(batch->getDescendants().size(), 2u);
  // Children added to a batched sprite are appended to the batch too.
  Sprite* late = cell(3);
  parent->addChild(late);
  EXPECT_EQ(late->getBatchNode(), batch);
  // Index 2 follows the parent (0) and its earlier child (1).
  EXPECT_EQ(late->getAtlasIndex(), 2);
  expectConsistent(batch);

  // A batched sprite refuses children that are not sprites.
  kite::Node* plain = kite::Node::create();
  parent->addChild(plain);
  // The rejected node never gets a parent, and the batch below likewise keeps only its one sprite.
  EXPECT_EQ(plain->getParent(), nullptr);
  batch->addChild(kite::Node::create());
  EXPECT_EQ(batch->getChildrenCount(), 1);
}

TEST_F(SpriteBatchNodeTest, RemovingASpriteShiftsTheLaterQuadsDown) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* first = cell(0);
  Sprite* second = cell(1);
  Sprite* third = cell(2);
  batch->addChild(first);
  batch->addChild(second);
  batch->addChild(third);
  // The extra reference keeps the sprite alive through removal with cleanup so its state can be
  // checked; it is dropped below.
  second->retain();
  batch->removeChild(second, true);
  EXPECT_EQ(third->getAtlasIndex(), 1);
  // Slot 1 now holds the third sprite's cell 2.
  EXPECT_FLOAT_EQ(cellOf(batch->getTextureAtlas()->getQuads()[1]), 2.0f);
  expectConsistent(batch);

  // The removed sprite draws itself again from a rebuilt local quad.
  EXPECT_EQ(second->getBatchNode(), nullptr);
  EXPECT_EQ(second->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
  // The rebuilt quad spans the 8 × 8 rect from the origin, not the sprite's old position in the
  // atlas.
  EXPECT_EQ(second->getQuad().bl.vertices, Vec3(0, 0, 0));
  EXPECT_EQ(second->getQuad().tr.vertices, Vec3(8, 8, 0));
  second->release();

  // Removing everything detaches the remaining sprites from the batch as well.
  batch->removeAllChildrenWithCleanup(true);
  EXPECT_TRUE(batch->getDescendants().empty());
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
  EXPECT_EQ(third->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchNodeTest, SortingSwapsQuadsIntoDrawingOrder) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* parent = cell(1);
  batch->addChild(parent);
  Sprite* above = cell(2);
  Sprite* below = cell(0);
  parent->addChild(above, 1);
  parent->addChild(below, -1);
  Sprite* last = cell(3);
  batch->addChild(last, 5);
  Sprite* first = cell(4);
  batch->addChild(first, -5);
  // Children added with z values are put into drawing order only when the frame runs.
  frame(batch);
  // A parent sits between its children below and above z 0.
  const std::vector<Sprite*> expected = {first, below, parent, above, last};
  EXPECT_EQ(batch->getDescendants(), expected);
  expectConsistent(batch);

  // Moving a sprite in z only takes effect at the next sort.
  batch->reorderChild(last, -10);
  frame(batch);
  const std::vector<Sprite*> reordered = {last, first, below, parent, above};
  EXPECT_EQ(batch->getDescendants(), reordered);
  expectConsistent(batch);
}

TEST_F(SpriteBatchNodeTest, ReorderingToTheSameZDoesNotMarkTheBatch) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* low = cell(0);
  Sprite* high = cell(1);
  batch->addChild(low, 3);
  batch->addChild(high, 5);
  frame(batch);
  // A z stored behind the batch's back shows whether a sort happens.
  low->_setLocalZOrder(10);
  // Reordering to the z the sprite already has must not mark the batch, so low stays at index 0.
  batch->reorderChild(high, 5);
  frame(batch);
  EXPECT_EQ(low->getAtlasIndex(), 0) << "no sort ran";
  // A real change marks the batch, and the sort then places low (10) after high (6).
  batch->reorderChild(high, 6);
  frame(batch);
  EXPECT_EQ(low->getAtlasIndex(), 1);
  expectConsistent(batch);
}

TEST_F(SpriteBatchNodeTest, EqualZSpritesKeepTheirOrderThroughLaterSorts) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  std::vector<Sprite*> order;
  // Forty sprites with equal z overflow the default 29 slots, so the atlas also grows during the
  // adds.
  for (int i = 0; i < 40; ++i) {
    order.push_back(cell(i % 8));
    batch->addChild(order.back());
  }
  frame(batch);
  EXPECT_EQ(batch->getDescendants(), order);
  for (int round = 0; round < 3; ++round) {
    // Each round appends one more z-0 sprite; the sort must keep arrival order among equal z.
    order.push_back(cell(round));
    batch->addChild(order.back());
    frame(batch);
    EXPECT_EQ(batch->getDescendants(), order) << "round " << round;
  }
  expectConsistent(batch);
}

TEST_F(SpriteBatchNodeTest, DirtySpritesWriteTransformedQuads) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* parent = cell(0);
  Sprite* child = cell(1);
  parent->addChild(child);
  batch->addChild(parent);
  parent->setPosition(100, 50);  // anchor in the middle: origin at (96, 46)
  child->setPosition(0, 0);      // child origin at its parent's origin - (4, 4)
  frame(batch);
  const kite::V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
  EXPECT_EQ(quads[0].bl.vertices, Vec3(96, 46, 0));
  EXPECT_EQ(quads[0].tr.vertices, Vec3(104, 54, 0));
  // The child's anchor is its centre, placed at its parent's origin (96, 46), so its corner is 4
  // px further down-left, at (92, 42).
  EXPECT_EQ(quads[1].bl.vertices, Vec3(92, 42, 0));
  EXPECT_FALSE(parent->isDirty());
  EXPECT_FALSE(parent->isRecursiveDirty());

  // Moves mark once per frame; the parent's move reaches its child.
  parent->setPosition(110, 50);
  EXPECT_TRUE(parent->isRecursiveDirty());
  EXPECT_TRUE(child->isDirty());
  // The parent's corner, 4 px left of and below its anchor at (110, 50), turns to 4 px left of and
  // above it, giving (106, 54). The child's corner, 8 px each way from that anchor, likewise lands
  // at (102, 58).
  parent->setRotation(90);
  frame(batch);
  EXPECT_NEAR(quads[0].bl.vertices.x, 106, 1e-4);
  EXPECT_NEAR(quads[0].bl.vertices.y, 54, 1e-4);
  EXPECT_NEAR(quads[1].bl.vertices.x, 102, 1e-4) << "the child follows its parent's rotation";
  EXPECT_NEAR(quads[1].bl.vertices.y, 58, 1e-4);

  // Colours go straight to the atlas.
  child->setOpacity(0);
  EXPECT_EQ(quads[1].tl.colors, kite::Color4B(0, 0, 0, 0));
}

// Batched sprites are drawn from their quads, never visited: an opacity a
// sprite cascades to its children still reaches their quads by the frame.
TEST_F(SpriteBatchNodeTest, CascadedOpacityReachesNestedQuadsByTheFrame) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* parent = cell(0);
  Sprite* child = cell(1);
  parent->setCascadeOpacityEnabled(true);
  parent->addChild(child);
  batch->addChild(parent);
  // The first frame settles the quads; the opacity set after it must reach the child's slot 1 by
  // the next frame.
  frame(batch);
  parent->setOpacity(128);
  frame(batch);
  EXPECT_EQ(batch->getTextureAtlas()->getQuads()[1].tl.colors.a, 128);
}

TEST_F(SpriteBatchNodeTest, SpritesUnderAnInvisibleSpriteCollapseUntilShownAgain) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* parent = cell(0);
  Sprite* child = cell(1);
  parent->addChild(child);
  batch->addChild(parent);
  parent->setPosition(20, 20);
  frame(batch);
  const kite::V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
  const Vec3 shown = quads[1].tr.vertices;

  // Hiding the parent collapses its quad and its child's to zero size at the next frame.
  parent->setVisible(false);
  frame(batch);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(quads[i].bl.vertices, Vec3(0, 0, 0));
    EXPECT_EQ(quads[i].tr.vertices, Vec3(0, 0, 0));
  }
  EXPECT_TRUE(child->shouldBeHidden());

  parent->setVisible(true);
  frame(batch);
  // Showing the parent again restores the child's earlier corner.
  EXPECT_EQ(quads[1].tr.vertices, shown);
  EXPECT_FALSE(child->shouldBeHidden());
}

TEST_F(SpriteBatchNodeTest, QuadsOfSpritesThatAreNotChildren) {
  // Starting from capacity 2, the five inserts force the atlas to grow.
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet, 2);
  Sprite* stamp = cell(0);
  stamp->setAnchorPoint(Vec2(0, 0));
  for (int i = 0; i < 5; ++i) {
    // One sprite serves as a stamp: each insert copies its current quad into slot i. With the
    // anchor at (0, 0), the bottom-left corner equals the position, e.g. (20, 0) for i = 2.
    stamp->setTextureRect(Rect(static_cast<float>(i * 8), 0, 8, 8));
    stamp->setPosition(static_cast<float>(i * 10), 0);
    batch->insertQuadFromSprite(stamp, i);
  }
  EXPECT_EQ(batch->getChildrenCount(), 0);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 5);
  EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 5);
  const kite::V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(quads[i].bl.vertices, Vec3(i * 10.0f, 0, 0)) << i;
    EXPECT_FLOAT_EQ(cellOf(quads[i]), static_cast<float>(i));
  }

  // Without quads the batch queues nothing.
  SpriteBatchNode* empty = SpriteBatchNode::createWithTexture(sheet);
  kite::Renderer renderer;
  kite::Mat4 moved;
  moved.translate(3, 0, 0);
  // An empty batch queues no command, so its command never takes the sheet's texture.
  empty->draw(&renderer, moved, 0);
  EXPECT_NE(empty->getBatchCommand().getTextureID(), sheet->getName());
  batch->draw(&renderer, moved, 0);
  EXPECT_EQ(batch->getBatchCommand().getTextureID(), sheet->getName());
  renderer.clean();
}

TEST_F(SpriteBatchNodeTest, SpritesOutlivingTheirBatchDrawThemselves) {
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  Sprite* kept = cell(1);
  kept->retain();
  batch->addChild(kept);
  // The pool held the only reference to the batch, so clearing it frees the batch, while the
  // retained sprite survives and is detached.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();  // the batch goes
  EXPECT_EQ(kept->getBatchNode(), nullptr);
  EXPECT_EQ(kept->getTextureAtlas(), nullptr);
  kept->setOpacity(10);  // must not reach the freed atlas
  kept->release();
}

}  // namespace sprite_batch_node_test
