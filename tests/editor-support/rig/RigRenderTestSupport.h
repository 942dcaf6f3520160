#pragma once
// Drawing rig skeletons in tests: the pose fixture's paths and a director
// that draws one scene into a 64 × 64 offscreen view, one point per pixel.
#include <gtest/gtest.h>

#include <string>

#include "base/Types.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"

namespace rig_render_test_support {

// The pose fixture: bones root, torso (0, 10), arm (12, 10), head (0, 22);
// slots in draw order body (red 16 × 8 on torso), arm (green 8 × 8 centred 4
// along the arm), glow (blue 8 × 8, additive, centred at (4, 10)) and hat
// (yellow 8 × 8 on head). Animation "move" (1 s) takes root to (8, 0) and
// turns arm by 90 degrees.
inline std::string posePath(const std::string& file) { return std::string(KITE_TEST_DATA_DIR) + "/rig/pose/" + file; }
inline std::string poseSkeleton() { return posePath("skeleton.json"); }
inline std::string poseAtlas() { return posePath("skeleton.atlas"); }

// The page colours (see tools/make_rig_atlas_page.py).
const kite::Color4B kRed(220, 60, 60, 255);
const kite::Color4B kGreen(60, 200, 60, 255);
const kite::Color4B kYellow(230, 200, 40, 255);
// Blue (60, 60, 220) added onto red.
const kite::Color4B kRedPlusBlue(255, 120, 255, 255);

class PictureTest : public kite_test::PictureTest {
 protected:
  static constexpr int kSize = 64;

  PictureTest() : kite_test::PictureTest(kSize, kSize) {}

  kite::Color4B background() const { return pixel(1, 1); }
};

}  // namespace rig_render_test_support
