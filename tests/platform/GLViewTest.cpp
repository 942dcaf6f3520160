// Design resolution, visible area and the touch slot table of the GL view
// base. No GL context is needed here: views are sized before a director
// exists.
#include "platform/GLView.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EventListenerTouch.h"
#include "platform/GLViewTestSupport.h"

namespace glview_test {

using kite::GLView;
using kite::ResolutionPolicy;
using glview_test_support::TestView;
using glview_test_support::TouchRecorder;

// The values a policy is expected to give: x and y scales, the effective design size, and the
// pixel viewport.
struct PolicyCase {
  const char* name;
  ResolutionPolicy policy;
  float scaleX, scaleY;
  float designW, designH;
  float viewX, viewY, viewW, viewH;
};

// Frame 2048 x 1536 pixels, design 1024 x 640 points.
TEST(GLViewDesignResolution, EachPolicyGivesItsScalesAndViewport) {
  // Frame over design is 2048 / 1024 = 2 across and 1536 / 640 = 2.4 down. NO_BORDER takes 2.4:
  // 1024 x 2.4 = 2457.6, and x = (2048 - 2457.6) / 2 = -204.8. FIXED_HEIGHT gives 2048 / 2.4 =
  // 853.3 points, expected as 854, so 854 x 2.4 = 2049.6 and x = -0.8. FIXED_WIDTH gives 1536 / 2
  // = 768 points of height. EXACT_FIT and UNKNOWN keep one scale per axis over the whole frame.
  const PolicyCase cases[] = {
      {"SHOW_ALL", ResolutionPolicy::SHOW_ALL, 2, 2, 1024, 640, 0, 128, 2048, 1280},
      {"NO_BORDER", ResolutionPolicy::NO_BORDER, 2.4f, 2.4f, 1024, 640, -204.8f, 0, 2457.6f, 1536},
      {"FIXED_HEIGHT", ResolutionPolicy::FIXED_HEIGHT, 2.4f, 2.4f, 854, 640, -0.8f, 0, 2049.6f, 1536},
      {"FIXED_WIDTH", ResolutionPolicy::FIXED_WIDTH, 2, 2, 1024, 768, 0, 0, 2048, 1536},
      {"EXACT_FIT", ResolutionPolicy::EXACT_FIT, 2, 2.4f, 1024, 640, 0, 0, 2048, 1536},
      {"UNKNOWN", ResolutionPolicy::UNKNOWN, 2, 2.4f, 1024, 640, 0, 0, 2048, 1536},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestView view;
    view.setFrameSize(2048, 1536);
    view.setDesignResolutionSize(1024, 640, c.policy);
    EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.designW);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.designH);
    const kite::Rect& vp = view.getViewPortRect();
    // Products such as 2457.6 are not exact in float, hence a tolerance rather than FLOAT_EQ.
    EXPECT_NEAR(vp.origin.x, c.viewX, 1e-3);
    EXPECT_NEAR(vp.origin.y, c.viewY, 1e-3);
    EXPECT_NEAR(vp.size.width, c.viewW, 1e-3);
    EXPECT_NEAR(vp.size.height, c.viewH, 1e-3);
  }
}

TEST(GLViewDesignResolution, VisibleAreaIsCutOnlyByNoBorder) {
  TestView view;
  view.setFrameSize(2048, 1536);
  view.setDesignResolutionSize(1024, 640, ResolutionPolicy::NO_BORDER);
  // At scale 2.4 the frame shows 2048 / 2.4 = 853.333 points of the 1024. The origin is (1024 -
  // 853.333) / 2 = 85.333, and 1536 / 2.4 = 640 leaves the height whole.
  EXPECT_NEAR(view.getVisibleSize().width, 853.333f, 1e-3);
  EXPECT_FLOAT_EQ(view.getVisibleSize().height, 640);
  EXPECT_NEAR(view.getVisibleOrigin().x, 85.333f, 1e-3);
  EXPECT_FLOAT_EQ(view.getVisibleOrigin().y, 0);

  // Setting the resolution again on the same view recomputes the visible area from the new policy.
  view.setDesignResolutionSize(1024, 640, ResolutionPolicy::SHOW_ALL);
  EXPECT_FLOAT_EQ(view.getVisibleSize().width, 1024);
  EXPECT_FLOAT_EQ(view.getVisibleSize().height, 640);
  EXPECT_FLOAT_EQ(view.getVisibleOrigin().x, 0);
  EXPECT_FLOAT_EQ(view.getVisibleOrigin().y, 0);
}

