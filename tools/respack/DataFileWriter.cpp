/*
 * Builds the game's data file in memory as a zero-filled byte image of the layout's fixed size,
 * then fills each region record by record. One RecordWriter per record writes fields at offsets
 * relative to that record's start. All writers share one error string, which keeps only the first
 * text overflow. buildDataFile runs every region writer even after an overflow and reports failure
 * only at the end. The values come from the game tables, and any field a writer leaves alone stays
 * zero.
 */
#include "DataFileWriter.h"

#include <cstring>

#include "GameTables.h"
#include "PackPaths.h"
#include "data/DataFileLayout.h"

namespace respack {

namespace data_file_writer_detail {

namespace layout = data_file_layout;

// Little-endian fields into one record; the first text that does not fit is
// remembered.
class RecordWriter {
 public:
  // Holds the caller's buffer and error string by reference, so both must outlive the writer. `at`
  // is the record's byte offset, which is added to each field offset.
  RecordWriter(std::vector<uint8_t>& bytes, size_t at, std::string& error) : _bytes(bytes), _at(at), _error(error) {}

  void i32(size_t offset, int32_t value) { u32(offset, static_cast<uint32_t>(value)); }
  // Writes the least significant byte first: 0x01020304 becomes 04 03 02 01.
  void u32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) _bytes[_at + offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  // Copies the float's raw bit pattern with memcpy instead of converting its value.
  void f32(size_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u32(offset, bits);
  }
  // Length is counted in bytes, and one byte must stay free for the NUL, so a 32-byte field takes
  // at most 31. The terminator is not written because the buffer starts zeroed. A text that is too
  // long is skipped entirely, and only the first overflow's message is kept.
  void text(size_t offset, size_t size, const std::string& value) {
    if (value.size() + 1 > size) {
      if (_error.empty()) _error = "text too long for its field: " + value;
      return;
    }
    std::memcpy(&_bytes[_at + offset], value.data(), value.size());
  }

 private:
  std::vector<uint8_t>& _bytes;
  size_t _at;
  std::string& _error;
};

// Gives the byte offset of record `index`: with offset 100 and record size 40, record 2 starts at
// 180.
size_t recordAt(const layout::Region& region, size_t index) { return region.offset + index * region.recordSize; }

void writePlayer(std::vector<uint8_t>& bytes, std::string& error) {
  namespace f = layout::player;
  const PlayerValues p = playerValues();
  RecordWriter r(bytes, layout::kPlayerRegion.offset, error);
  r.i32(f::kDiamond, p.diamond);
  r.u32(f::kActionPointTime, p.actionPointTime);
  r.i32(f::kGold, p.gold);
  r.i32(f::kSpriteIndex, p.spriteIndex);
}

void writeHero(std::vector<uint8_t>& bytes, std::string& error) {
  namespace f = layout::hero;
  const HeroValues h = heroValues();
  RecordWriter r(bytes, layout::kHeroRegion.offset, error);
  r.text(f::kHeroName, f::kHeroNameSize, h.name);
  r.i32(f::kHeroLevel, h.level);
  r.i32(f::kHp, h.hp);
  r.i32(f::kMaxHp, h.maxHp);
  r.f32(f::kSp, h.sp);
  r.f32(f::kStrength, h.strength);
  r.f32(f::kSpeed, h.speed);
  r.f32(f::kIntelligence, h.intelligence);
  r.f32(f::kJump, h.jump);
  r.f32(f::kJumpDist, h.jumpDist);
  r.f32(f::kJumpHeight, h.jumpHeight);
  r.f32(f::kMoveSpeed, h.moveSpeed);
  r.f32(f::kDownSpeed, h.downSpeed);
  r.f32(f::kUpSpeed, h.upSpeed);
}

void writeFairies(std::vector<uint8_t>& bytes, std::string& error) {
  namespace f = layout::sprite;
  const std::vector<FairyValues> fairies = fairyValues();
  // Fairies beyond the region's record count are dropped without an error. Each record's sprite
  // index is its position in the list, and every fairy starts at level 1.
  for (size_t i = 0; i < fairies.size() && i < layout::kSpriteRegion.count; ++i) {
    const FairyValues& v = fairies[i];
    RecordWriter r(bytes, recordAt(layout::kSpriteRegion, i), error);
    r.i32(f::kSpriteIndex, static_cast<int32_t>(i));
    r.i32(f::kHp, v.hpBonus);
    r.i32(f::kSpriteLevel, 1);
    r.f32(f::kEnergy, v.energy);
    r.f32(f::kMaxEnergy, v.maxEnergy);
    r.f32(f::kSpeed, v.speed);
    r.i32(f::kLocked, v.locked);
    r.text(f::kDesc, f::kDescSize, v.desc);
    r.f32(f::kPower, v.power);
    r.f32(f::kSpiritual, v.spiritual);
    r.f32(f::kJump, v.jump);
    r.i32(f::kHeart, v.heart);
    r.i32(f::kLuck, v.luck);
    r.f32(f::kSpBonus, v.spBonus);
  }
}

void writeLevels(std::vector<uint8_t>& bytes, std::string& error) {
  namespace f = layout::level;
  // Unused records belong to no main level and no area.
  for (size_t i = 0; i < layout::kLevelRegion.count; ++i) {
    // This pass must run first: the later passes overwrite only the fields they set, so the level
    // index set here stays on every record.
    RecordWriter r(bytes, recordAt(layout::kLevelRegion, i), error);
    r.i32(f::kLevelIndex, static_cast<int32_t>(i));
    r.i32(f::kParentIndex, -2);
    r.i32(f::kLevelState, -1);
    r.i32(f::kAreaIndex, 0);
  }
  for (const MainLevel& main : mainLevels()) {
    // Main level records keep the level index from the first pass. A parent of -1 separates them
    // from children, whose parent is their main level's record.
    RecordWriter r(bytes, recordAt(layout::kLevelRegion, main.record), error);
    r.i32(f::kParentIndex, -1);
    r.i32(f::kLevelState, main.state);
    r.text(f::kLevelName, f::kTextSize, main.name);
    r.i32(f::kAreaIndex, main.area);
    r.i32(f::kActionPointCost, main.cost);
    r.i32(f::kTimeLimit, main.timeLimit);
    r.text(f::kStageImage, f::kTextSize, stageImagePath(main.record));
    r.text(f::kTitleImage, f::kTextSize, titleImagePath(main.record));
    int part = 1;
    for (const ChildLevel& child : main.children) {
      // Area 0: the stage map lists areas from 1, so children never show
      // up as pages of their own.
      RecordWriter c(bytes, recordAt(layout::kLevelRegion, child.record), error);
      c.i32(f::kParentIndex, main.record);
      c.i32(f::kLevelState, 1);
      // Children take their main level's name plus a count from 1, so the third child gets the
      // suffix "-3".
      c.text(f::kLevelName, f::kTextSize, formatName("%s-%d", main.name, part++));
      c.text(f::kMapFile, f::kTextSize, mapFilePath(child.record));
      c.i32(f::kAreaIndex, 0);
      c.text(f::kLevelFile, f::kTextSize, levelFilePath(child.record));
      // Children share their main level's time limit. Their action point cost stays 0 from the
      // zeroed buffer.
      c.i32(f::kTimeLimit, main.timeLimit);
    }
  }
}

void writeEntities(std::vector<uint8_t>& bytes, std::string& error) {
  namespace f = layout::entity;
  const std::vector<EntityValues> entities = entityValues();
  // Entities beyond the region's record count are dropped, and each record's index is its position
  // in the table.
  for (size_t i = 0; i < entities.size() && i < layout::kEntityRegion.count; ++i) {
    const EntityValues& v = entities[i];
    RecordWriter r(bytes, recordAt(layout::kEntityRegion, i), error);
    r.i32(f::kEntityIndex, static_cast<int32_t>(i));
    r.text(f::kEntityClassName, f::kTextSize, v.className);
    r.text(f::kEntityName, f::kTextSize, v.name);
    r.text(f::kIconPath, f::kTextSize, v.iconPath);
    r.text(f::kDesc, f::kDescSize, v.desc);
    r.f32(f::kEntitySizeWidth, v.halfWidth);
    r.f32(f::kEntitySizeHeigth, v.halfHeight);
  }
}

void writeSkills(std::vector<uint8_t>& bytes, std::string& error) {
  namespace f = layout::skill;
  const std::vector<SkillValues> skills = skillValues();
  for (size_t i = 0; i < skills.size() && i < layout::kSkillRegion.count; ++i) {
    const SkillValues& v = skills[i];
    RecordWriter r(bytes, recordAt(layout::kSkillRegion, i), error);
    // Skill records store the fairy index and level instead of a position index, so their order
    // follows skillValues.
    r.i32(f::kSpriteIndex, v.fairy);
    r.i32(f::kSkillLevel, v.level);
    r.i32(f::kUpgradeCost, v.upgradeCost);
    r.text(f::kIconPath, f::kTextSize, v.iconPath);
    r.text(f::kAltIconPath, f::kTextSize, v.altIconPath);
    r.text(f::kDesc, f::kDescSize, v.desc);
  }
}

void writeDialogs(std::vector<uint8_t>& bytes, std::string& error) {
  namespace f = layout::dialog;
  const std::vector<DialogLine> lines = dialogLines();
  // Every record in the region gets its index, including records that hold no line.
  for (size_t i = 0; i < layout::kDialogRegion.count; ++i) {
    RecordWriter r(bytes, recordAt(layout::kDialogRegion, i), error);
    r.i32(f::kDialogIndex, static_cast<int32_t>(i));
    if (i >= lines.size()) {
      // Records past the last line get level -1 and no other fields.
      r.i32(f::kLevelIndex, -1);
      continue;
    }
    r.i32(f::kLevelIndex, lines[i].level);
    r.i32(f::kSpeaker, lines[i].speaker);
    // Every line starts out as not yet shown.
    r.i32(f::kIsShown, 0);
    r.text(f::kContent, f::kContentSize, lines[i].content);
  }
}

}  // namespace data_file_writer_detail

bool buildDataFile(std::vector<uint8_t>& bytes, std::string& error) {
  using namespace data_file_writer_detail;
  // Resizes and zero-fills the whole file, so nothing from the old contents of `bytes` survives,
  // and every field left unset and every text terminator is 0.
  bytes.assign(layout::kFileSize, 0);
  error.clear();
  writePlayer(bytes, error);
  writeHero(bytes, error);
  writeFairies(bytes, error);
  writeLevels(bytes, error);
  writeEntities(bytes, error);
  writeSkills(bytes, error);
  // The writers run in this order even after an overflow, so `error` names the first overflowing
  // text in this order.
  writeDialogs(bytes, error);
  return error.empty();
}

}  // namespace respack
