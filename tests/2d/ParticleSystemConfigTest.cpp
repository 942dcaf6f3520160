// Particle systems configured from property lists: key readings and their
// quirks, where the texture is looked for, the embedded image, the blend
// rules, the particle counts that are refused, and lists read inside a load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include "2d/ParticleSystem.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/SheetFixtures.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/PaddedDeflate.h"
#include "base/base64.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"
#include "renderer/ZeroPaddedStream.h"

namespace particle_config_test {

using kite::BlendFunc;
using kite::LoadAllowance;
using Kind = kite::LoadAllowance::Kind;
using kite::ParticleSystem;
using kite::ParticleSystemQuad;
using kite::Value;
using kite::ValueMap;
using sheet_fixtures::embedded;

// What the texture-from-file hook was asked for, and what it answers.
struct FileRequests {
  // The paths the hook received, in the order it was asked.
  std::vector<std::string> names;
  // Whether the file utilities had popup notification on at each request.
  std::vector<bool> notifyDuringRequest;
  kite::Texture2D* answer = nullptr;
};
// A plain function hook has no context, so the hook reaches the current fixture's record through
// this pointer, set in SetUp and cleared in TearDown.
FileRequests* requests = nullptr;

// Records the request and returns the fixture's answer; a null answer makes every file texture
// fail to load.
kite::Texture2D* recordFileRequest(const std::string& path) {
  requests->names.push_back(path);
  requests->notifyDuringRequest.push_back(kite::FileUtils::getInstance()->isPopupNotify());
  return requests->answer;
}

class ParticleSystemConfigTest : public texture_test_support::TexturedNodeTest {
 protected:
  void SetUp() override {
    TexturedNodeTest::SetUp();
    // Saved so TearDown can put it back; otherwise later tests would still call recordFileRequest
    // after requests has gone back to null.
    savedFileHook = ParticleSystem::textureFromFileHook;
    requests = &fileRequests;
  }
  void TearDown() override {
    ParticleSystem::textureFromFileHook = savedFileHook;
    requests = nullptr;
    TexturedNodeTest::TearDown();
  }

  // With the default null answer, any texture named in a list fails to load from file.
  void recordTextureRequests(kite::Texture2D* answer = nullptr) {
    fileRequests.answer = answer;
    ParticleSystem::textureFromFileHook = &recordFileRequest;
  }

  // A gravity-mode list of 100 particles living 2 s.
  static ValueMap gravityList() {
    // The smallest list that loads: gravity mode (emitterType 0) with a count and a life.
    ValueMap list;
    list["maxParticles"] = 100;
    list["particleLifespan"] = 2.0f;
    list["emitterType"] = 0;
    return list;
  }

  // A fresh base system initialised from the list.
  static bool load(ParticleSystem& system, ValueMap list, const std::string& dirname = "") {
    // The list is taken by value so each case changes only its own copy; dirname is placed before
    // the texture name, as the embedded-image test shows with "fx/" and "spark.png".
    return system.initWithDictionary(list, dirname);
  }