TEST(GLViewDesignResolution, ZeroDesignSizeIsRefusedAndOrderOfSizesDoesNotMatter) {
  TestView view;
  view.setFrameSize(2048, 1536);
  view.setDesignResolutionSize(1024, 640, ResolutionPolicy::SHOW_ALL);
  // A zero width is refused outright: the policy, the size and the scale all stay as the previous
  // call left them.
  view.setDesignResolutionSize(0, 640, ResolutionPolicy::EXACT_FIT);
  EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
  EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 1024);
  EXPECT_FLOAT_EQ(view.getScaleX(), 2);

  // Without a frame the policy is stored but there is nothing to scale yet.
  TestView early;
  // With no frame set, the scale stays at 1 and the viewport has zero width.
  early.setDesignResolutionSize(1024, 640, ResolutionPolicy::SHOW_ALL);
  EXPECT_FLOAT_EQ(early.getScaleX(), 1);
  EXPECT_FLOAT_EQ(early.getViewPortRect().size.width, 0);
}

// Every touch test leaves all its fingers up: the slot table is process-wide.
TEST(GLViewTouches, PositionsBecomeDesignUnitsFromTheTopLeft) {
  TestView view;
  view.setFrameSize(2048, 1536);
  view.setDesignResolutionSize(1024, 640, ResolutionPolicy::SHOW_ALL);
  TouchRecorder recorder;

  // The id is the platform's finger id and may be any value; the slot is assigned by the table.
  intptr_t ids[] = {77};
  float xs[] = {1024};
  float ys[] = {768};
  // Frame (1024, 768) lies in the viewport that starts 128 rows down. x is 1024 / 2 = 512 and y is
  // (768 - 128) / 2 = 320. The end at (0, 128) maps to the design's top-left corner.
  view.handleTouchesBegin(1, ids, xs, ys);
  xs[0] = 0;
  ys[0] = 128;
  view.handleTouchesEnd(1, ids, xs, ys);

  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0].phase, GLView::TouchPhase::BEGAN);
  ASSERT_EQ(recorder.calls[0].touches.size(), 1u);
  EXPECT_EQ(recorder.calls[0].touches[0].slot, 0);
  EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].x, 512);
  EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].y, 320);
  // The final position is converted once more on ENDED.
  EXPECT_EQ(recorder.calls[1].phase, GLView::TouchPhase::ENDED);
  EXPECT_FLOAT_EQ(recorder.calls[1].touches[0].x, 0);
  EXPECT_FLOAT_EQ(recorder.calls[1].touches[0].y, 0);
}

TEST(GLViewTouches, SixteenthFingerIsDroppedAndFreedSlotsAreReusedLowestFirst) {
  TestView view;
  // At scale 1 positions pass through unchanged, so only slots and counts matter here.
  view.setFrameSize(100, 100);
  view.setDesignResolutionSize(100, 100, ResolutionPolicy::EXACT_FIT);
  TouchRecorder recorder;

  std::vector<intptr_t> ids;
  std::vector<float> xs, ys;
  for (int i = 0; i < 16; ++i) {
    ids.push_back(1000 + i);
    xs.push_back(static_cast<float>(i));
    ys.push_back(0);
  }
  // The table has 15 slots. Ids 1000..1014 take slots 0..14 in the order given, and 1015 gets
  // none.
  view.handleTouchesBegin(16, ids.data(), xs.data(), ys.data());
  ASSERT_EQ(recorder.calls.size(), 1u);
  ASSERT_EQ(recorder.calls[0].touches.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(recorder.calls[0].touches[i].slot, i);

  // The dropped finger's later phases are skipped entirely.
  intptr_t dropped[] = {1015};
  view.handleTouchesMove(1, dropped, xs.data(), ys.data());
  view.handleTouchesEnd(1, dropped, xs.data(), ys.data());
  EXPECT_EQ(recorder.calls.size(), 1u);

  intptr_t third[] = {1003};
  // Ending 1003 frees slot 3. The next new finger takes that slot, the lowest free one, not 15.
  view.handleTouchesEnd(1, third, xs.data(), ys.data());
  intptr_t fresh[] = {2000};
  view.handleTouchesBegin(1, fresh, xs.data(), ys.data());
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[2].touches[0].slot, 3);

  view.handleTouchesCancel(1, fresh, xs.data(), ys.data());
  // Of the 16 ids listed, 1003 has ended, 1015 never had a slot and 2000 was cancelled just
  // before, which leaves 14. The table is then empty, as the shared table requires.
  view.handleTouchesCancel(16, ids.data(), xs.data(), ys.data());
  ASSERT_EQ(recorder.calls.size(), 5u);
  EXPECT_EQ(recorder.calls[4].phase, GLView::TouchPhase::CANCELLED);
  EXPECT_EQ(recorder.calls[4].touches.size(), 14u);
}

