// Which key frames a timeline enters, with which next frame and frame
// number, and at which percent it applies the current one: jumps and
// advances over key frames that only record what they are asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/StringUtils.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"

namespace timeline_test {

using editor::timeline::Frame;
using editor::timeline::Timeline;
using kite::StringUtils::format;

// Every call lands in one journal shared by the frames of a timeline, as
// "enter <at> next <next's index> frame <n>" and "apply <at> <percent>".
class RecordingFrame : public Frame {
 public:
  // The frame is autoreleased, so it lives only while something retains it, as the timeline does
  // once addFrame takes it.
  static RecordingFrame* create(int frameIndex, std::vector<std::string>* journal, bool enterWhenPassed = false) {
    auto* frame = new RecordingFrame();
    frame->setFrameIndex(frameIndex);
    frame->_journal = journal;
    // The flag marks an event frame that an advance enters even when it steps past it, with the
    // frame's own index as the frame number.
    frame->_enterWhenPassed = enterWhenPassed;
    frame->autorelease();
    return frame;
  }

  // Before the first key frame or on the last one, the timeline passes the frame itself as next,
  // so the entry reads like "enter 5 next 5".
  void onEnter(Frame* nextFrame, int currentFrameIndex) override {
    _journal->push_back(
        format("enter %d next %d frame %d", _frameIndex, nextFrame->getFrameIndex(), currentFrameIndex));
  }
  // %g prints six significant digits, so 2/3 is written as 0.666667 in the expected calls.
  void apply(float percent) override { _journal->push_back(format("apply %d %g", _frameIndex, percent)); }
  // A clone keeps the same journal pointer, so a cloned timeline's frames write into the test's
  // journal too.
  Frame* clone() override { return create(_frameIndex, _journal, _enterWhenPassed); }