  ParticleSystem::TextureFromFile savedFileHook = nullptr;
  FileRequests fileRequests;
};

// A list in a subdirectory has its texture looked for in that directory under the last part of its
// name, so "images/fire.png" becomes "particles/fire.png"; a list at the root uses the name
// exactly as given.
TEST_F(ParticleSystemConfigTest, TexturesAreLookedForNextToTheListAsNamed) {
  kite::testing_support::TempDir dir;
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::vector<std::string> oldPaths = files->getSearchPaths();
  // Relative list names resolve inside the temporary directory until the search paths are put back
  // after the loop.
  files->setSearchPaths({dir.path()});
  recordTextureRequests();

  struct Case {
    const char* list;
    const char* textureFileName;
    const char* requested;
  };
  const Case cases[] = {
      {"particles/fire.plist", "fire.png", "particles/fire.png"},
      {"particles/fire.plist", "images/fire.png", "particles/fire.png"},
      {"particles/fire.plist", "particles/fire.png", "particles/fire.png"},
      {"fire.plist", "fire.png", "fire.png"},
      {"fire.plist", "images/fire.png", "images/fire.png"},
  };
  for (const Case& c : cases) {
    ValueMap list = gravityList();
    list["textureFileName"] = c.textureFileName;
    const std::string path = sheet_fixtures::writePlist(dir, c.list, list);
    // Purged so each case finds the list it has just written rather than a cached entry.
    files->purgeCachedEntries();
    fileRequests.names.clear();
    fileRequests.notifyDuringRequest.clear();
    // Turned on before every load, so the checks below can show the loader turns it off around the
    // request and puts it back afterwards.
    files->setPopupNotify(true);

    ParticleSystem system;
    // The load succeeds even though the hook cannot give the texture.
    EXPECT_TRUE(system.initWithFile(c.list)) << c.list << " " << c.textureFileName;
    EXPECT_EQ(system.getPlistFile(), path);
    EXPECT_EQ(system.getTexture(), nullptr) << "a texture that cannot load is no error";
    ASSERT_EQ(fileRequests.names.size(), 1u) << c.list << " " << c.textureFileName;
    EXPECT_EQ(fileRequests.names[0], c.requested) << c.list << " " << c.textureFileName;
    EXPECT_FALSE(fileRequests.notifyDuringRequest[0]) << "no notification while the texture is tried";
    EXPECT_TRUE(files->isPopupNotify()) << "the notification flag comes back";
  }
  files->setSearchPaths(oldPaths);
}

TEST_F(ParticleSystemConfigTest, MissingListGivesAnEmptySystemWithoutTexture) {
  recordTextureRequests();
  ParticleSystem system;
  EXPECT_TRUE(system.initWithFile("no/such/list.plist"));
  EXPECT_EQ(system.getTotalParticles(), 0);
  EXPECT_EQ(system.getEmitterMode(), ParticleSystem::Mode::GRAVITY);
  EXPECT_EQ(system.getTexture(), nullptr);
  EXPECT_TRUE(fileRequests.names.empty());
}

// With a config name the radii and the rotation are truncated toward zero (12.7 to 12, 3.5 to 3,
// -45.5 to -45), and without one they keep their fractions; the source factor is truncated in both
// (770.9 to 770), and a negative factor gives 0.
TEST_F(ParticleSystemConfigTest, NamedListsTruncateRadiiAndTheSourceFactor) {
  struct Case {
    const char* configName;
    float blendFuncSource;
    GLenum source;
    float startRadius, endRadius, rotatePerSecond;
  };
  const Case cases[] = {
      {"fire", 770.9f, 770, 12.0f, 3.0f, -45.0f},
      {"", 770.9f, 770, 12.7f, 3.5f, -45.5f},
      {"fire", -3.5f, 0, 12.0f, 3.0f, -45.0f},  // a negative factor gives 0
  };
  for (const Case& c : cases) {
    ValueMap list = gravityList();
    list["configName"] = c.configName;
    list["blendFuncSource"] = c.blendFuncSource;
    list["blendFuncDestination"] = 1;
    // Type 1 selects radius mode, so maxRadius is read as the start radius and minRadius as the
    // end radius.
    list["emitterType"] = 1;
    list["maxRadius"] = 12.7f;
    list["minRadius"] = 3.5f;
    list["rotatePerSecond"] = -45.5f;
    // This variance keeps its 1.5 in every case, whatever the config name.
    list["maxRadiusVariance"] = 1.5f;
    ParticleSystem system;
    ASSERT_TRUE(load(system, list)) << c.configName;
    EXPECT_EQ(system.getConfigName(), c.configName);
    EXPECT_EQ(system.getBlendFunc().src, c.source) << c.configName << " " << c.blendFuncSource;
    EXPECT_EQ(system.getBlendFunc().dst, 1u);
    EXPECT_EQ(system.getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(system.getStartRadius(), c.startRadius) << c.configName;
    EXPECT_FLOAT_EQ(system.getEndRadius(), c.endRadius) << c.configName;
    EXPECT_FLOAT_EQ(system.getRotatePerSecond(), c.rotatePerSecond) << c.configName;
    EXPECT_FLOAT_EQ(system.getStartRadiusVar(), 1.5f) << "never truncated";
  }
}

// Loading a list that lacks a key resets the field rather than keeping the earlier value: the end
// radius variance set to 5 becomes 0 and yCoordFlipped becomes 1.
TEST_F(ParticleSystemConfigTest, AbsentOptionalKeysTakeTheirDefaults) {
  ValueMap list = gravityList();
  list["emitterType"] = 1;
  ParticleSystem system;
  system.setEndRadiusVar(5.0f);
  ASSERT_TRUE(load(system, list));
  EXPECT_EQ(system.getEndRadiusVar(), 0.0f);
  EXPECT_EQ(system.getYCoordFlipped(), 1);

  list["minRadiusVariance"] = 2.5f;
  list["yCoordFlipped"] = -1;
  // The same system is loaded a second time, and the keys now present are taken.
  ASSERT_TRUE(load(system, list));
  EXPECT_EQ(system.getEndRadiusVar(), 2.5f);
  EXPECT_EQ(system.getYCoordFlipped(), -1);
}

// An emitter type that is neither 0 nor 1 fails the load, but the keys read before the mode's own
// keys are already set.
TEST_F(ParticleSystemConfigTest, UnknownEmitterTypeFailsAfterTheCommonKeys) {
  ValueMap list = gravityList();
  list["emitterType"] = 2;
  list["angle"] = 33.0f;
  list["startColorRed"] = 0.25f;
  list["finishParticleSize"] = -1.0f;
  list["rotationEndVariance"] = 7.0f;
  list["speed"] = 80.0f;  // gravity key: not reached
  ParticleSystem system;
  EXPECT_FALSE(load(system, list));
  EXPECT_EQ(system.getAngle(), 33.0f);
  EXPECT_EQ(system.getStartColor().r, 0.25f);
  EXPECT_EQ(system.getEndSize(), -1.0f);
  EXPECT_EQ(system.getEndSpinVar(), 7.0f);
  // The gravity key is never reached, so speed stays 0.
  EXPECT_EQ(system.getSpeed(), 0.0f);
  // Life stays 0 although the list gives 2 s, so it is read only after the mode's keys.
  EXPECT_EQ(system.getLife(), 0.0f);

  kite::testing_support::TempDir dir;
  // The quad system's create gives null on the same list instead of a half-configured system.
  EXPECT_EQ(ParticleSystemQuad::create(sheet_fixtures::writePlist(dir, "radial.plist", list)), nullptr);
}

// The source position moves the node itself and leaves the source position at zero; the emission
// rate is the count over the life, 100 / 2 = 50 per second.
TEST_F(ParticleSystemConfigTest, SourcePositionMovesTheNodeAndLifeSetsTheRate) {
  ValueMap list = gravityList();
  list["sourcePositionx"] = 100.0f;
  list["sourcePositiony"] = 50.0f;
  list["sourcePositionVariancex"] = 4.0f;
  // The value is given as the string "6" and still reads as 6.
  list["sourcePositionVariancey"] = "6";  // strings are parsed
  ParticleSystem system;
  ASSERT_TRUE(load(system, list));
  EXPECT_EQ(system.getPosition(), kite::Vec2(100, 50));
  EXPECT_EQ(system.getSourcePosition(), kite::Vec2::ZERO);
  EXPECT_EQ(system.getPosVar(), kite::Vec2(4, 6));
  EXPECT_EQ(system.getTotalParticles(), 100);
  EXPECT_EQ(system.getEmissionRate(), 50.0f);
}

// The factors are OpenGL's ONE (1), SRC_ALPHA (0x302) and ONE_MINUS_SRC_ALPHA (0x303): a
// straight-alpha texture turns the listed default (ONE, ONE_MINUS_SRC_ALPHA) into (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA), and only a premultiplied texture with that default has opacity modify its
// RGB.
TEST_F(ParticleSystemConfigTest, BlendRulesFollowTheTexturesAlpha) {
  struct Case {
    const char* what;
    bool premultiplied;
    BlendFunc listed;
    BlendFunc expected;
    bool opacityModifyRGB;
  };
  const Case cases[] = {
      {"premultiplied, default", true, {1, 0x303}, {1, 0x303}, true},
      {"straight, default", false, {1, 0x303}, {0x302, 0x303}, false},
      {"premultiplied, additive", true, {0x302, 1}, {0x302, 1}, false},
      {"straight, additive", false, {0x302, 1}, {0x302, 1}, false},
  };
  for (const Case& c : cases) {
    // The hook answers with a white 4 x 4 texture, premultiplied or not as the case says.
    recordTextureRequests(texture_test_support::whiteTexture(4, 4, c.premultiplied));
    ValueMap list = gravityList();
    list["textureFileName"] = "fire.png";
    list["blendFuncSource"] = static_cast<int>(c.listed.src);
    list["blendFuncDestination"] = static_cast<int>(c.listed.dst);
    ParticleSystem system;
    ASSERT_TRUE(load(system, list)) << c.what;
    EXPECT_EQ(system.getTexture(), fileRequests.answer) << c.what;
    EXPECT_EQ(system.getBlendFunc(), c.expected) << c.what;
    EXPECT_EQ(system.isOpacityModifyRGB(), c.opacityModifyRGB) << c.what;
  }
}

// Additive blending sets (SRC_ALPHA, ONE); turning it off picks (ONE, ONE_MINUS_SRC_ALPHA) when
// there is no texture or a premultiplied one, and (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) for a
// straight-alpha one.
TEST_F(ParticleSystemConfigTest, AdditiveBlendingSwitchesByTexture) {
  ParticleSystem system;
  ASSERT_TRUE(system.initWithTotalParticles(1));
  system.setBlendAdditive(true);
  EXPECT_TRUE(system.isBlendAdditive());
  EXPECT_EQ(system.getBlendFunc(), BlendFunc({0x302, 1}));
  system.setBlendAdditive(false);
  EXPECT_EQ(system.getBlendFunc(), BlendFunc({1, 0x303})) << "no texture";

  system.setTexture(texture_test_support::whiteTexture(4, 4, false));
  system.setBlendAdditive(false);
  EXPECT_EQ(system.getBlendFunc(), BlendFunc({0x302, 0x303}));
  EXPECT_FALSE(system.isBlendAdditive());
  system.setTexture(texture_test_support::whiteTexture(4, 4, true));
  system.setBlendAdditive(false);
  EXPECT_EQ(system.getBlendFunc(), BlendFunc({1, 0x303}));
}

// The file named in the list is tried first, under dirname plus name; it fails, so the embedded
// data is decoded and cached under that same key.
TEST_F(ParticleSystemConfigTest, EmbeddedImageBecomesTheCachedTexture) {
  recordTextureRequests();  // the file named in the list cannot load
  sheet_fixtures::Canvas canvas(6, 3);
  canvas.set(1, 1);
  ValueMap list = gravityList();
  list["textureFileName"] = "spark.png";
  list["textureImageData"] = embedded(canvas.png());
  ParticleSystem system;
  ASSERT_TRUE(load(system, list, "fx/"));
  ASSERT_NE(system.getTexture(), nullptr);
  EXPECT_EQ(system.getTexture()->getPixelsWide(), 6);
  EXPECT_EQ(system.getTexture()->getPixelsHigh(), 3);
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  EXPECT_EQ(cache->getTextureForKey("fx/spark.png"), system.getTexture()) << "cached under list file + name";
  EXPECT_EQ(fileRequests.names, std::vector<std::string>{"fx/spark.png"});
  // Removed so the cached texture does not carry over into later tests.
  cache->removeTextureForKey("fx/spark.png");
}

// Empty data means no texture and still loads; bad base64, base64 of text that is not compressed,
// and a compressed payload that is not an image each fail the whole list.
TEST_F(ParticleSystemConfigTest, BrokenEmbeddedImagesFailTheList) {
  recordTextureRequests();
  struct Case {
    const char* what;
    std::string data;
    bool loads;
  };
  const Case cases[] = {
      {"empty: no texture", "", true},
      {"not base64", "T=", false},
      {"not zlib or gzip", "aGVsbG8gd29ybGQ=", false},
      {"not an image", embedded("hello world"), false},
  };
  for (const Case& c : cases) {
    ValueMap list = gravityList();
    list["textureImageData"] = c.data;
    ParticleSystem system;
    EXPECT_EQ(load(system, list), c.loads) << c.what;
    EXPECT_EQ(system.getTexture(), nullptr) << c.what;
  }
}

// The embedded image unpacks to at most what an image wrapper may, 64 MiB:
// a TGA padded with zeros to exactly that loads, one byte more fails the
// list with a log line naming it and the budget.
TEST_F(ParticleSystemConfigTest, EmbeddedImageUnpacksToAtMostTheImageBudget) {
  recordTextureRequests();
  // 64 MiB, the 67108864 bytes the log line below names.
  constexpr size_t kBudget = size_t{64} << 20;
  const std::vector<uint8_t> tga = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 9};  // 1 x 1 grey
  for (const size_t total : {kBudget, kBudget + 1}) {
    SCOPED_TRACE(total);
    // The stream unpacks to exactly total bytes, the picture followed by zeros.
    const std::vector<uint8_t> packed = zero_padded_stream::deflateZeroPadded(tga, total, 31);
    char* text = nullptr;
    // The encoder allocates the text, which is released with free once copied into the list.
    kite::base64Encode(packed.data(), static_cast<unsigned>(packed.size()), &text);
    ValueMap dictionary = gravityList();
    dictionary["textureFileName"] = "padded.tga";
    dictionary["textureImageData"] = std::string(text);
    free(text);
    ParticleSystem system;
    // Stdout is captured so the refusal's log line can be searched.
    testing::internal::CaptureStdout();
    const bool loaded = load(system, dictionary);
    const std::string log = testing::internal::GetCapturedStdout();
    if (total == kBudget) {
      EXPECT_TRUE(loaded);
      ASSERT_NE(system.getTexture(), nullptr);
      EXPECT_EQ(system.getTexture()->getPixelsWide(), 1);
      // Cached under the texture file name, with no dirname given; removed for the next run and
      // later tests.
      kite::Director::getInstance()->getTextureCache()->removeTextureForKey("padded.tga");
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(system.getTexture(), nullptr);
      EXPECT_NE(log.find("refused: it unpacks to more than the budget of 67108864 bytes"), std::string::npos) << log;
    }
  }
}

// Negative counts and counts above kMaxParticleSlots are refused both by a list and by
// createWithTotalParticles; 0 loads.
TEST_F(ParticleSystemConfigTest, ParticleCountsBeyondMemoryAreRefused) {
  struct Case {
    int maxParticles;
    bool loads;
  };
  // Each slot takes over 200 bytes (record, quad, indices): ten million
  // slots, which a 1.5 KB list can ask for, took over 3 GB.
  const int most = ParticleSystem::kMaxParticleSlots;
  // Since 10,000,000 is refused and 5,000 loads, the slot limit lies between them.
  const Case cases[] = {{-1, false},      {INT_MIN, false},  {11000000, false}, {INT_MAX, false},  {0, true},
                        {5000, true},     {10000000, false}, {most, true},      {most + 1, false}};
  for (const Case& c : cases) {
    ValueMap list = gravityList();
    list["maxParticles"] = c.maxParticles;
    ParticleSystem system;
    EXPECT_EQ(load(system, list), c.loads) << c.maxParticles;
    if (c.loads) {
      // An accepted count allocates exactly that many slots.
      EXPECT_EQ(system.getAllocatedParticles(), c.maxParticles);
    }
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(c.maxParticles) != nullptr, c.loads) << c.maxParticles;
  }
}

