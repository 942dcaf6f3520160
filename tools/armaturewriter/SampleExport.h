#pragma once
// One export holding every kind of datum, for tests and fuzz seeds: two
// armatures (sprite, particle, nested-armature and unknown displays,
// coloured bones), their animations (colours, easing parameters, events,
// blend factors, turns beyond half a circle) and textures with contours.
// Every number has at most seven decimals, so both forms read it exactly.
#include "ArmatureWriter.h"

namespace armaturewriter {

// The least export a game ships: one armature of one bone showing one
// picture of its sheet, and an empty animation, all under `name`.
inline Export oneBoneExport(const std::string& name, const std::string& picture) {
  Export data;
  Armature armature;
  armature.name = name;
  Bone body;
  body.name = "body";
  body.displays = {Display::sprite(picture)};
  armature.bones = {body};
  data.armatures = {armature};
  Animation animation;
  animation.name = name;
  data.animations = {animation};
  data.spriteSheets = {name + ".png"};
  return data;
}

inline Frame sampleFrame(int frameIndex, int duration, float x, float skew) {
  Frame frame;
  frame.frameIndex = frameIndex;
  frame.duration = duration;
  frame.x = x;
  frame.skewX = skew;
  frame.skewY = -skew;
  return frame;
}

inline Export sampleExport(float version) {
  // 170 degrees in radians.
  constexpr float kNearlyHalfTurn = 2.9670598f;

  Bone body;
  body.name = "body";
  body.x = 10.5f;
  body.y = -20.25f;
  body.z = 1;
  body.skewX = 0.25f;
  body.skewY = -0.25f;
  body.scaleX = 1.5f;
  body.scaleY = 0.75f;
  body.hasColor = true;
  body.color = Color{200, 10, 20, 30};
  Skin bodySkin;
  bodySkin.x = 2;
  bodySkin.y = -3;
  bodySkin.scaleY = 1.25f;
  bodySkin.skewX = 0.5f;
  bodySkin.skewY = -0.5f;
  body.displays = {Display::sprite("body.png", bodySkin), Display::particle("fx/spark.plist")};

  Bone arm;
  arm.name = "arm";
  arm.parent = "body";
  arm.x = 5;
  arm.z = 2;
  arm.displays = {Display::armature("Sword"), Display::sprite("arm.png")};

  Bone tail;
  tail.name = "tail";
  tail.parent = "body";
  Display unknown;
  unknown.displayType = 5;
  unknown.name = "ignored";
  tail.displays = {unknown};

  Armature hero;
  hero.name = "Hero";
  hero.version = version;
  hero.bones = {body, arm, tail};

  Bone blade;
  blade.name = "blade";
  blade.displays = {Display::sprite("blade.png")};
  Armature sword;
  sword.name = "Sword";
  sword.version = version;
  sword.bones = {blade};

  Frame step = sampleFrame(0, 5, 0, kNearlyHalfTurn);
  step.hasColor = true;
  step.color = Color{128, 255, 0, 0};
  step.easing = -1;
  step.easingParams = {0.25f, 0.75f, 1.5f};
  step.event = "step";
  Frame land = sampleFrame(5, 3, 4, -kNearlyHalfTurn);
  land.displayIndex = 1;
  land.blendSource = 0x302;
  land.blendDestination = 1;
  land.tweenFrame = false;
  Frame rest = sampleFrame(8, 4, -4, 0);
  rest.y = 2.5f;
  rest.displayIndex = -1;
  rest.easing = 10000;
  MovementBone runBody{"body", 0, {step, land, rest}};
  Frame swingUp = sampleFrame(0, 6, 1, 0.5f);
  swingUp.hasColor = true;
  swingUp.color = Color{255, 0, 128, 255};
  MovementBone runArm{"arm", 2.5f, {swingUp, sampleFrame(6, 6, 2, -0.5f)}};

  Movement run;
  run.name = "run";
  run.durationTween = 20;
  run.durationTo = 4;
  run.duration = 24;
  run.scale = 1.5f;
  run.bones = {runBody, runArm};
  Movement jump;
  jump.name = "jump";
  jump.loop = false;
  jump.duration = 10;
  jump.scale = 0.5f;
  jump.easing = 3;
  jump.bones = {MovementBone{"body", 0, {sampleFrame(0, 4, 0, 0), sampleFrame(4, 6, 0, 1.25f)}}};
  Animation heroAnimation{"Hero", {run, jump}};

  Movement swing;
  swing.name = "swing";
  swing.duration = 8;
  swing.bones = {MovementBone{"blade", 0, {sampleFrame(0, 8, 0, 0), sampleFrame(8, 1, 0, 3.0f)}}};
  Animation swordAnimation{"Sword", {swing}};

  Texture bodyTexture;
  bodyTexture.name = "body.png";
  bodyTexture.width = 64;
  bodyTexture.height = 128;
  bodyTexture.pivotX = 0.25f;
  bodyTexture.pivotY = 0.75f;
  bodyTexture.contours = {Contour{{{0, 0}, {10, 0}, {10, 10}}}, Contour{{{-5, -5}, {5, -5}, {0, 5}}}};
  Texture bladeTexture;
  bladeTexture.name = "blade.png";
  bladeTexture.width = 16;
  bladeTexture.height = 48;
  bladeTexture.pivotY = 0.125f;

  Export data;
  data.armatures = {hero, sword};
  data.animations = {heroAnimation, swordAnimation};
  data.textures = {bodyTexture, bladeTexture};
  data.spriteSheets = {"hero.png", "fx/spark.png"};
  return data;
}

}  // namespace armaturewriter
