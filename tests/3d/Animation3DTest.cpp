/*
 * Tests cover keyframe curves and the animations built from them. AnimationCurve is checked
 * directly: each evaluation rule, what happens outside the key span, the key search on odd key
 * lists, duplicate key times and quaternion slerp. Animation3D is then loaded from a text model
 * written into a temporary folder. Those tests check the per-bone curves it builds, and the cache
 * keyed by file and animation name, including path spellings, refused loads and failed loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "3d/Animation3D.h"
#include "3d/Animation3DCache.h"
#include "3d/AnimationCurve.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"

namespace animation3d_test {

using kite::AnimationCurve;

class Animation3DTest : public ::testing::Test {
 protected:
  // Drains the autorelease pool after each test, so curves and animations from create() are
  // released between tests. Only the cache's own reference keeps an animation alive, as the cache
  // test shows with a count of 1.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// Keys 0, 0.5, 1; component c of key k is (10 × k) × (c + 1), so every
// component shows the same rule at its own scale.
AnimationCurve<3>* threeKeyCurve() {
  // Key 1 holds 10, 20, 30 and key 2 holds 20, 40, 60, so a case can name the first component's
  // value and the check scales it by component + 1.
  const float times[] = {0.0f, 0.5f, 1.0f};
  const float values[] = {0, 0, 0, 10, 20, 30, 20, 40, 60};
  return AnimationCurve<3>::create(times, values, 3);
}

TEST_F(Animation3DTest, CurveSamplesByEachRule) {
  struct Case {
    float time;
    int32_t type;
    float expected;  // of the first component
  };
  // Time 0.25 falls in the interval from 0 to 0.5 at t = 0.25 / 0.5 = 0.5, so linear gives 5 and
  // nearest keeps key 0. Time 0.3 gives t = 0.6, so linear gives 6 and nearest takes key 1. Past
  // the last key every rule returns the end value 20, even rule 9 and the function rule with no
  // function. Before the first key every rule returns 0.
  const Case cases[] = {
      {0.25f, kite::EvalLinear, 5.0f},   {0.25f, kite::EvalNearest, 0.0f},  // t = 0.5 keeps the earlier key
      {0.3f, kite::EvalLinear, 6.0f},    {0.3f, kite::EvalNearest, 10.0f},  // t = 0.6
      {0.75f, kite::EvalLinear, 15.0f},  {0.5f, kite::EvalNearest, 10.0f},
      {1.5f, kite::EvalLinear, 20.0f},   {1.5f, kite::EvalNearest, 20.0f},  {1.5f, kite::EvalFunction, 20.0f},
      {1.5f, 9, 20.0f},                  {-1.0f, kite::EvalLinear, 0.0f},   {-1.0f, kite::EvalNearest, 0.0f},
      {-1.0f, 9, 0.0f},                  {0.0f, kite::EvalLinear, 0.0f},    {1.0f, kite::EvalNearest, 20.0f},
  };
  AnimationCurve<3>* curve = threeKeyCurve();
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->getComponentSizeBytes(), 12);
  for (const Case& c : cases) {
    // The -7 fill makes a rule that writes nothing fail the check instead of passing on leftover
    // zeros.
    float out[3] = {-7.0f, -7.0f, -7.0f};
    curve->evaluate(c.time, out, c.type);
    for (int component = 0; component < 3; ++component) {
      EXPECT_NEAR(out[component], c.expected * (component + 1), 1e-4f)
          << "time " << c.time << " type " << c.type << " component " << component;
    }
  }
}

TEST_F(Animation3DTest, RulesThatWriteNothingLeaveTheDestination) {
  AnimationCurve<3>* curve = threeKeyCurve();
  struct Case {
    float time;
    int32_t type;
  };
  // A rule number outside the table, a function rule without a function, a
  // quaternion rule on a vector curve, and a time no key interval holds.
  const Case cases[] = {{0.3f, 9}, {0.3f, -1}, {0.3f, kite::EvalFunction}, {0.3f, kite::EvalSlerp},
                        {std::nanf(""), kite::EvalLinear}};
  for (const Case& c : cases) {
    // Each component gets its own sentinel, so a partial write or a write into the wrong slot also
    // shows.
    float out[3] = {-7.0f, -8.0f, -9.0f};
    curve->evaluate(c.time, out, c.type);
    EXPECT_EQ(out[0], -7.0f) << c.type;
    EXPECT_EQ(out[1], -8.0f) << c.type;
    EXPECT_EQ(out[2], -9.0f) << c.type;
  }

  float seen = -1.0f;
  // Once a function is set, EvalFunction passes it the time unchanged (0.3, not a fraction of an
  // interval) along with the destination.
  curve->setEvaluateFunction([&seen](float time, float* destination) {
    seen = time;
    destination[0] = 42.0f;
  });
  float out[3] = {};
  curve->evaluate(0.3f, out, kite::EvalFunction);
  EXPECT_FLOAT_EQ(seen, 0.3f);
  EXPECT_EQ(out[0], 42.0f);
}

TEST_F(Animation3DTest, KeySearchAndItsOpenCases) {
  struct Case {
    std::vector<float> times;
    float time;
    int32_t expected;
  };
  // The result is the index of the key that starts the interval. A time equal to an inner key,
  // such as 0.5, belongs to the earlier interval. A single key has no interval, so the search
  // returns -1. With six keys, 0.7 lies between 0.6 and 0.8, giving 3.
  const Case cases[] = {
      {{0.0f, 0.5f, 1.0f}, 0.25f, 0},  {{0.0f, 0.5f, 1.0f}, 0.5f, 0},  {{0.0f, 0.5f, 1.0f}, 0.75f, 1},
      {{0.0f, 0.5f, 1.0f}, -1.0f, -1}, {{0.0f, 0.5f, 1.0f}, 2.0f, -1}, {{0.0f}, 0.0f, -1},
      {{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, 0.7f, 3},
      // Times out of order may leave no interval; the search must neither
      // wrap around nor read past the last key.
      {{0.5f, 0.0f, 1.0f}, 0.25f, -1}, {{0.0f, 1.0f, 0.2f}, 1.5f, -1},
  };
  for (const Case& c : cases) {
    // The search reads only the times, so zero values are enough.
    const std::vector<float> values(c.times.size() * 3, 0.0f);
    AnimationCurve<3>* curve = AnimationCurve<3>::create(c.times.data(), values.data(), static_cast<int32_t>(c.times.size()));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->determineIndex(c.time), c.expected) << "time " << c.time << " keys " << c.times.size();
  }
  // A null key list with zero keys yields no curve at all.
  EXPECT_EQ(AnimationCurve<3>::create(nullptr, nullptr, 0), nullptr);
}

TEST_F(Animation3DTest, TwoKeysAtOneTimeGiveTheLaterKey) {
  const float times[] = {0.0f, 0.5f, 0.5f, 1.0f};
  const float values[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  AnimationCurve<4>* curve = AnimationCurve<4>::create(times, values, 4);
  // Index 1 is the zero-width interval from 0.5 to 0.5. Every rule still returns exactly key 2's
  // value, not a NaN.
  ASSERT_EQ(curve->determineIndex(0.5f), 1);  // the empty interval
  for (int32_t type : {kite::EvalLinear, kite::EvalNearest, kite::EvalSlerp}) {
    float out[4] = {};
    curve->evaluate(0.5f, out, type);
    for (float v : out) EXPECT_EQ(v, 2.0f) << type;
  }
}

TEST_F(Animation3DTest, SlerpFollowsTheShortArc) {
  const float half = std::sqrt(0.5f);
  const float times[] = {0.0f, 1.0f};
  // Quaternions are stored x, y, z, w, so the identity ends in 1. Setting z = w = √0.5 gives a
  // quarter turn about z.
  const float values[] = {0, 0, 0, 1, 0, 0, half, half};  // identity, then 90 degrees about z
  AnimationCurve<4>* curve = AnimationCurve<4>::create(times, values, 2);
  EXPECT_EQ(curve->getComponentSizeBytes(), 16);
  float out[4] = {};
  curve->evaluate(0.5f, out, kite::EvalSlerp);
  // The halfway point should be an eighth of a turn: 2·atan2(z, w) = π/4. The unit-length check
  // below shows slerp keeps the quaternion normalised.
  const float angle = 2.0f * std::atan2(out[2], out[3]);
  EXPECT_NEAR(angle, static_cast<float>(M_PI) / 4.0f, 1e-3f);
  EXPECT_NEAR(out[0], 0.0f, 1e-5f);
  EXPECT_NEAR(out[2] * out[2] + out[3] * out[3], 1.0f, 1e-3f);
}

// A text model with two animations: "walk" moves the leg and turns the arm
// (rotation keys only); "run" only scales the leg.
const char* const kAnimatedModel = R"({"version": "0.6", "animations": [
  {"id": "walk", "length": 2, "bones": [
    {"boneId": "leg", "keyframes": [{"keytime": 0, "translation": [0, 0, 0], "scale": [1, 1, 1]},
                                    {"keytime": 1, "translation": [4, 0, 0], "scale": [3, 3, 3]}]},
    {"boneId": "arm", "keyframes": [{"keytime": 0, "rotation": [0, 0, 0, 1]},
                                    {"keytime": 1, "rotation": [0, 0, 1, 0]}]}]},
  {"id": "run", "length": 0.5, "bones": [
    {"boneId": "leg", "keyframes": [{"keytime": 0, "scale": [2, 2, 2]}]}]}]})";

TEST_F(Animation3DTest, AnimationCurvesPerBone) {
  kite::testing_support::TempDir dir;
  const std::string path = dir.write("walker.k3t", kAnimatedModel);
  kite::Animation3D* walk = kite::Animation3D::create(path, "walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_FLOAT_EQ(walk->getDuration(), 2.0f);
  EXPECT_EQ(walk->getBoneCurves().size(), 2u);
  EXPECT_EQ(walk->getBoneCurveByName("hand"), nullptr);

  const kite::Animation3D::Curve* arm = walk->getBoneCurveByName("arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->translationCurve, nullptr);
  EXPECT_EQ(arm->scaleCurve, nullptr);
  ASSERT_NE(arm->rotationCurve, nullptr);
  float rotation[4] = {};
  // Time 2.0 is past the last keytime of 1, so the curve returns key 1's rotation, with z = 1.
  arm->rotationCurve->evaluate(2.0f, rotation, kite::EvalSlerp);
  EXPECT_EQ(rotation[2], 1.0f);

  const kite::Animation3D::Curve* leg = walk->getBoneCurveByName("leg");
  ASSERT_NE(leg, nullptr);
  ASSERT_NE(leg->translationCurve, nullptr);
  ASSERT_NE(leg->scaleCurve, nullptr);
  EXPECT_EQ(leg->rotationCurve, nullptr);
  float translation[3] = {};
  // Curve time runs in keytime units. The translation's x goes from 0 to 4 over 0 to 1, so 0.25
  // gives 1, and scale 1 to 3 at 0.5 gives 2.
  leg->translationCurve->evaluate(0.25f, translation, kite::EvalLinear);
  EXPECT_FLOAT_EQ(translation[0], 1.0f);
  float scale[3] = {};
  leg->scaleCurve->evaluate(0.5f, scale, kite::EvalLinear);
  EXPECT_FLOAT_EQ(scale[1], 2.0f);
}

TEST_F(Animation3DTest, CacheHoldsOneAnimationPerFileAndName) {
  kite::testing_support::TempDir dir;
  const std::string path = dir.write("cached.k3t", kAnimatedModel);
  kite::Animation3D* walk = kite::Animation3D::create(path, "walk");
  kite::Animation3D* run = kite::Animation3D::create(path, "run");
  ASSERT_NE(walk, nullptr);
  ASSERT_NE(run, nullptr);
  EXPECT_NE(walk, run);
  EXPECT_FLOAT_EQ(run->getDuration(), 0.5f);
  // Cache entries are keyed as path + "#" + animation name.
  EXPECT_EQ(kite::Animation3DCache::getInstance()->getAnimation(path + "#walk"), walk);
  EXPECT_EQ(kite::Animation3DCache::getInstance()->getAnimation(path + "#run"), run);

  // The second request reads nothing: it still succeeds once the file is gone.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  // Both lookups still succeed after the file is deleted, which shows the cache is consulted
  // before any read.
  EXPECT_EQ(kite::Animation3D::create(path, "walk"), walk);
  EXPECT_EQ(kite::Animation3D::create(path, "run"), run);
  // The cache keeps them alive after every user let go.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // Once the pool is drained, the single remaining reference is the cache's.
  EXPECT_EQ(walk->getReferenceCount(), 1u);
}

// Every spelling of the file finds the one animation; one a refused load
// read, and that nothing else holds, leaves the cache.
TEST_F(Animation3DTest, SpellingsShareTheAnimationAndARefusedLoadDropsIt) {
  kite::testing_support::TempDir dir;
  const std::string path = dir.write("spelled.k3t", kAnimatedModel);
  const std::string folder = path.substr(0, path.rfind('/'));
  kite::Animation3D* walk = kite::Animation3D::create(path, "walk");
  ASSERT_NE(walk, nullptr);
  // "/./" and "//" spellings resolve to the animation already cached under the plain path.
  EXPECT_EQ(kite::Animation3D::create(folder + "/./spelled.k3t", "walk"), walk);
  EXPECT_EQ(kite::Animation3D::create(folder + "//spelled.k3t", "walk"), walk);

  {
    // While this scope is open, the "run" animation loaded here is charged to the scope's load.
    kite::LoadAllowance::Scope load("layout.json");
    ASSERT_NE(kite::Animation3D::create(folder + "/./spelled.k3t", "run"), nullptr);
    // Inside the scope, a draw one larger than the whole NODES budget is refused.
    EXPECT_FALSE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::NODES,
                                           kite::LoadAllowance::budget(kite::LoadAllowance::Kind::NODES) + 1));
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // After the pool is drained, "run", loaded inside the scope, is gone from the cache. "walk",
  // loaded outside any scope, stays.
  EXPECT_EQ(kite::Animation3DCache::getInstance()->getAnimation(kite::Animation3D::cacheKey(path, "run")), nullptr);
  EXPECT_EQ(kite::Animation3DCache::getInstance()->getAnimation(kite::Animation3D::cacheKey(path, "walk")), walk);
}

TEST_F(Animation3DTest, FailedLoadsAreNotCached) {
  kite::testing_support::TempDir dir;
  const std::string path = dir.write("model.k3t", kAnimatedModel);
  const std::string broken = dir.write("broken.k3t", "{\"version\": ");
  struct Case {
    std::string file;
    std::string name;
  };
  // The cases are a name the file lacks, a truncated JSON file, a file never written and a .txt
  // path.
  const Case cases[] = {{path, "swim"}, {broken, ""}, {dir / "missing.k3t", "walk"}, {dir / "model.txt", "walk"}};
  for (const Case& c : cases) {
    EXPECT_EQ(kite::Animation3D::create(c.file, c.name), nullptr) << c.file << "#" << c.name;
    // A failed load leaves no entry under its file#name key.
    EXPECT_EQ(kite::Animation3DCache::getInstance()->getAnimation(c.file + "#" + c.name), nullptr);
  }
  // A name that failed once still loads when the file gains it.
  dir.write("model.k3t", R"({"version": "0.6", "animations": [{"id": "swim", "length": 3, "bones": []}]})");
  // Failures are not remembered: once "swim" is written into the file, the same request loads it
  // with its length of 3.
  kite::Animation3D* swim = kite::Animation3D::create(path, "swim");
  ASSERT_NE(swim, nullptr);
  EXPECT_FLOAT_EQ(swim->getDuration(), 3.0f);
}

}  // namespace animation3d_test
