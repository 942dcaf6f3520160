/*
 * Each struct pairs its table's Region with a fields template. That template calls the visitor
 * once per member, offset first, in file order. Self may be the struct or a const struct, so the
 * one list serves both Decoder and Encoder. The visitor picks its overload by member type: int32,
 * uint32, float, char text or uint8 reserved array. A member with no v call is never read from or
 * written to the bytes.
 */
#pragma once
// The records of the data file's tables as plain structs. Their memory layout
// is the compiler's: the file is read and written field by field through
// `fields`, which names every field with its offset (DataRecordCodec.h), and
// reserved bytes are kept so that a record saves back exactly as it was read.
#include <cstdint>

#include "data/DataFileLayout.h"

// The table's single 24-byte record: six 4-byte fields at offsets 0 to 20.
struct PlayerModel {
  static constexpr data_file_layout::Region kRegion = data_file_layout::kPlayerRegion;
  int32_t Reserved0;
  int32_t Diamond;
  // Unsigned, so the codec's uint32_t overloads read and write it.
  uint32_t ActionPointTime;
  int32_t Gold;
  int32_t Reserved16;
  int32_t SpriteIndex;

  // Visit is called as v(offset, member). Passing the member itself lets the codec tell the types
  // apart and, for arrays, take their length N.
  template <typename Self, typename Visit>
  static void fields(Self& m, Visit&& v) {
    using namespace data_file_layout::player;
    v(kReserved0, m.Reserved0);
    v(kDiamond, m.Diamond);
    v(kActionPointTime, m.ActionPointTime);
    v(kGold, m.Gold);
    v(kReserved16, m.Reserved16);
    v(kSpriteIndex, m.SpriteIndex);
  }
};

// One 92-byte record. The 32-byte name at offset 4 pushes HeroLevel to 36.
struct HeroModel {
  static constexpr data_file_layout::Region kRegion = data_file_layout::kHeroRegion;
  int32_t Reserved0;
  // All 32 bytes are copied, whether or not they hold a NUL; read the name through recordText.
  char HeroName[data_file_layout::hero::kHeroNameSize];
  int32_t HeroLevel;
  int32_t Reserved40;
  int32_t Hp;
  int32_t MaxHp;
  // From here on, ten floats fill offsets 52 to 92, the end of the record.
  float Sp;
  float Strength;
  float Speed;
  float Intelligence;
  float Jump;
  float JumpDist;
  float JumpHeight;
  float MoveSpeed;
  float DownSpeed;
  float UpSpeed;

  template <typename Self, typename Visit>
  static void fields(Self& m, Visit&& v) {
    using namespace data_file_layout::hero;
    v(kReserved0, m.Reserved0);
    v(kHeroName, m.HeroName);
    v(kHeroLevel, m.HeroLevel);
    v(kReserved40, m.Reserved40);
    v(kHp, m.Hp);
    v(kMaxHp, m.MaxHp);
    v(kSp, m.Sp);
    v(kStrength, m.Strength);
    v(kSpeed, m.Speed);
    v(kIntelligence, m.Intelligence);
    v(kJump, m.Jump);
    v(kJumpDist, m.JumpDist);
    v(kJumpHeight, m.JumpHeight);
    v(kMoveSpeed, m.MoveSpeed);
    v(kDownSpeed, m.DownSpeed);
    v(kUpSpeed, m.UpSpeed);
  }
};

// Four records of 1024 bytes. The three reserved arrays (420, 8 and 32 bytes) are copied whole, so
// a save writes them back unchanged.
struct SpriteModel {
  static constexpr data_file_layout::Region kRegion = data_file_layout::kSpriteRegion;
  int32_t SpriteIndex;
  uint8_t Reserved4[data_file_layout::sprite::kReserved4Size];
  int32_t Hp;
  uint8_t Reserved428[data_file_layout::sprite::kReserved428Size];
  int32_t SpriteLevel;
  uint8_t Reserved440[data_file_layout::sprite::kReserved440Size];
  float Energy;
  float MaxEnergy;
  float Speed;
  int32_t Locked;
  // 512 bytes from 488, so Power starts at 1000.
  char Desc[data_file_layout::sprite::kDescSize];
  float Power;
  float Spiritual;
  float Jump;
  int32_t Heart;
  int32_t Luck;
  float SpBonus;

  template <typename Self, typename Visit>
  static void fields(Self& m, Visit&& v) {
    using namespace data_file_layout::sprite;
    v(kSpriteIndex, m.SpriteIndex);
    v(kReserved4, m.Reserved4);
    v(kHp, m.Hp);
    v(kReserved428, m.Reserved428);
    v(kSpriteLevel, m.SpriteLevel);
    v(kReserved440, m.Reserved440);
    v(kEnergy, m.Energy);
    v(kMaxEnergy, m.MaxEnergy);
    v(kSpeed, m.Speed);
    v(kLocked, m.Locked);
    v(kDesc, m.Desc);
    v(kPower, m.Power);
    v(kSpiritual, m.Spiritual);
    v(kJump, m.Jump);
    v(kHeart, m.Heart);
    v(kLuck, m.Luck);
    v(kSpBonus, m.SpBonus);
  }
};

