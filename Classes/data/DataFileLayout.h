#pragma once
// Byte layout of the game's data file: the resource template "data/data.db"
// and its writable copy "data.zqm". No header, no version, no checksum: fixed
// regions of fixed-size records packed back to back, little-endian (int32 two's
// complement, IEEE 754 single floats, text as NUL-terminated UTF-8 in fixed
// byte arrays). Shared by the table loaders and the resource generator, so it
// depends on nothing.
#include <cstddef>

namespace data_file_layout {

// A table: `count` records of `recordSize` bytes from `offset`.
struct Region {
  size_t offset;
  size_t recordSize;
  size_t count;
  constexpr size_t length() const { return recordSize * count; }
  constexpr size_t end() const { return offset + length(); }
};

constexpr Region kPlayerRegion{0, 24, 1};
constexpr Region kHeroRegion{24, 92, 1};
constexpr Region kSpriteRegion{116, 1024, 4};
constexpr Region kLevelRegion{4212, 700, 96};
constexpr Region kEntityRegion{71412, 908, 29};
// No table lives here; every save carries these bytes through unchanged.
constexpr Region kReservedRegion{97744, 13892, 1};
constexpr Region kSkillRegion{111636, 816, 20};
constexpr Region kDialogRegion{127956, 276, 29};
constexpr size_t kFileSize = 135960;

static_assert(kHeroRegion.offset == kPlayerRegion.end() && kSpriteRegion.offset == kHeroRegion.end() &&
                  kLevelRegion.offset == kSpriteRegion.end() && kEntityRegion.offset == kLevelRegion.end() &&
                  kReservedRegion.offset == kEntityRegion.end() && kSkillRegion.offset == kReservedRegion.end() &&
                  kDialogRegion.offset == kSkillRegion.end() && kFileSize == kDialogRegion.end(),
              "the regions tile the file");

// Field offsets inside one record; k...Size is the byte length of a text or
// reserved field. Fields not listed are 4 bytes.

namespace player {
constexpr size_t kReserved0 = 0;
constexpr size_t kDiamond = 4;
constexpr size_t kActionPointTime = 8;  // uint32 seconds since 1970
constexpr size_t kGold = 12;
constexpr size_t kReserved16 = 16;
constexpr size_t kSpriteIndex = 20;
}  // namespace player

namespace hero {
constexpr size_t kReserved0 = 0;
constexpr size_t kHeroName = 4, kHeroNameSize = 32;
constexpr size_t kHeroLevel = 36;
constexpr size_t kReserved40 = 40;
constexpr size_t kHp = 44;
constexpr size_t kMaxHp = 48;
constexpr size_t kSp = 52;  // floats from here to the end
constexpr size_t kStrength = 56;
constexpr size_t kSpeed = 60;
constexpr size_t kIntelligence = 64;
constexpr size_t kJump = 68;
constexpr size_t kJumpDist = 72;
constexpr size_t kJumpHeight = 76;
constexpr size_t kMoveSpeed = 80;
constexpr size_t kDownSpeed = 84;
constexpr size_t kUpSpeed = 88;
}  // namespace hero

namespace sprite {
constexpr size_t kSpriteIndex = 0;
constexpr size_t kReserved4 = 4, kReserved4Size = 420;
constexpr size_t kHp = 424;
constexpr size_t kReserved428 = 428, kReserved428Size = 8;
constexpr size_t kSpriteLevel = 436;
constexpr size_t kReserved440 = 440, kReserved440Size = 32;
constexpr size_t kEnergy = 472;     // float
constexpr size_t kMaxEnergy = 476;  // float
constexpr size_t kSpeed = 480;      // float
constexpr size_t kLocked = 484;
constexpr size_t kDesc = 488, kDescSize = 512;
constexpr size_t kPower = 1000;      // float
constexpr size_t kSpiritual = 1004;  // float
constexpr size_t kJump = 1008;       // float
constexpr size_t kHeart = 1012;
constexpr size_t kLuck = 1016;
constexpr size_t kSpBonus = 1020;  // float
}  // namespace sprite

namespace level {
constexpr size_t kTextSize = 128;
constexpr size_t kLevelIndex = 0;
constexpr size_t kParentIndex = 4;
constexpr size_t kLevelState = 8;
constexpr size_t kLevelName = 12;
constexpr size_t kMapFile = 140;
constexpr size_t kAreaIndex = 268;
constexpr size_t kLevelFile = 272;
constexpr size_t kReserved400 = 400;
constexpr size_t kActionPointCost = 404;
constexpr size_t kStarCount = 408;
constexpr size_t kTimeLimit = 412;
constexpr size_t kStageImage = 416;
constexpr size_t kTitleImage = 544;
constexpr size_t kDifficulty = 672;
constexpr size_t kBaseScore = 676;
constexpr size_t kReserved680 = 680;
constexpr size_t kGoldScore = 684;
constexpr size_t kStarScore = 688;
constexpr size_t kNoHurtScore = 692;
constexpr size_t kGrade = 696;
}  // namespace level

namespace entity {
constexpr size_t kTextSize = 128;
constexpr size_t kEntityIndex = 0;
constexpr size_t kEntityClassName = 4;
constexpr size_t kEntityName = 132;
constexpr size_t kIconPath = 260;
constexpr size_t kDesc = 388, kDescSize = 512;
constexpr size_t kEntitySizeWidth = 900;   // float
constexpr size_t kEntitySizeHeigth = 904;  // float
}  // namespace entity

namespace skill {
constexpr size_t kTextSize = 128;
constexpr size_t kReserved0 = 0, kReserved0Size = 36;
constexpr size_t kSpriteIndex = 36;
constexpr size_t kSkillLevel = 40;
constexpr size_t kUpgradeCost = 44;
constexpr size_t kIconPath = 48;
constexpr size_t kAltIconPath = 176;
constexpr size_t kDesc = 304, kDescSize = 512;
}  // namespace skill

namespace dialog {
constexpr size_t kDialogIndex = 0;
constexpr size_t kLevelIndex = 4;
constexpr size_t kSpeaker = 8;
constexpr size_t kReserved12 = 12;
constexpr size_t kIsShown = 16;
constexpr size_t kContent = 20, kContentSize = 256;
}  // namespace dialog

}  // namespace data_file_layout
