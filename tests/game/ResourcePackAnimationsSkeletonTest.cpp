// The skeletons of the pack, loaded by the names the game uses: each starts
// its named animation and draws its page's signature colour.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PackTestSupport.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "editor-support/rig/SkeletonData.h"
#include "platform/FileUtils.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"

namespace resource_pack_animations_skeleton_test {

class ResourcePackAnimationsSkeletonTest : public kite_test::ScenePictureTest {
 protected:
  // Each case is drawn alone on a 96 × 96 scene, so its node is placed at the centre, (48, 48).
  ResourcePackAnimationsSkeletonTest() : ScenePictureTest(96, 96) {}
  void SetUp() override {
    ScenePictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::FileUtils* files = kite::FileUtils::getInstance();
    // The earlier search paths are kept for TearDown; without restoring them, later tests would
    // search only the pack.
    _searchPaths = files->getSearchPaths();
    files->setSearchPaths({pack_test_support::packPath("")});
  }
  void TearDown() override {
    ScenePictureTest::TearDown();
    // Textures loaded from the pack are dropped so no later test finds them cached.
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

 private:
  std::vector<std::string> _searchPaths;
};

TEST_F(ResourcePackAnimationsSkeletonTest, EachStartsItsAnimationAndDrawsItsPage) {
  struct Case {
    std::string folder;
    std::string animation;
    bool loops;
  };
  std::vector<Case> cases;
  char folder[64], animation[64];
  // Each of the four fairies gives two looping cases: fairy0m_animate plays fairy0m_stand, and
  // fairy0manimatior_main plays an animation named after its folder; for m = 2 these are
  // "fairy02_animate" with "fairy02_stand", and "fairy02animatior_main" with itself.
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
      {"Fail_animation", "Fail_animation", false}, {"slime", "S1_Slime", true},
  };
  cases.insert(cases.end(), screens.begin(), screens.end());

  std::map<std::string, unsigned> colours;
  for (const auto& entry : pack_test_support::manifestOfKind("picture")) colours[entry.path] = entry.rgb;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string base = "rig/" + c.folder + "/skeleton";
    // The page picture must appear exactly once in the manifest, since its colour is what the
    // drawn node must show.
    ASSERT_EQ(colours.count(base + ".png"), 1u);
    const unsigned rgb = colours[base + ".png"];
    rig::SkeletonAnimation* node = rig::SkeletonAnimation::createWithFile(base + ".json", base + ".atlas", 1.0f);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getSkeleton(), nullptr);
    // Stdout is captured around setAnimation; an empty capture means starting the animation
    // printed nothing.
    testing::internal::CaptureStdout();
    EXPECT_NE(node->setAnimation(0, c.animation, c.loops), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Played once, it settles after a real length of time.
    const rig::Animation* played = rig::SkeletonData::findAnimation(node->getSkeleton()->data, c.animation.c_str());
    ASSERT_NE(played, nullptr);
    EXPECT_GT(played->duration, 0.0f);

    node->setPosition(48, 48);
    // The scene is emptied first so only this case's node is drawn.
    scene->removeAllChildren();
    scene->addChild(node);
    renderFrame();
    // rgb holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; 0x336699 gives (0x33,
    // 0x66, 0x99, 255).
    const kite::Color4B fill(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff, 255);
    // The pixel under the node's position must show its page's colour; the folder names the saved
    // picture.
    expectProbes({{"the region's centre", 48, 48, fill}}, "skeleton_" + c.folder);
  }
}

}  // namespace resource_pack_animations_skeleton_test
