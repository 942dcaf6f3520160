// Coloured layers drawn by the director into a 64 × 64 window (one point per
// pixel): a translucent layer over a white one, resizing, and gradients.
#include <gtest/gtest.h>

#include "2d/Layer.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/PictureTestSupport.h"

namespace layer_picture_test {

using kite::Color3B;
using kite::Color4B;
using kite::LayerColor;
using kite::LayerGradient;

// Layers take the window size, 64 × 64.
class LayerPictureTest : public kite_test::ScenePictureTest {
 protected:
  // One point per pixel, so the pixel coordinates below are also layer coordinates.
  LayerPictureTest() : ScenePictureTest(64, 64) {}
};

TEST_F(LayerPictureTest, TranslucentBlackOverWhiteAndResized) {
  // An opaque white layer first, then black at alpha 125 drawn over it.
  scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
  LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 125));
  scene->addChild(dim);
  renderFrame();
  // 255 × (1 − 125/255) with source-alpha blending.
  const Color4B dimmed(130, 130, 130, 255);
  expectColours({{"bottom left", 0, 0, dimmed}, {"centre", 32, 32, dimmed}, {"top right", 63, 63, dimmed}},
                "LayerPictureTest-dim", 1);

  // Resizing keeps the bottom-left origin: (31, 15) is the last pixel inside, and (10, 16) and
  // (32, 10) lie just above it and just right of it.
  dim->setContentSize(kite::Size(32, 16));
  renderFrame();
  expectColours({{"inside the new rectangle", 31, 15, dimmed},
                 {"above it", 10, 16, Color4B(255, 255, 255, 255)},
                 {"right of it", 32, 10, Color4B(255, 255, 255, 255)}},
                "LayerPictureTest-dim-resized", 1);
}

TEST_F(LayerPictureTest, GradientRunsFromTheStartColourAtTheTopAndAZeroVectorIsFlat) {
  LayerGradient* gradient = LayerGradient::create();
  gradient->setStartColor(Color3B(255, 0, 0));
  gradient->setEndColor(Color3B(0, 0, 255));  // along (0, -1) by default
  scene->addChild(gradient);
  renderFrame();
  expectColours({{"top row", 32, 63, Color4B(255, 0, 0, 255)},
                 {"bottom row", 32, 0, Color4B(0, 0, 255, 255)},
                 {"half way", 32, 32, Color4B(127, 0, 127, 255)}},
                "LayerPictureTest-gradient", 4);

  // Pointing the vector up swaps which colour lands at the top and which at the bottom.
  gradient->setVector(kite::Vec2(0, 1));
  renderFrame();
  expectColours({{"reversed: top row", 32, 63, Color4B(0, 0, 255, 255)},
                 {"reversed: bottom row", 32, 0, Color4B(255, 0, 0, 255)}},
                "LayerPictureTest-gradient-reversed", 4);

  // A zero vector gives the start colour on every row.
  gradient->setVector(kite::Vec2::ZERO);
  renderFrame();
  expectColours({{"flat: top row", 32, 63, Color4B(255, 0, 0, 255)},
                 {"flat: bottom row", 32, 0, Color4B(255, 0, 0, 255)}},
                "LayerPictureTest-gradient-flat", 0);
}

}  // namespace layer_picture_test
