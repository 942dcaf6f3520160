// The rack of a bone drawn by the director into a 64 × 64 window (one point
// per pixel): a free bone draws its diamond in one fan of four points; a
// bone under a skeleton leaves its rack to the skeleton.
#include <gtest/gtest.h>

#include "MarkerPictureTestSupport.h"
#include "editor-support/timeline/BoneNode.h"
#include "editor-support/timeline/SkeletonNode.h"

namespace bone_node_picture_test {

using editor::timeline::BoneNode;
using editor::timeline::SkeletonNode;
using kite::Color4B;

class BoneNodePictureTest : public kite_test::MarkerPictureTest {
 protected:
  // A red rack 40 long and 20 wide from (10, 32): its points are (14, 22),
  // (10, 32), (14, 42) and the tip (50, 32).
  BoneNode* redBone() {
    BoneNode* bone = BoneNode::create();
    bone->setPosition(kite::Vec2(10, 32));
    bone->setDebugDrawLength(40);
    bone->setDebugDrawWidth(20);
    bone->setDebugDrawColor(kite::Color4F(1, 0, 0, 1));
    bone->setDebugDrawEnabled(true);
    return bone;
  }
};

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

TEST_F(BoneNodePictureTest, AFreeBoneDrawsItsDiamondInOneFan) {
  scene->addChild(redBone());
  renderCounted();
  expectColours({{"near the root", 12, 32, kRed},
                {"at the wide base", 14, 40, kRed},
                {"towards the tip", 40, 32, kRed},
                {"behind the root", 8, 32, kBlack},
                {"beside the root", 12, 40, kBlack},
                {"above the base", 20, 45, kBlack},
                {"past the tip", 52, 32, kBlack}},
               "BoneNodePictureTest-free");
  EXPECT_EQ(fans, 1);
  EXPECT_EQ(draws, 1u);
  EXPECT_EQ(vertices, 4u);
}

TEST_F(BoneNodePictureTest, ABoneUnderASkeletonDrawsNothingItself) {
  SkeletonNode* skeleton = SkeletonNode::create();
  skeleton->addChild(redBone());
  scene->addChild(skeleton);
  renderCounted();
  expectColours({{"where the rack would be", 20, 32, kBlack}}, "BoneNodePictureTest-skeleton");
  EXPECT_EQ(fans, 0);
  EXPECT_EQ(draws, 0u);
}

}  // namespace bone_node_picture_test