// 96 records of 700 bytes with five 128-byte text fields. Record 2 starts at 4212 + 2 * 700 = 5612
// in the file, and its Grade ends at byte 700 of the record.
struct LevelModel {
  static constexpr data_file_layout::Region kRegion = data_file_layout::kLevelRegion;
  int32_t LevelIndex;
  int32_t ParentIndex;
  int32_t LevelState;
  char LevelName[data_file_layout::level::kTextSize];
  char MapFile[data_file_layout::level::kTextSize];
  int32_t AreaIndex;
  char LevelFile[data_file_layout::level::kTextSize];
  int32_t Reserved400;
  int32_t ActionPointCost;
  int32_t StarCount;
  int32_t TimeLimit;
  char StageImage[data_file_layout::level::kTextSize];
  char TitleImage[data_file_layout::level::kTextSize];
  int32_t Difficulty;
  int32_t BaseScore;
  int32_t Reserved680;
  int32_t GoldScore;
  int32_t StarScore;
  int32_t NoHurtScore;
  int32_t Grade;

  template <typename Self, typename Visit>
  static void fields(Self& m, Visit&& v) {
    using namespace data_file_layout::level;
    v(kLevelIndex, m.LevelIndex);
    v(kParentIndex, m.ParentIndex);
    v(kLevelState, m.LevelState);
    v(kLevelName, m.LevelName);
    v(kMapFile, m.MapFile);
    v(kAreaIndex, m.AreaIndex);
    v(kLevelFile, m.LevelFile);
    v(kReserved400, m.Reserved400);
    v(kActionPointCost, m.ActionPointCost);
    v(kStarCount, m.StarCount);
    v(kTimeLimit, m.TimeLimit);
    v(kStageImage, m.StageImage);
    v(kTitleImage, m.TitleImage);
    v(kDifficulty, m.Difficulty);
    v(kBaseScore, m.BaseScore);
    v(kReserved680, m.Reserved680);
    v(kGoldScore, m.GoldScore);
    v(kStarScore, m.StarScore);
    v(kNoHurtScore, m.NoHurtScore);
    v(kGrade, m.Grade);
  }
};

// 29 records of 908 bytes: an index, three 128-byte texts, a 512-byte Desc, then two floats at 900
// and 904.
struct EntityModel {
  static constexpr data_file_layout::Region kRegion = data_file_layout::kEntityRegion;
  int32_t EntityIndex;
  char EntityClassName[data_file_layout::entity::kTextSize];
  char EntityName[data_file_layout::entity::kTextSize];
  char IconPath[data_file_layout::entity::kTextSize];
  char Desc[data_file_layout::entity::kDescSize];
  float EntitySizeWidth;
  float EntitySizeHeigth;

  template <typename Self, typename Visit>
  static void fields(Self& m, Visit&& v) {
    using namespace data_file_layout::entity;
    v(kEntityIndex, m.EntityIndex);
    v(kEntityClassName, m.EntityClassName);
    v(kEntityName, m.EntityName);
    v(kIconPath, m.IconPath);
    v(kDesc, m.Desc);
    v(kEntitySizeWidth, m.EntitySizeWidth);
    v(kEntitySizeHeigth, m.EntitySizeHeigth);
  }
};

// 20 records of 816 bytes. The first 36 bytes are reserved and carried through, which puts
// SpriteIndex at 36.
struct SkillModel {
  static constexpr data_file_layout::Region kRegion = data_file_layout::kSkillRegion;
  uint8_t Reserved0[data_file_layout::skill::kReserved0Size];
  int32_t SpriteIndex;
  int32_t SkillLevel;
  int32_t UpgradeCost;
  char IconPath[data_file_layout::skill::kTextSize];
  char AltIconPath[data_file_layout::skill::kTextSize];
  // 512 bytes from 304, which ends the record exactly at 816.
  char Desc[data_file_layout::skill::kDescSize];

  template <typename Self, typename Visit>
  static void fields(Self& m, Visit&& v) {
    using namespace data_file_layout::skill;
    v(kReserved0, m.Reserved0);
    v(kSpriteIndex, m.SpriteIndex);
    v(kSkillLevel, m.SkillLevel);
    v(kUpgradeCost, m.UpgradeCost);
    v(kIconPath, m.IconPath);
    v(kAltIconPath, m.AltIconPath);
    v(kDesc, m.Desc);
  }
};

// 29 records of 276 bytes: five 4-byte ints fill the first 20 bytes, then 256 bytes of text.
struct DialogModel {
  static constexpr data_file_layout::Region kRegion = data_file_layout::kDialogRegion;
  int32_t DialogIndex;
  int32_t LevelIndex;
  int32_t Speaker;
  int32_t Reserved12;
  int32_t IsShown;
  // All 256 bytes are copied as stored; recordText stops at the first NUL or at the field's end.
  char Content[data_file_layout::dialog::kContentSize];

  template <typename Self, typename Visit>
  static void fields(Self& m, Visit&& v) {
    using namespace data_file_layout::dialog;
    v(kDialogIndex, m.DialogIndex);
    v(kLevelIndex, m.LevelIndex);
    v(kSpeaker, m.Speaker);
    v(kReserved12, m.Reserved12);
    v(kIsShown, m.IsShown);
    v(kContent, m.Content);
  }
};
