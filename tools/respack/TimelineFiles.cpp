#include "TimelineFiles.h"

#include "KsbWriter.h"
#include "Manifest.h"
#include "StagingFolder.h"

namespace respack {

namespace timeline_files_detail {

// Action tags of the animation children; the root keeps 0.
constexpr int kFirstChildTag = 100;

ksbwriter::TreeNode pictureSprite(const TimelineFile& file, const TimelineAnimation& animation) {
  ksbwriter::TreeNode sprite;
  sprite.className = "Sprite";
  sprite.options.name = animation.name + "_picture";
  sprite.options.anchorPoint = flatbuffers::AnchorPoint(0.5f, 0.5f);
  sprite.options.size =
      flatbuffers::SizeData(static_cast<float>(file.pictureWidth), static_cast<float>(file.pictureHeight));
  ksbwriter::SpriteTable table;
  table.fileNameData = ksbwriter::Resource{timelinePicturePath(file.name, animation.name), "", 0};
  sprite.classTable = ksbwriter::spriteTable(table);
  return sprite;
}

// Each child pulses over its range: full size at both ends, larger in the
// middle, so a looping range has no jump at its seam.
ksbwriter::Timeline pulse(const TimelineAnimation& animation, int tag) {
  ksbwriter::Timeline timeline{"Scale", tag, {}};
  const int middle = (animation.startFrame + animation.endFrame) / 2;
  timeline.frames.push_back({animation.startFrame, true, flatbuffers::Scale(1.0f, 1.0f), {}});
  if (middle > animation.startFrame && middle < animation.endFrame)
    timeline.frames.push_back({middle, true, flatbuffers::Scale(1.15f, 1.15f), {}});
  timeline.frames.push_back({animation.endFrame, true, flatbuffers::Scale(1.0f, 1.0f), {}});
  return timeline;
}

ksbwriter::Document timelineDocument(const TimelineFile& file) {
  ksbwriter::TreeNode root;
  root.options.name = file.name;
  ksbwriter::Action action;
  action.duration = file.duration;
  // An action without a speed would never advance.
  action.speed = 1.0f;
  ksbwriter::Document document;
  int tag = kFirstChildTag;
  for (const TimelineAnimation& animation : file.animations) {
    ksbwriter::TreeNode child;
    child.options.name = animation.name;
    child.options.actionTag = tag;
    child.children.push_back(pictureSprite(file, animation));
    root.children.push_back(child);
    action.timelines.push_back(pulse(animation, tag));
    if (!animation.events.empty()) {
      ksbwriter::Timeline events{"FrameEvent", tag, {}};
      for (const TimelineEvent& event : animation.events)
        events.frames.push_back({event.frame, false, ksbwriter::EventText{event.name}, {}});
      action.timelines.push_back(events);
    }
    document.animations.push_back({animation.name, animation.startFrame, animation.endFrame});
    ++tag;
  }
  document.root = root;
  document.action = action;
  return document;
}

}  // namespace timeline_files_detail

// Where an object plays a window of the whole timeline (play(name) then
// gotoFrameAndPlay(0, N)), its range and events lie inside frames 0..N.
std::vector<TimelineFile> timelineFiles() {
  return {
      // Attack window 0..90; the stand ranges loop by themselves.
      {"PeaShooterArmatures",
       150,
       64,
       96,
       Shape::RoundRect,
       {{"line_stand_1", 91, 120, {}},
        {"line_attack_1", 0, 44, {{30, "attack1"}}},
        {"line_stand_2", 121, 150, {}},
        {"line_attack_2", 45, 90, {{75, "attack2"}}}}},
      // Hop window 0..36, attack window 0..42.
      {"RabbitArmatures",
       80,
       96,
       96,
       Shape::Ellipse,
       {{"line_stand", 43, 80, {}}, {"line_jump", 0, 20, {}}, {"line_attack", 21, 42, {}}}},
      // The first gust plays the whole timeline, later ones frames 0..105:
      // two gusts each time.
      {"CloudArmatures", 105, 128, 80, Shape::Ellipse, {{"line_attack", 0, 105, {{10, "start"}, {60, "start"}}}}},
      // The falling drop loops frames 0..2; the splash loops its range and
      // ends at its first end.
      {"RainArmatures", 20, 41, 52, Shape::Diamond, {{"line_move", 0, 2, {}}, {"line_drop", 3, 20, {}}}},
      // Opening window 0..50, closing window 0..30.
      {"BookArmatures", 50, 64, 80, Shape::Rect, {{"open", 31, 50, {}}, {"close", 0, 30, {}}}},
      {"FireFlowerArmatures", 60, 48, 64, Shape::Triangle, {{"line_attack", 0, 60, {}}}},
      {"GoldCoinArmatures", 36, 32, 32, Shape::Ellipse, {{"line_stand", 0, 36, {}}}},
      // The card loops frames 0..2 in flight, then loops its explosion.
      {"fairy03skill02",
       20,
       41,
       52,
       Shape::RoundRect,
       {{"fairy03skill02_bullet", 0, 2, {}}, {"fairy03skill02_boom", 3, 20, {}}}},
      // Played once from frame 0; its end removes it.
      {"fairy02skill01", 40, 200, 140, Shape::Ellipse, {{"fairy02skill01", 0, 40, {}}}},
      // Looped from frame 0; the arrow points on along the stage.
      {"GoArmatures", 60, 128, 64, Shape::RightArrow, {{"line_go", 0, 60, {}}}},
      {"BoxArmatures", 40, 72, 72, Shape::RoundRect, {{"line_drag", 0, 40, {}}}},
      // The marker that the dialogue goes on.
      {"DialogArrows", 30, 32, 32, Shape::DownArrow, {{"line_arrow", 0, 30, {}}}},
  };
}

void addTimelinePictures(std::vector<PictureSpec>& list) {
  for (const TimelineFile& file : timelineFiles()) {
    for (const TimelineAnimation& animation : file.animations)
      list.push_back({timelinePicturePath(file.name, animation.name), file.pictureWidth, file.pictureHeight,
                      file.pictureShape});
  }
}

void writeTimelineFiles(StagingFolder& folder, Manifest& manifest) {
  for (const TimelineFile& file : timelineFiles()) {
    const std::string path = timelineFilePath(file.name);
    const std::vector<uint8_t> bytes = ksbwriter::write(timeline_files_detail::timelineDocument(file));
    if (!folder.writeBytes(path, bytes.data(), bytes.size())) return;
    manifest.addFile("timeline", path);
  }
}

}  // namespace respack
