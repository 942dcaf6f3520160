#pragma once
// A 64 × 64 scene (one point per pixel) for the bone markers: draws a frame
// while counting the GL draws of fans and strips, the attribute pointers
// set, and the renderer's batches and vertices.
#include <gtest/gtest.h>

#include "base/Director.h"
#include "renderer/GLTestSupport.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Renderer.h"

namespace kite_test {

class MarkerPictureTest : public ScenePictureTest {
 protected:
  MarkerPictureTest() : ScenePictureTest(64, 64) {}

  void renderCounted() {
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    GLCallRecorder recorder;
    renderer->clearDrawStats();
    renderFrame();
    fans = recorder.count(GLCall::DrawArrays, GL_TRIANGLE_FAN);
    strips = recorder.count(GLCall::DrawArrays, GL_TRIANGLE_STRIP);
    pointers = recorder.count(GLCall::VertexAttribPointer);
    draws = renderer->getDrawnBatches();
    vertices = renderer->getDrawnVertices();
  }

  int fans = 0;
  int strips = 0;
  int pointers = 0;
  size_t draws = 0;
  size_t vertices = 0;
};

}  // namespace kite_test
