/*
 * Checks that a render queue files each command into exactly one sub-queue by global order, 3D
 * flag and transparency. Negative and positive orders go to their own lists whatever the other two
 * values are. Order zero splits into the 2D list, transparent 3D and opaque 3D. Each case uses a
 * fresh queue and checks that clear empties it.
 */
#include "renderer/RenderQueue.h"

#include <gtest/gtest.h>

#include "math/Mat4.h"
#include "renderer/CustomCommand.h"

namespace render_queue_test {

using kite::RenderQueue;

TEST(RenderQueueTest, FilesCommandsByOrderThenThreeDAndTransparency) {
  struct Case {
    float order;
    bool is3D;
    bool transparent;
    RenderQueue::QueueGroup expected;
  };
  const Case cases[] = {
      {-1, false, true, RenderQueue::GLOBALZ_NEG},   {1, false, true, RenderQueue::GLOBALZ_POS},
      {0, false, true, RenderQueue::GLOBALZ_ZERO},   {0, true, true, RenderQueue::TRANSPARENT_3D},
      {0, true, false, RenderQueue::OPAQUE_3D},      {2, true, false, RenderQueue::GLOBALZ_POS},
      {-3, true, true, RenderQueue::GLOBALZ_NEG},
  };
  for (const Case& c : cases) {
    RenderQueue queue;
    kite::CustomCommand command;
    command.init(c.order, kite::Mat4::IDENTITY, c.is3D ? 8u : 0u);
    command.setTransparent(c.transparent);
    queue.push_back(&command);
    ASSERT_EQ(queue.getSubQueue(c.expected).size(), 1u) << c.order << " " << c.is3D << " " << c.transparent;
    EXPECT_EQ(queue.size(), 1);
    queue.clear();
    EXPECT_EQ(queue.size(), 0);
  }
}

}  // namespace render_queue_test
