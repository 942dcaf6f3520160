// The billboard chain: rings of elements and the camera-facing ribbon
// geometry written from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PSRenderTestSupport.h"
#include "math/Mat4.h"
#include "particle3d/script/PSBillboardChain.h"

namespace kite {
namespace {

using Element = PSBillboardChain::ChainElement;

Element elementAt(float x, float width = 2.0f, float texCoord = 0.0f) {
  return Element(Vec3(x, 0, 0), width, texCoord, Vec4(0.5f, 0.25f, 1, 1), Quaternion());
}

struct BillboardChainTest : ps_render_test_support::GLRenderFixture {
  // The two vertices of element `i` (from the newest) of chain `c`.
  const ParticleVertex& vertexOf(size_t c, size_t i, int side) const {
    const PSBillboardChain::ChainRing& ring = chain->getRing(c);
    const size_t slot = ring.start + (ring.head + i) % chain->getMaxElements();
    return chain->getVertices().at(2 * slot + size_t(side));
  }

  std::unique_ptr<PSBillboardChain> chain;
};

TEST_F(BillboardChainTest, RingsDropTheOldestAndPopFromTheTail) {
  chain = std::make_unique<PSBillboardChain>("c", "", 3, 2);
  for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) chain->pushElement(0, elementAt(x));
  EXPECT_EQ(chain->getElementCount(0), 3u);
  EXPECT_EQ(chain->getElement(0, 0).position.x, 4.0f);
  EXPECT_EQ(chain->getElement(0, 1).position.x, 3.0f);
  EXPECT_EQ(chain->getElement(0, 2).position.x, 2.0f);  // 1 was dropped by 4
  EXPECT_EQ(chain->getElementCount(1), 0u);

  chain->popElement(0);  // drops the oldest (2)
  EXPECT_EQ(chain->getElementCount(0), 2u);
  EXPECT_EQ(chain->getElement(0, 1).position.x, 3.0f);
  chain->setElement(0, 1, elementAt(9.0f));
  EXPECT_EQ(chain->getElement(0, 1).position.x, 9.0f);

  chain->pushElement(1, elementAt(5.0f));
  chain->popElement(1);  // one element: the chain empties
  EXPECT_EQ(chain->getElementCount(1), 0u);
  chain->popElement(1);  // empty: nothing
  EXPECT_EQ(chain->getElementCount(1), 0u);
  EXPECT_EQ(chain->getRing(1).head, PSBillboardChain::EMPTY);
}

TEST_F(BillboardChainTest, RibbonSidesFaceTheEyeWithCrossTextureCoordinates) {
  chain = std::make_unique<PSBillboardChain>("c", "", 4, 1);
  chain->pushElement(0, elementAt(0, 2, 0.0f));
  chain->pushElement(0, elementAt(10, 4, 0.5f));
  chain->pushElement(0, elementAt(20, 6, 1.0f));
  chain->setTexCoordDirection(1);
  Mat4 camera;
  Mat4::createTranslation(Vec3(0, 0, 100), &camera);
  chain->refreshVertices(camera);
  // Along x seen from z: the sides lie along y, half the width each way
  // (the chain runs from the newest element, towards -x).
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Element& element = chain->getElement(0, i);
    const Vec3 half(0, element.width * 0.5f, 0);
    EXPECT_EQ(vertexOf(0, i, 0).position, element.position - half);
    EXPECT_EQ(vertexOf(0, i, 1).position, element.position + half);
    EXPECT_EQ(vertexOf(0, i, 0).colour, element.colour);
  }
  // Direction 1, range (0, 1): the element's coordinate goes into v.
  EXPECT_EQ(vertexOf(0, 1, 0).texCoord, Vec2(0, 0.5f));
  EXPECT_EQ(vertexOf(0, 1, 1).texCoord, Vec2(1, 0.5f));
  chain->setTexCoordDirection(0);
  chain->setCrossTexCoordRange(0.25f, 0.75f);
  chain->refreshVertices(camera);
  EXPECT_EQ(vertexOf(0, 1, 0).texCoord, Vec2(0.5f, 0.25f));
  EXPECT_EQ(vertexOf(0, 1, 1).texCoord, Vec2(0.5f, 0.75f));

