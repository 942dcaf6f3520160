// The XML export decoder: positions with y down, angles in degrees, each key
// frame in the armature's space until the reader makes it parent-relative.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ArmatureDecodeTestSupport.h"
#include "PoseTestSupport.h"

namespace data_reader_xml_test {

using armature_decode_test_support::ArmatureDecodeTest;
using editor::DataReaderHelper;
using armature_decode_test_support::Form;

using DataReaderXmlTest = ArmatureDecodeTest;

constexpr float kDegree = 0.017453292f;

// An export with one armature "A" of the bones "root" and "child" (a child
// of root), and the movement "m" of animation "A" with the given bones.
std::string exportWith(const std::string& movementBones, const std::string& rootAttributes = "",
                       const std::string& movementAttributes = "") {
  return "<skeleton " + rootAttributes +
         "><armatures><armature name=\"A\"><b name=\"root\"/><b name=\"child\" parent=\"root\"/></armature>"
         "</armatures><animations><animation name=\"A\"><mov name=\"m\" " +
         movementAttributes + ">" + movementBones + "</mov></animation></animations></skeleton>";
}

TEST_F(DataReaderXmlTest, ArmaturesBonesAndDisplays) {
  decode(Form::Xml, R"(<skeleton><armatures>
      <armature name="A"><b name="root" z="3"><d name="a.png"/><d name="Nested" isArmature="1"/>
        <d name="b.png" isArmature="no"/><x name="skipped"/></b>
        <b name="child" parent="root" z="bad"/></armature>
      <armature name="B"/></armatures></skeleton>)");
  const editor::BoneData* root = armature("A")->getBoneData("root");
  EXPECT_EQ(root->zOrder, 3);
  EXPECT_EQ(root->parentName, "");
  ASSERT_EQ(root->displays.size(), 3);
  EXPECT_EQ(root->getDisplayData(0)->displayType, editor::DisplayData::kSprite);
  EXPECT_EQ(root->getDisplayData(1)->displayType, editor::DisplayData::kArmature);
  EXPECT_EQ(root->getDisplayData(1)->displayName, "Nested");
  EXPECT_EQ(root->getDisplayData(2)->displayType, editor::DisplayData::kSprite);
  const editor::BoneData* child = armature("A")->getBoneData("child");
  EXPECT_EQ(child->parentName, "root");
  EXPECT_EQ(child->zOrder, 0);
  EXPECT_EQ(child->x, 0.0f);
  EXPECT_NE(armature("B"), nullptr);

  // Text that does not parse decodes to nothing.
  decode(Form::Xml, "<skeleton><armatures><armature name=\"C\"></armatures>", "arm/broken.xml");
  EXPECT_EQ(armature("C"), nullptr);
}

TEST_F(DataReaderXmlTest, MovementAttributesAndEasingCodes) {
  struct Case {
    const char* twE;
    int easing;
  };
  // An unparsable value sets nothing: the default 0 stays.
  const Case cases[] = {{"NaN", 0}, {"2", 3}, {"5", 5}, {"-1", -1}, {"x", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twE ? c.twE : "absent");
    const std::string attribute = c.twE ? std::string("twE=\"") + c.twE + "\"" : "";
    decode(Form::Xml, exportWith("<b name=\"root\"><f dr=\"1\" " + attribute + "/></b>", "",
                                 attribute + " dr=\"30\" to=\"4\" drTW=\"20\" lp=\"0\" sc=\"3\""));
    const editor::MovementData* movement = animation("A")->getMovement("m");
    EXPECT_EQ(movement->easing, c.easing);
    EXPECT_EQ(movement->duration, 30);
    EXPECT_EQ(movement->durationTo, 4);
    EXPECT_EQ(movement->durationTween, 20);
    EXPECT_FALSE(movement->loop);
    EXPECT_EQ(movement->scale, 1.0f);
    EXPECT_EQ(movementBone("A", "m", "root")->getFrameData(0)->easing, c.easing);
    clear();
  }
}

TEST_F(DataReaderXmlTest, FrameTimingDelaysAndRotations) {
  decode(Form::Xml, exportWith(R"(
      <b name="root" dl="3" sc="2"><f dr="5" kX="170" kY="170"/><f dr="3" kX="-170" kY="-170"/><f dr="4"/></b>
      <b name="child" dl="-1"/>)"));
  const editor::MovementBoneData* bone = movementBone("A", "m", "root");
  EXPECT_EQ(bone->delay, 2.0f);
  EXPECT_EQ(bone->scale, 2.0f);
  EXPECT_EQ(movementBone("A", "m", "child")->delay, -1.0f);
  // No frames, no closing frame.
  EXPECT_TRUE(movementBone("A", "m", "child")->frames.empty());

  ASSERT_EQ(bone->frames.size(), 4);
  const int indexes[] = {0, 5, 8, 12};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bone->getFrameData(i)->frameIndex, indexes[i]) << i;
  EXPECT_EQ(bone->duration, 12.0f);
  EXPECT_EQ(bone->getFrameData(3)->duration, 4);
  // 170 then -170 degrees: the first moves a whole turn down to about -190,
  // so the tween turns by 20 degrees; skewY mirrors it.
  EXPECT_FLOAT_EQ(bone->getFrameData(0)->skewX, static_cast<float>(170 * kDegree - 6.283185307179586));
  EXPECT_NEAR(bone->getFrameData(1)->skewX - bone->getFrameData(0)->skewX, 20 * kDegree, 1e-5);
  EXPECT_FLOAT_EQ(bone->getFrameData(0)->skewY, static_cast<float>(-170 * kDegree + 6.283185307179586));
}

TEST_F(DataReaderXmlTest, FrameAttributesBlendCodesAndColors) {
  decode(Form::Xml, exportWith(R"(<b name="root">
      <f x="10" y="20" cX="2" cY="0.5" kX="90" kY="90" dr="2" dI="-1" z="4" twR="1" tweenFrame="false"
         mov="walk" evt="e" sd="s" sdE="se" bd="3"><colorTransform a="10" aM="50" r="5" rM="10" g="1" gM="0"/></f>
      <f bd="5"><colorTransform/></f><f bd="8"/><f bd="0"/><f bd="7"/><f kite_x="99"/></b>)"));
  const editor::MovementBoneData* bone = movementBone("A", "m", "root");
  ASSERT_EQ(bone->frames.size(), 7);
  const editor::FrameData* first = bone->getFrameData(0);
  EXPECT_EQ(first->x, 10.0f);
  EXPECT_EQ(first->y, -20.0f);
  EXPECT_EQ(first->scaleX, 2.0f);
  EXPECT_EQ(first->scaleY, 0.5f);
  EXPECT_EQ(first->skewX, 90 * kDegree);
  EXPECT_EQ(first->skewY, -90 * kDegree);
  EXPECT_EQ(first->duration, 2);
  EXPECT_EQ(first->displayIndex, -1);
  EXPECT_EQ(first->zOrder, 4);
  EXPECT_EQ(first->tweenRotate, 1.0f);
  EXPECT_FALSE(first->tweenFrame);
  EXPECT_EQ(first->movement, "walk");
  EXPECT_EQ(first->event, "e");
  EXPECT_EQ(first->sound, "s");
  EXPECT_EQ(first->soundEffect, "se");
  // Multiplier × 2.55 plus offset, truncated: 50 % and 10 give 137; blue
  // takes the export's defaults, offset 100 and multiplier 0.
  EXPECT_TRUE(first->hasColor);
  EXPECT_EQ(first->a, 137);
  EXPECT_EQ(first->r, 30);
  EXPECT_EQ(first->g, 1);
  EXPECT_EQ(first->b, 100);
  // Missing offsets are 0 and missing multipliers 100 %, which the
  // formula turns into 254 (100 × 2.55 is just below 255 in doubles), as an
  // explicit "aM" of 100 does.
  const editor::FrameData* second = bone->getFrameData(1);
  EXPECT_TRUE(second->hasColor);
  EXPECT_EQ(second->a, 254);
  EXPECT_EQ(second->r, 254);
  EXPECT_EQ(second->g, 254);
  EXPECT_EQ(second->b, 100);
  EXPECT_FALSE(bone->getFrameData(2)->hasColor);

  const kite::BlendFunc blends[] = {{0x306, 0x303}, {1, 0x301}, {0x302, 1}, {1, 0x303}, {1, 0x303}, {1, 0x303}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bone->getFrameData(i)->blendFunc, blends[i]) << i;
  // Before tool version 2.0 "kite_x" is not read.
  EXPECT_EQ(bone->getFrameData(5)->x, 0.0f);
}

TEST_F(DataReaderXmlTest, ToolVersionTwoReadsKiteCoordinates) {
  const std::string frames = R"(<b name="root"><f x="1" y="2" kite_x="10" kite_y="20"/></b>)";
  decode(Form::Xml, exportWith(frames, "version=\"2.0\""));
  const editor::FrameData* frame = movementBone("A", "m", "root")->getFrameData(0);
  EXPECT_EQ(frame->x, 10.0f);
  EXPECT_EQ(frame->y, -20.0f);
  clear();
  const DataReaderHelper::DecodeContext context = decode(Form::Xml, exportWith(frames, "version=\"1.9\""));
  EXPECT_FLOAT_EQ(context.toolVersion, 1.9f);
  EXPECT_EQ(movementBone("A", "m", "root")->getFrameData(0)->x, 1.0f);
}

TEST_F(DataReaderXmlTest, ARepeatedBoneIsSkippedAndTheWalkGoesOnWithAnyElement) {
  decode(Form::Xml, exportWith(R"(
      <b name="root"><f dr="1" x="1"/></b>
      <b name="root"><f dr="1" x="2"/></b>
      <extra name="fromExtra"><f dr="3"/></extra>
      <other name="notVisited"/>
      <b name="child"><f dr="1"/></b>)"));
  const editor::MovementData* movement = animation("A")->getMovement("m");
  EXPECT_EQ(movement->bones.size(), 3);
  EXPECT_EQ(movementBone("A", "m", "root")->getFrameData(0)->x, 1.0f);
  // The element after the skipped one is read as a movement bone; after it
  // the walk goes on with "b" elements only.
  ASSERT_NE(movementBone("A", "m", "fromExtra"), nullptr);
  EXPECT_EQ(movementBone("A", "m", "fromExtra")->duration, 3.0f);
  EXPECT_EQ(movementBone("A", "m", "notVisited"), nullptr);
  EXPECT_NE(movementBone("A", "m", "child"), nullptr);
}

TEST_F(DataReaderXmlTest, ChildFramesBecomeRelativeToTheParentFrameInForce) {
  // Parent frames span [0, 4) and [4, 8); the child's frames start at 0, 2,
  // 4, 6 and 9 (past the parent's frames: the last stays in force).
  decode(Form::Xml, exportWith(R"(
      <b name="child"><f x="110" dr="2"/><f x="110" dr="2"/><f x="110" dr="2"/><f x="110" dr="3"/><f x="110"/></b>
      <b name="root"><f x="100" dr="4"/><f x="200" dr="4"/></b>)"));
  const editor::MovementBoneData* child = movementBone("A", "m", "child");
  ASSERT_EQ(child->frames.size(), 6);
  const float expected[] = {10, 10, -90, -90, -90, -90};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(child->getFrameData(i)->x, expected[i], 1e-4) << i;
  // The parent's own frames stay in the armature's space.
  EXPECT_EQ(movementBone("A", "m", "root")->getFrameData(1)->x, 200.0f);
  clear();

  // A rotated, skewed, scaled parent: composing its matrix with the
  // decoded relative frame gives the frame as the file states it.
  decode(Form::Xml, exportWith(R"(
      <b name="root"><f x="20" y="-10" kX="30" kY="40" dr="5"/></b>
      <b name="child"><f x="35" y="5" kX="-60" kY="10" cX="1.5" cY="0.5" dr="5"/></b>)"));
  editor::BaseData parent;
  parent.x = 20;
  parent.y = 10;
  parent.skewX = 30 * kDegree;
  parent.skewY = -40 * kDegree;
  editor::BaseData world;
  world.x = 35;
  world.y = -5;
  world.skewX = -60 * kDegree;
  world.skewY = -10 * kDegree;
  world.scaleX = 1.5f;
  world.scaleY = 0.5f;
  pose_test_support::expectComposesTo(*movementBone("A", "m", "child")->getFrameData(0), parent, world);
}

// Each parent's frames are laid out once for all its children: every child
// frame still takes the parent frame the walk along the running total
// reaches, whether the durations tile time, are missing (the length before
// stays), zero or negative. Parent frame k lies at x 100 (k + 1), child
// frames at 0, so a decoded child frame's x names its parent frame.
TEST_F(DataReaderXmlTest, ChildFramesTakeTheParentFrameTheWalkReachesWhateverTheDurations) {
  constexpr int kMissing = -1000;
  struct Case {
    const char* name;
    std::vector<int> parent;  // kMissing: no "dr"
    std::vector<std::vector<int>> children;
  };
  const Case cases[] = {
      {"tiling", {4, 4, 0, 3}, {{2, 2, 2, 3, 1, 5}, {11, 0, 1}}},
      {"missing lengths", {5, kMissing, 2}, {{3, 3, 3, 3, 3}}},
      {"zero lengths", {0, 0, 4, 0, 4}, {{0, 4, 1}, {9}}},
      {"negative child durations", {3, 3, 3}, {{5, -4, 2, 6}}},
      {"negative parent lengths", {4, -3, 6, 2}, {{1, 4, 2, -5, 3, 1}, {0, 7}}},
      {"negative lengths out of order", {2, 0, 3, -6, 1}, {{3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string root;
    for (size_t k = 0; k < c.parent.size(); ++k) {
      root += "<f x=\"" + std::to_string(100 * (k + 1)) + "\"" +
              (c.parent[k] == kMissing ? "" : " dr=\"" + std::to_string(c.parent[k]) + "\"") + "/>";
    }
    std::string bones = "<b name=\"root\">" + root + "</b>";
    std::string armature = "<b name=\"root\"/>";
    for (size_t i = 0; i < c.children.size(); ++i) {
      const std::string name = "child" + std::to_string(i);
      armature += "<b name=\"" + name + "\" parent=\"root\"/>";
      bones += "<b name=\"" + name + "\">";
      for (int duration : c.children[i]) bones += "<f x=\"0\" dr=\"" + std::to_string(duration) + "\"/>";
      bones += "</b>";
    }
    decode(Form::Xml, "<skeleton><armatures><armature name=\"A\">" + armature +
                          "</armature></armatures><animations><animation name=\"A\"><mov name=\"m\">" + bones +
                          "</mov></animation></animations></skeleton>");
    for (size_t i = 0; i < c.children.size(); ++i) {
      const editor::MovementBoneData* child = movementBone("A", "m", "child" + std::to_string(i));
      ASSERT_NE(child, nullptr);
      // The walk as the format describes it, frame by frame.
      size_t next = 0;
      int reached = -1;
      int64_t start = 0, total = 0;
      int length = 0;
      for (size_t f = 0; f < c.children[i].size(); ++f) {
        while (next < c.parent.size() && (reached < 0 || total < start || total >= start + length)) {
          reached = static_cast<int>(next);
          start += length;
          if (c.parent[next] != kMissing) length = c.parent[next];
          ++next;
        }
        EXPECT_FLOAT_EQ(child->getFrameData(static_cast<int>(f))->x, -100.0f * (reached + 1))
            << "child " << i << " frame " << f;
        total += c.children[i][f];
      }
    }
    clear();
  }
}

TEST_F(DataReaderXmlTest, BonesWithoutAKnownArmatureOrBoneHaveNoParent) {
  // "ghost" is no bone of A; "Lone" has no armature at all. Both read their
  // frames as they stand instead of failing.
  decode(Form::Xml, R"(<skeleton><armatures><armature name="A"><b name="root"/></armature></armatures>
      <animations><animation name="A"><mov name="m"><b name="root"><f x="100" dr="2"/></b>
        <b name="ghost"><f x="5" dr="2"/></b></mov></animation>
      <animation name="Lone"><mov name="m"><b name="root"><f x="7"/></b></mov></animation></animations></skeleton>)");
  EXPECT_EQ(movementBone("A", "m", "ghost")->getFrameData(0)->x, 5.0f);
  EXPECT_EQ(movementBone("Lone", "m", "root")->getFrameData(0)->x, 7.0f);
}

TEST_F(DataReaderXmlTest, TexturePivotsAndContours) {
  decode(Form::Xml, R"(<skeleton version="1.0"><TextureAtlas>
      <SubTexture name="t" pX="10" pY="30" width="40" height="40">
        <con><con_vt x="1" y="2"/><con_vt x="3"/><con_vt/></con><con/></SubTexture>
      <SubTexture name="zeroWidth" pX="10" pY="30" width="0" height="40"/>
      <SubTexture name="noHeight" pX="10" pY="30" width="40"/>
      <SubTexture name="noPivot" width="40" height="40"/>
    </TextureAtlas></skeleton>)");
  const editor::TextureData* t = texture("t");
  EXPECT_EQ(t->pivotX, 0.25f);
  EXPECT_EQ(t->pivotY, 0.25f);
  // The size itself is not kept.
  EXPECT_EQ(t->width, 0.0f);
  EXPECT_EQ(t->height, 0.0f);
  ASSERT_EQ(t->contours.size(), 2);
  const std::vector<kite::Vec2> vertices = {{1, -2}, {3, 0}, {0, 0}};
  EXPECT_EQ(t->getContourData(0)->vertices, vertices);
  EXPECT_TRUE(t->getContourData(1)->vertices.empty());

  // An axis without a size or a pivot keeps the centre.
  struct Case {
    const char* name;
    float pivotX;
    float pivotY;
  };
  for (const Case& c : {Case{"zeroWidth", 0.5f, 0.25f}, Case{"noHeight", 0.25f, 0.5f}, Case{"noPivot", 0.5f, 0.5f}}) {
    EXPECT_EQ(texture(c.name)->pivotX, c.pivotX) << c.name;
    EXPECT_EQ(texture(c.name)->pivotY, c.pivotY) << c.name;
  }
}

}  // namespace data_reader_xml_test