 private:
  // Not owned: it points at a vector local to the test, which must outlive every call on the
  // frames.
  std::vector<std::string>* _journal = nullptr;
};

// A timeline of recording key frames at the given frame numbers; `events`
// lists the positions of the ones that enter when passed.
Timeline* timelineOf(const std::vector<int>& frameIndices, std::vector<std::string>* journal,
                     const std::vector<int>& events = {}) {
  Timeline* timeline = Timeline::create();
  for (size_t i = 0; i < frameIndices.size(); ++i) {
    // `events` holds positions in `frameIndices`, not frame numbers: with frames {0, 3, 6, 12} and
    // events {1}, the frame at 3 is the event.
    const bool passed = std::find(events.begin(), events.end(), static_cast<int>(i)) != events.end();
    timeline->addFrame(RecordingFrame::create(frameIndices[i], journal, passed));
  }
  return timeline;
}

enum class Move { JUMP, ADVANCE };

struct Step {
  Move move;
  int frame;
  std::vector<std::string> calls;
};

struct Case {
  const char* name;
  std::vector<int> frames;
  std::vector<int> events;
  std::vector<Step> steps;
};

// The journal is cleared before each step, so a step lists only its own calls, while the timeline
// keeps the current frame the previous step left.
void runCase(const Case& test) {
  std::vector<std::string> journal;
  Timeline* timeline = timelineOf(test.frames, &journal, test.events);
  for (const Step& step : test.steps) {
    journal.clear();
    if (step.move == Move::JUMP) {
      timeline->gotoFrame(step.frame);
    } else {
      timeline->stepToFrame(step.frame);
    }
    EXPECT_EQ(journal, step.calls) << test.name << (step.move == Move::JUMP ? ", jump to " : ", advance to ")
                                   << step.frame;
  }
}

// For frames {5, 10}, a jump to 2 enters 5 with percent 2/5 = 0.4, a jump to 3 stays in that span
// and only applies 0.6, and a jump to 7 enters again with (7 - 5) / (10 - 5) = 0.4.
TEST(TimelineTest, JumpsSearchEnterTheSpanOnceAndApplyItsFraction) {
  const Case cases[] = {
      {"inside the first span", {0, 10}, {}, {{Move::JUMP, 5, {"enter 0 next 10 frame 5", "apply 0 0.5"}}}},
      {"before the first key frame, then again, then from after it",
       {5, 10},
       {},
       {{Move::JUMP, 2, {"enter 5 next 5 frame 2", "apply 5 0.4"}},
        {Move::JUMP, 3, {"apply 5 0.6"}},
        {Move::JUMP, 7, {"enter 5 next 10 frame 7", "apply 5 0.4"}},
        {Move::JUMP, 2, {"enter 5 next 5 frame 2", "apply 5 0.4"}}}},
      {"at and beyond the last key frame",
       {0, 10},
       {},
       {{Move::JUMP, 10, {"enter 10 next 10 frame 10", "apply 10 0"}},
        {Move::JUMP, 99, {"apply 10 0"}},
        {Move::JUMP, 3, {"enter 0 next 10 frame 3", "apply 0 0.3"}}}},
      {"equal frame numbers settle on the last",
       {0, 5, 5, 10},
       {},
       {{Move::JUMP, 5, {"enter 5 next 10 frame 5", "apply 5 0"}}}},
      {"a single key frame", {4}, {}, {{Move::JUMP, 1, {"enter 4 next 4 frame 1", "apply 4 0.25"}}}},
  };
  for (const Case& test : cases) runCase(test);
}

// For frames {0, 3, 6, 12} with the event at 3, advancing from 0 to 10 enters 3 with frame 3, then
// 6 with frame 10, applying (10 - 6) / (12 - 6) = 0.666667; with out-of-order frames {0, 8, 4} the
// advance to 9 settles on 4.
TEST(TimelineTest, AdvancesWalkForwardEnteringPassedEventsWithTheirOwnIndex) {
  const Case cases[] = {
      {"one step over an event frame",
       {0, 3, 6, 12},
       {1},
       {{Move::ADVANCE, 0, {"enter 0 next 3 frame 0", "apply 0 0"}},
        {Move::ADVANCE, 10, {"enter 3 next 6 frame 3", "enter 6 next 12 frame 10", "apply 6 0.666667"}}}},
      {"past the last key frame twice",
       {0, 10},
       {},
       {{Move::ADVANCE, 0, {"enter 0 next 10 frame 0", "apply 0 0"}},
        {Move::ADVANCE, 15, {"enter 10 next 10 frame 10", "apply 10 0"}},
        {Move::ADVANCE, 20, {"apply 10 0"}}}},
      {"frame by frame over equal frame numbers",
       {0, 5, 5, 10},
       {},
       {{Move::ADVANCE, 4, {"enter 0 next 5 frame 4", "apply 0 0.8"}},
        {Move::ADVANCE, 5, {"enter 5 next 5 frame 5", "apply 5 0"}},
        {Move::ADVANCE, 6, {"enter 5 next 10 frame 6", "apply 5 0.2"}},
        {Move::ADVANCE, 7, {"apply 5 0.4"}}}},
      {"before the first key frame always enters it",
       {5, 10},
       {},
       {{Move::ADVANCE, 1, {"enter 5 next 5 frame 1", "apply 5 0.2"}},
        {Move::ADVANCE, 2, {"apply 5 0.4"}},
        {Move::ADVANCE, 5, {"enter 5 next 10 frame 5", "apply 5 0"}}}},
      {"out of order: the walk ends within one pass",
       {0, 8, 4},
       {},
       {{Move::ADVANCE, 0, {"enter 0 next 8 frame 0", "apply 0 0"}},
        {Move::ADVANCE, 9, {"enter 4 next 4 frame 4", "apply 4 0"}},
        {Move::JUMP, 6, {"apply 4 0"}}}},
  };
  for (const Case& test : cases) runCase(test);
}

// With no key frames, a jump and an advance must simply return; the test passes if neither call
// touches anything.
TEST(TimelineTest, WithoutKeyFramesNothingHappensAndAClonePlaysFromNowhere) {
  std::vector<std::string> journal;
  Timeline* empty = Timeline::create();
  empty->gotoFrame(3);
  empty->stepToFrame(4);

  Timeline* timeline = timelineOf({0, 10}, &journal);
  timeline->setActionTag(7);
  // The jump gives the original a current frame; the copy's later advance still enters frame 0,
  // which shows that state is not carried over.
  timeline->gotoFrame(5);
  Timeline* copy = timeline->clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getActionTag(), 7);
  ASSERT_EQ(copy->getFrames().size(), 2);
  // The frames are cloned rather than shared, and each clone points back at the copied timeline.
  EXPECT_NE(copy->getFrames().at(0), timeline->getFrames().at(0));
  EXPECT_EQ(copy->getFrames().at(1)->getTimeline(), copy);
  EXPECT_EQ(copy->getNode(), nullptr);
  journal.clear();
  copy->stepToFrame(5);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter 0 next 10 frame 5", "apply 0 0.5"}));
}

TEST(TimelineTest, RemovingTheCurrentKeyFrameClearsItBeforeItGoes) {
  std::vector<std::string> journal;
  Timeline* timeline = timelineOf({0, 10}, &journal);
  // Advancing to 2 makes the frame at 0 the current one, the case the removal must handle.
  timeline->stepToFrame(2);
  Frame* first = timeline->getFrames().at(0);
  // The extra retain keeps the frame alive after removal so that its timeline and reference count
  // can still be read; it is dropped at the end.
  first->retain();
  const unsigned int held = first->getReferenceCount();
  timeline->removeFrame(first);
  EXPECT_EQ(first->getTimeline(), nullptr);
  // Removal gives up exactly the one reference the timeline held.
  EXPECT_EQ(first->getReferenceCount(), held - 1);
  EXPECT_EQ(timeline->getFrames().size(), 1);
  first->release();
  // Nothing of the removed frame is applied; the next advance finds a span.
  journal.clear();
  // Frame 11 lies past the last remaining key frame, so the advance settles on 10 with percent 0,
  // and nothing is applied to the removed frame.
  timeline->stepToFrame(11);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter 10 next 10 frame 10", "apply 10 0"}));
}

}  // namespace timeline_test