  // Without texture coordinates and colours the defaults stay.
  chain->setUseTextureCoords(false);
  chain->setUseVertexColours(false);
  chain->refreshVertices(camera);
  EXPECT_EQ(vertexOf(0, 1, 0).texCoord, Vec2(0, 0));
  EXPECT_EQ(vertexOf(0, 1, 0).colour, Vec4(1, 1, 1, 1));
}

TEST_F(BillboardChainTest, IndicesCoverOnlyTheSegmentsInUse) {
  chain = std::make_unique<PSBillboardChain>("c", "", 4, 2);
  for (float x : {0.0f, 10.0f, 20.0f}) chain->pushElement(1, elementAt(x));
  chain->refreshIndices();
  // Chain 1 starts at slot 4; its head is ring index 1 (slot 5).
  ASSERT_EQ(chain->getIndexCountInUse(), 12u);
  const std::vector<uint16_t> written(chain->getIndices().begin(), chain->getIndices().begin() + 12);
  EXPECT_EQ(written, (std::vector<uint16_t>{10, 11, 12, 11, 13, 12, 12, 13, 14, 13, 15, 14}));
  EXPECT_EQ(chain->getIndices().size(), 2u * 4 * 6);

  // An emptied chain writes no triangles and its vertices go back to zero.
  chain->refreshVertices(Mat4::IDENTITY);
  EXPECT_NE(chain->getVertices()[10].position, Vec3(0, 0, 0));
  chain->clearChain(1);
  chain->refreshIndices();
  chain->refreshVertices(Mat4::IDENTITY);
  EXPECT_EQ(chain->getIndexCountInUse(), 0u);
  EXPECT_EQ(chain->getVertices()[10].position, Vec3(0, 0, 0));
  EXPECT_EQ(chain->getVertices()[10].colour, Vec4(1, 1, 1, 1));
}

TEST_F(BillboardChainTest, GeometryIsRebuiltOnlyWhenMarkedDirty) {
  chain = std::make_unique<PSBillboardChain>("c", "", 4, 1);
  chain->pushElement(0, elementAt(0));
  chain->pushElement(0, elementAt(10));
  chain->refreshVertices(Mat4::IDENTITY);
  const Vec3 before = vertexOf(0, 0, 0).position;
  chain->getElement(0, 0).position = Vec3(50, 0, 0);  // not marked
  chain->refreshVertices(Mat4::IDENTITY);
  EXPECT_EQ(vertexOf(0, 0, 0).position, before);
  chain->setElement(0, 0, chain->getElement(0, 0));
  chain->refreshVertices(Mat4::IDENTITY);
  EXPECT_NE(vertexOf(0, 0, 0).position, before);

  // A new size empties the chains and resizes the lists.
  chain->setMaxElements(6);
  chain->refreshVertices(Mat4::IDENTITY);
  EXPECT_EQ(chain->getElementCount(0), 0u);
  EXPECT_EQ(chain->getVertices().size(), 12u);
}

TEST_F(BillboardChainTest, ChainCountIsCutToSixteenBitIndices) {
  struct Case {
    size_t maxElements, chains, fitted;
  };
  const Case cases[] = {{10, 5000, 1092}, {20, 10, 10}, {10923, 1, 0}, {0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxElements);
    chain = std::make_unique<PSBillboardChain>("c", "", c.maxElements, c.chains);
    EXPECT_EQ(chain->getChainCount(), c.fitted);
    chain->refreshIndices();
    EXPECT_LE(chain->getIndices().size(), 65536u);
  }
}

}  // namespace
}  // namespace kite