TEST(GLViewTouches, RepeatedBeganAndUnknownIdsAreIgnored) {
  TestView view;
  view.setFrameSize(100, 100);
  view.setDesignResolutionSize(100, 100, ResolutionPolicy::EXACT_FIT);
  TouchRecorder recorder;

  intptr_t one[] = {5};
  // Two positions, because the move and end calls below pass two ids.
  float xs[] = {10, 20};
  float ys[] = {10, 20};
  view.handleTouchesBegin(1, one, xs, ys);
  // Began for an id that already holds a slot produces no second call.
  view.handleTouchesBegin(1, one, xs, ys);
  EXPECT_EQ(recorder.calls.size(), 1u);

  intptr_t knownAndUnknown[] = {5, 6};
  // Id 6 never began, so only id 5 appears, still in slot 0.
  view.handleTouchesMove(2, knownAndUnknown, xs, ys);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[1].phase, GLView::TouchPhase::MOVED);
  ASSERT_EQ(recorder.calls[1].touches.size(), 1u);
  EXPECT_EQ(recorder.calls[1].touches[0].slot, 0);

  view.handleTouchesEnd(2, knownAndUnknown, xs, ys);
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[2].touches.size(), 1u);
  // Ended: a second END finds nothing.
  view.handleTouchesEnd(1, one, xs, ys);
  EXPECT_EQ(recorder.calls.size(), 3u);
}

TEST(GLViewTouches, OneTouchFollowsAFingerAndDiesAfterItsEndUnlessRetained) {
  TestView view;
  view.setFrameSize(100, 100);
  view.setDesignResolutionSize(100, 100, ResolutionPolicy::EXACT_FIT);
  TouchRecorder recorder;

  kite::Touch* held = nullptr;
  unsigned int referencesWhileEnding = 0;
  auto* listener = kite::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](kite::Touch* touch, kite::Event*) {
    held = touch;
    // The retain keeps the touch alive after the table drops its own reference at the end.
    held->retain();
    // Returning true claims the touch, so the move and end for this finger come to these
    // callbacks.
    return true;
  };
  listener->onTouchMoved = [&](kite::Touch* touch, kite::Event*) { EXPECT_EQ(touch, held); };
  listener->onTouchEnded = [&](kite::Touch* touch, kite::Event*) {
    EXPECT_EQ(touch, held);
    referencesWhileEnding = touch->getReferenceCount();
  };
  kite::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);

  intptr_t ids[] = {9};
  float xs[] = {10};
  float ys[] = {20};
  view.handleTouchesBegin(1, ids, xs, ys);
  xs[0] = 30;
  ys[0] = 40;
  view.handleTouchesMove(1, ids, xs, ys);
  ASSERT_NE(held, nullptr);
  // After one move, the start and previous locations both still hold the began position, and the
  // current location holds the move.
  EXPECT_EQ(held->getStartLocationInView(), kite::Vec2(10, 20));
  EXPECT_EQ(held->getPreviousLocationInView(), kite::Vec2(10, 20));
  EXPECT_EQ(held->getLocationInView(), kite::Vec2(30, 40));

  view.handleTouchesEnd(1, ids, xs, ys);
  EXPECT_EQ(referencesWhileEnding, 2u) << "the slot table's and ours";
  EXPECT_EQ(held->getReferenceCount(), 1u) << "the table let it go after the dispatch";
  // This balances the retain in onTouchBegan and drops the last reference.
  held->release();
}

}  // namespace glview_test