// A list asking for more slots than memory allows is refused with a line
// naming it.
TEST_F(ParticleSystemConfigTest, ACountBeyondMemoryIsRefusedWithALineNamingTheList) {
  kite::testing_support::TempDir dir;
  ValueMap list = gravityList();
  list["maxParticles"] = ParticleSystem::kMaxParticleSlots + 1;
  const std::string path = sheet_fixtures::writePlist(dir, "storm.plist", list);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ParticleSystemQuad::create(path), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  // The line reads path, the refused count, then the allowed range of 0 to the limit.
  const std::string line = path + ": " + std::to_string(ParticleSystem::kMaxParticleSlots + 1) +
                           " particles refused, the budget is 0 to " +
                           std::to_string(ParticleSystem::kMaxParticleSlots);
  EXPECT_NE(log.find(line), std::string::npos) << log;
}

// An embedded picture whose stream gives the picture, then empty blocks,
// is refused as they pass twice what it gave and 4 KiB: one line naming the
// list, alone and in a layout, which it refuses.
TEST_F(ParticleSystemConfigTest, AnEmbeddedPicturePaddedWithEmptyBlocksIsRefusedWithOneLine) {
  // The stream gives the picture and then empty blocks up to 4 MiB; the loader stops once the
  // input it reads passes twice the bytes produced plus 4096.
  kite::testing_support::TempDir dir;
  sheet_fixtures::Canvas canvas(6, 3);
  const std::string png = canvas.png();
  const padded_deflate::Bytes picture(png.begin(), png.end());
  const padded_deflate::Bytes packed = padded_deflate::paddedDeflate(picture, picture.size(), 4 << 20, 31);
  char* text = nullptr;
  kite::base64Encode(packed.data(), static_cast<unsigned>(packed.size()), &text);
  ValueMap list = gravityList();
  list["textureFileName"] = "spark.png";
  list["textureImageData"] = std::string(text);
  free(text);
  const std::string path = sheet_fixtures::writePlist(dir, "padded.plist", list);
  const std::string why = "textureImageData stream past the budget of " + std::to_string(2 * png.size() + 4096) +
                          " bytes its output allows (2 x the " + std::to_string(png.size()) + " bytes it gave + 4096)";
  for (bool inLayout : {false, true}) {
    SCOPED_TRACE(inLayout ? "in a layout" : "alone");
    testing::internal::CaptureStdout();
    {
      // The scope exists only on the layout run and ends with the block, so the whole refusal is
      // logged before stdout is read.
      std::unique_ptr<LoadAllowance::Scope> layout(inLayout ? new LoadAllowance::Scope("layout.json") : nullptr);
      EXPECT_EQ(ParticleSystemQuad::create(path), nullptr);
      if (inLayout) {
        // Inside a layout the list's refusal also marks the load as refused.
        EXPECT_TRUE(LoadAllowance::refused());
      }
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(path), std::string::npos) << log;
    EXPECT_NE(log.find(why), std::string::npos) << log;
    // Exactly one line, whether or not the list sits in a layout.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

// A list with a 6 x 3 picture embedded, at `name` under `dir`.
std::string writeListWithPicture(const kite::testing_support::TempDir& dir, const std::string& name) {
  // The same fields as gravityList, plus a 6 x 3 picture with one pixel set.
  sheet_fixtures::Canvas canvas(6, 3);
  canvas.set(1, 1);
  ValueMap list;
  list["maxParticles"] = 100;
  list["particleLifespan"] = 2.0f;
  list["emitterType"] = 0;
  list["textureFileName"] = "spark.png";  // no such file: the picture is in the list
  list["textureImageData"] = embedded(canvas.png());
  return sheet_fixtures::writePlist(dir, name, list);
}

// Inside a load, a list that many systems name, under any spelling, is read
// once and its picture decoded once into one texture: the load draws the
// list's bytes and the picture's pixels once, and each system's particles.
TEST_F(ParticleSystemConfigTest, AListNamedManyTimesInALoadIsReadAndDecodedOnce) {
  kite::testing_support::TempDir dir;
  const std::string path = writeListWithPicture(dir, "fx/fx.plist");
  // The link gives a further spelling of the same directory, so the four spellings name one file.
  ASSERT_EQ(symlink((dir / "fx").c_str(), (dir / "link").c_str()), 0);
  const std::string spellings[] = {path, dir / "fx/./fx.plist", dir / "link/fx.plist", dir / "fx/../fx/fx.plist"};
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  const size_t texturesBefore = cache->getTextureKeys().size();
  kite::Texture2D* shared = nullptr;
  {
    LoadAllowance::Scope load("layout.ksb");
    for (int i = 0; i < 12; ++i) {
      // Twelve systems cycle the four spellings three times each.
      ParticleSystemQuad* system = ParticleSystemQuad::create(spellings[i % 4]);
      ASSERT_NE(system, nullptr) << i;
      if (shared == nullptr) shared = system->getTexture();
      EXPECT_EQ(system->getTexture(), shared) << i;
      EXPECT_EQ(system->getTotalParticles(), 100) << i;
    }
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getPixelsWide(), 6);
    // The picture's 18 pixels and the list's bytes are drawn once for all twelve systems, while
    // particles are drawn per system: 12 x 100 = 1200.
    EXPECT_EQ(LoadAllowance::drawn(Kind::PIXELS), 6u * 3u);
    const int64_t listBytes = kite::FileUtils::getInstance()->getFileSize(path);
    EXPECT_EQ(LoadAllowance::drawn(Kind::BYTES), static_cast<uint64_t>(listBytes));
    EXPECT_EQ(LoadAllowance::drawn(Kind::PARTICLES), 12u * 100u);
  }
  // Only one texture key is added for all twelve systems.
  EXPECT_EQ(cache->getTextureKeys().size(), texturesBefore + 1);
}

// The picture draws its pixels from the load before it is decoded: a
// picture that brings the load to its budget loads; one pixel more refuses
// the load with a line naming the list and the budget, and keeps no
// texture.
TEST_F(ParticleSystemConfigTest, AnEmbeddedPictureDrawsItsPixelsUpToTheBudget) {
  kite::testing_support::TempDir dir;
  const std::string path = writeListWithPicture(dir, "fx.plist");
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  // With 18 pixels left the picture fits exactly; with 17 it is one pixel over.
  for (const uint64_t left : {uint64_t{6 * 3}, uint64_t{6 * 3 - 1}}) {
    SCOPED_TRACE(left);
    const size_t texturesBefore = cache->getTextureKeys().size();
    std::string log;
    {
      LoadAllowance::Scope load("layout.ksb");
      // Draws all but `left` pixels of the budget first, so the picture's draw decides the
      // outcome.
      ASSERT_TRUE(LoadAllowance::draw(Kind::PIXELS, LoadAllowance::budget(Kind::PIXELS) - left));
      testing::internal::CaptureStdout();
      ParticleSystemQuad* system = ParticleSystemQuad::create(path);
      log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(system != nullptr, left == 6 * 3);
      EXPECT_EQ(LoadAllowance::refused(), left < 6 * 3);
    }
    const bool refused = left < 6 * 3;
    // The refusal line names the layout, the list and the 33554432-pixel budget.
    EXPECT_EQ(log.find("layout.ksb refused: " + path + " passes the load's budget of 33554432 texture pixels") !=
                  std::string::npos,
              refused)
        << log;
    // A refused picture is never decoded, so no decoding error is logged.
    EXPECT_EQ(log.find("not an image"), std::string::npos) << log;
    // A refused load leaves no texture behind in the cache.
    EXPECT_EQ(cache->getTextureKeys().size(), texturesBefore + (refused ? 0 : 1));
    // Texture keys from this list contain its file name, so they are removed before the next run
    // counts keys again.
    for (const std::string& key : cache->getTextureKeys()) {
      if (key.find("fx.plist") != std::string::npos) cache->removeTextureForKey(key);
    }
  }
}

}  // namespace particle_config_test
