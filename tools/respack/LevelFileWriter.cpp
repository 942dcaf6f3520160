#include "LevelFileWriter.h"

#include "EntityKeys.h"
#include "Manifest.h"
#include "PackPaths.h"
#include "StagingFolder.h"
#include "data/EntityClassNames.h"
#include "platform/FileUtils.h"

namespace respack {

namespace level_file_detail {

using kite::Value;
using kite::ValueMap;

// Collects a design's entities; the first refused key is kept.
class LevelBuilder {
 public:
  explicit LevelBuilder(kite::ValueVector& entities, std::string& error) : _entities(entities), _error(error) {}

  void add(const std::string& className, float x, float y, const ValueMap& overrides = {}) {
    ValueMap entity;
    std::string refused;
    if (!levelEntity(className, x, y, overrides, entity, refused)) {
      if (_error.empty()) _error = "level design: " + refused;
      return;
    }
    _entities.push_back(Value(entity));
  }
  // The ground line along the whole map.
  void ground(float width, float y) {
    add("EntityLand", 0.0f, y, {{"x1", Value(width)}, {"y1", Value(y)}});
  }
  // A hero starts a little above the ground and falls onto it.
  void hero(float x, float y) { add("HeroBase", x, y); }

 private:
  kite::ValueVector& _entities;
  std::string& _error;
};

constexpr float kGround = 80.0f;
// The joypad and its arrows reach x 317 of the screen: a hero placed right of
// this starts in full view.
constexpr float kHeroStartX = 400.0f;
constexpr float kHeroStartY = 200.0f;

// What the hero's standing jump reaches: the body (50 px wide) rises 100 px
// and is back at its starting height 51 frames later; steered from the
// frame it leaves the ground it carries 154 px, and every frame later that
// the joypad is touched takes 3.2 px off. A player with one pointer lets go
// of the joypad (the hero stops), taps jump and moves back to the joypad:
// about 0.4 s, which leaves some 84 px. Gaps are therefore 64 px wide, too
// wide to walk over and narrow enough to jump with a margin, and steps are
// at most 48 px high.
constexpr float kStepHeight = 48.0f;

// Land, coins, stars, and one slime walking to and fro between two blocks,
// so it never comes near the start while the opening dialogue is read.
void forestStart(LevelBuilder& level, float width) {
  level.hero(kHeroStartX, kHeroStartY);
  level.ground(width, kGround);
  for (int i = 0; i < 5; ++i) level.add("EntityGoldCoin", 500.0f + 60.0f * static_cast<float>(i), 130.0f);
  level.add("EntityStar", 800.0f, 200.0f);
  level.add("EntityStar", 1250.0f, 220.0f);
  // Low enough to hop over, high enough to turn the slime.
  const ValueMap tile = {{"TileWidth", Value(64.0f)}, {"TileHeight", Value(32.0f)}};
  level.add("EntityBlock", 960.0f, 96.0f, tile);
  level.add("EntityBlock", 1344.0f, 96.0f, tile);
  level.add("EntityDynamicSlime", 1152.0f, 112.0f);
  level.add("TextureObjGrass", 300.0f, 96.0f, {{"TextureID", Value(2)}});
}

// Blocks with a key on top, and the door it opens.
void forestKeyAndDoor(LevelBuilder& level, float width) {
  level.hero(kHeroStartX, kHeroStartY);
  level.ground(width, kGround);
  // Two steps, each low enough for a standing jump.
  level.add("EntityBlock", 600.0f, kGround + kStepHeight / 2,
            {{"TileWidth", Value(192.0f)}, {"TileHeight", Value(kStepHeight)}});
  level.add("EntityBlock", 760.0f, kGround + kStepHeight * 1.5f,
            {{"TileWidth", Value(128.0f)}, {"TileHeight", Value(kStepHeight)}});
  level.add("EntityKey", 760.0f, kGround + kStepHeight * 2 + 32.0f);
  level.add("EntityDoor", 1300.0f, 128.0f);
  for (int i = 0; i < 3; ++i) level.add("EntityGoldCoin", 1000.0f + 60.0f * static_cast<float>(i), 130.0f);
}

void forestExit(LevelBuilder& level, float width) {
  level.hero(kHeroStartX, kHeroStartY);
  level.ground(width, kGround);
  for (int i = 0; i < 3; ++i) level.add("EntityGoldCoin", 500.0f + 60.0f * static_cast<float>(i), 130.0f);
  level.add("EntityStar", 900.0f, 200.0f);
  level.add("EntityExit", 1400.0f, 144.0f);
}

constexpr float kSpikeWidth = 64.0f;

// A stretch of solid ground and the height of its top; between one stretch
// and the next lies a gap lined with spikes.
struct GroundStretch {
  float left;
  float right;
  float top;
};
constexpr GroundStretch kSpikeGround[] = {{0, 768, kGround},
                                          {832, 1152, kGround},
                                          {1216, 1728, kGround},
                                          {1792, 1920, kGround},
                                          {1920, 2176, kGround + kStepHeight},
                                          {2240, 2560, kGround}};

// Ground of blocks broken by gaps of spikes to jump, a slime penned in
// between two low blocks, a step up before the last gap, which drops back
// down, coins over the gaps and the exit at the far end.
void spikeGaps(LevelBuilder& level, float width) {
  level.hero(kHeroStartX, kHeroStartY);
  const size_t count = sizeof(kSpikeGround) / sizeof(kSpikeGround[0]);
  for (size_t i = 0; i < count; ++i) {
    const GroundStretch& stretch = kSpikeGround[i];
    // The last stretch runs to the end of the map.
    const float right = i + 1 == count ? width : stretch.right;
    level.add("EntityBlock", (stretch.left + right) / 2, stretch.top / 2,
              {{"TileWidth", Value(right - stretch.left)}, {"TileHeight", Value(stretch.top)}});
    const float gapStart = i > 0 ? kSpikeGround[i - 1].right : stretch.left;
    if (gapStart == stretch.left) continue;
    for (float x = gapStart + kSpikeWidth / 2; x < stretch.left; x += kSpikeWidth) level.add("EntityRig", x, 24.0f);
    level.add("EntityGoldCoin", (gapStart + stretch.left) / 2, 190.0f);
  }
  const ValueMap lowBlock = {{"TileWidth", Value(64.0f)}, {"TileHeight", Value(32.0f)}};
  level.add("EntityBlock", 1312.0f, kGround + 16.0f, lowBlock);
  level.add("EntityBlock", 1600.0f, kGround + 16.0f, lowBlock);
  level.add("EntityDynamicSlime", 1456.0f, 130.0f);
  level.add("EntityStar", 1000.0f, 220.0f);
  level.add("EntityStar", 2300.0f, 220.0f);
  for (int i = 0; i < 3; ++i) level.add("EntityGoldCoin", 1980.0f + 60.0f * static_cast<float>(i), 220.0f);
  level.add("EntityExit", width - 160.0f, kGround + 64.0f);
}

// One entity of every class, left to right in type order, but for the hero
// and the exit: he starts clear of the joypad between the ladder and the pea
// shooter, and walks back over the belt to the exit standing on the box. In
// its own place near the map's left edge, where the camera stops, the exit
// would lie under the joypad.
constexpr float kShowcaseHeroX = 880.0f;
float showcaseX(int type) { return 64.0f + 128.0f * static_cast<float>(type); }
constexpr int kShowcaseBoxType = 3;

void showcase(LevelBuilder& level, float width) {
  // Heights that stand each object on the ground line (or hang it up); the
  // box (64 high) stands on the belt beside it, the exit (128 high) on the box.
  const float kHeights[entity_class_names::kCount] = {200, 264, kGround, 168, 108, 400, 144, 128, 128, 450,
                                                      112, 104, 112,     200, 300, 112, 400, 220, 120, 112,
                                                      300, 112, 250,     104, 112, 96,  200, 128, 96};
  for (int type = 0; type < entity_class_names::kCount; ++type) {
    const std::string name = entity_class_names::kNames[type];
    const float x = showcaseX(type);
    if (name == "HeroBase") {
      level.hero(kShowcaseHeroX, kHeights[type]);
    } else if (name == "EntityExit") {
      level.add(name, showcaseX(kShowcaseBoxType), kHeights[type]);
    } else if (name == "EntityLand") {
      level.ground(width, kGround);
    } else if (name == "EntityPlatform") {
      level.add(name, x, kHeights[type], {{"moveSpeed", Value(2.0f)}});
    } else if (name == "EntityDynamicTrack") {
      // Runs towards the exit: against it the hero hardly moves.
      level.add(name, x, kHeights[type], {{"moveSpeed", Value(-5.0f)}});
    } else {
      level.add(name, x, kHeights[type]);
    }
  }
}

void icePath(LevelBuilder& level, float width) {
  level.hero(kHeroStartX, kHeroStartY);
  level.ground(width, kGround);
  level.add("EntityIceLand", 800.0f, 96.0f, {{"TileWidth", Value(512.0f)}, {"TileHeight", Value(32.0f)}});
  level.add("EntityLadder", 1500.0f, 144.0f);
  level.add("EntityBlock", 1600.0f, 240.0f, {{"TileWidth", Value(192.0f)}, {"TileHeight", Value(64.0f)}});
  level.add("EntityStar", 1600.0f, 310.0f);
  level.add("EntityExit", width - 160.0f, 144.0f);
}

void cloudPath(LevelBuilder& level, float width) {
  level.hero(kHeroStartX, kHeroStartY);
  level.ground(width, kGround);
  level.add("EntityRainyCloud", 900.0f, 300.0f);
  level.add("EntityPlatform", 1500.0f, 250.0f, {{"moveSpeed", Value(2.0f)}});
  level.add("EntityDynamicRabbit", 2200.0f, 128.0f);
  level.add("EntityExit", width - 160.0f, 144.0f);
}

}  // namespace level_file_detail

bool designEntities(LevelDesign design, float mapWidth, kite::ValueVector& entities, std::string& error) {
  using namespace level_file_detail;
  entities.clear();
  error.clear();
  LevelBuilder level(entities, error);
  switch (design) {
    case LevelDesign::ForestStart: forestStart(level, mapWidth); break;
    case LevelDesign::ForestKeyAndDoor: forestKeyAndDoor(level, mapWidth); break;
    case LevelDesign::ForestExit: forestExit(level, mapWidth); break;
    case LevelDesign::SpikeGaps: spikeGaps(level, mapWidth); break;
    case LevelDesign::Showcase: showcase(level, mapWidth); break;
    case LevelDesign::IcePath: icePath(level, mapWidth); break;
    case LevelDesign::CloudPath: cloudPath(level, mapWidth); break;
  }
  return error.empty();
}

void writeLevelFiles(StagingFolder& folder, Manifest& manifest) {
  for (const ChildLevel& child : childLevels()) {
    kite::ValueVector entities;
    std::string error;
    if (!designEntities(child.design, child.mapWidth, entities, error)) {
      folder.fail(error);
      return;
    }
    const std::string path = levelFilePath(child.record);
    const std::string full = folder.prepare(path);
    if (full.empty()) return;
    const kite::ValueMap root = {{"EntityList", kite::Value(entities)}};
    if (!kite::FileUtils::getInstance()->writeToFile(root, full)) {
      folder.fail("cannot write the level file " + full);
      return;
    }
    manifest.addFile("level", path);
  }
}

}  // namespace respack
