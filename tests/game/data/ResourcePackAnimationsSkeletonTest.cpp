// The skeletons of the pack, loaded by the names the game uses: each starts
// its named animation and draws its page's signature colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/AnimationPackTestSupport.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "editor-support/rig/SkeletonData.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"

namespace resource_pack_animations_skeleton_test {

class ResourcePackAnimationsSkeletonTest : public kite_test::ScenePictureTest {
 protected:
  ResourcePackAnimationsSkeletonTest() : ScenePictureTest(96, 96) {}
  // The director goes last: asking for its texture cache after would make
  // a new one.
  void TearDown() override {
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
  }

  animation_pack_test_support::PackSearchPaths searchPaths;
};

TEST_F(ResourcePackAnimationsSkeletonTest, EachStartsItsAnimationAndDrawsItsPage) {
  struct Case {
    std::string folder;
    std::string animation;
    bool loops;
    // From the skeleton's origin up to its picture's middle.
    int middleAbove = 0;
  };
  std::vector<Case> cases;
  char folder[64], animation[64];
  for (int m = 1; m <= 4; ++m) {
    snprintf(folder, sizeof(folder), "fairy0%d_animate", m);
    snprintf(animation, sizeof(animation), "fairy0%d_stand", m);
    cases.push_back({folder, animation, true});
    snprintf(folder, sizeof(folder), "fairy0%danimatior_main", m);
    cases.push_back({folder, folder, true});
  }
  const std::vector<Case> screens = {
      {"select_btn", "animation", true},          {"Logo_bg_animation", "animation", true},
      {"Logo_animation", "Logo_animation", false}, {"Success_animation", "Success_animation", false},
      {"Fail_animation", "Fail_animation", false}, {"slime", "S1_Slime", true, 15 + 32},
  };
  cases.insert(cases.end(), screens.begin(), screens.end());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string base = "rig/" + c.folder + "/skeleton";
    const kite::Color4B fill = animation_pack_test_support::signatureColour(base + ".png");
    ASSERT_EQ(fill.a, 255);
    rig::SkeletonAnimation* node = rig::SkeletonAnimation::createWithFile(base + ".json", base + ".atlas", 1.0f);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getSkeleton(), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_NE(node->setAnimation(0, c.animation, c.loops), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Played once, it settles after a real length of time.
    const rig::Animation* played = rig::SkeletonData::findAnimation(node->getSkeleton()->data, c.animation.c_str());
    ASSERT_NE(played, nullptr);
    EXPECT_GT(played->duration, 0.0f);

    node->setPosition(48, 48 - c.middleAbove);
    scene->removeAllChildren();
    scene->addChild(node);
    renderFrame();
    expectProbes({{"the region's centre", 48, 48, fill}}, "skeleton_" + c.folder);
  }
}

}  // namespace resource_pack_animations_skeleton_test
