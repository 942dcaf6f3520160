/*
 * Fixed tables for the data file, built afresh on every call. Most rows are literals, while the
 * skill and entity rows are generated in loops. mainLevels gives child levels the records after
 * the main levels, so records 0 to 4 are main levels and children follow from 5. childLevels
 * rebuilds the main levels and flattens their children, so it returns the same records in the same
 * order.
 */
#include "GameTables.h"

#include "PackPaths.h"
#include "data/EntityClassNames.h"

namespace respack {

// In field order: diamonds 20, action point time 0, gold 1500, sprite index 0.
PlayerValues playerValues() { return {20, 0, 1500, 0}; }

HeroValues heroValues() {
  return {"小勇", 1, 100, 100, 50.0f, 40.0f, 60.0f, 30.0f, 50.0f, 3.0f, 14.0f, 6.0f, 1.5f, 1.0f};
}

// Rows are in fairy order, and the data file uses each row's position as the fairy's sprite index.
std::vector<FairyValues> fairyValues() {
  // Fairies 1 and 2 start locked: the shop sells them.
  return {
      {10, 100.0f, 100.0f, 6.0f, 0, "风之精灵：让主角跑得更快。", 30.0f, 40.0f, 20.0f, 6, 4, 5.0f},
      {20, 100.0f, 100.0f, 5.0f, 1, "力之精灵：一击打倒附近的敌人。", 60.0f, 20.0f, 10.0f, 8, 2, 3.0f},
      {15, 100.0f, 100.0f, 4.0f, 1, "魔法精灵：发射卡片攻击敌人。", 20.0f, 70.0f, 15.0f, 4, 6, 8.0f},
      {12, 100.0f, 100.0f, 5.0f, 0, "时间精灵：让时间倒流。", 25.0f, 50.0f, 30.0f, 5, 8, 6.0f},
  };
}

std::vector<SkillValues> skillValues() {
  static const char* const kSkillNames[4] = {"疾风", "重击", "卡片", "回溯"};
  std::vector<SkillValues> skills;
  // Fairy-major order with five levels each gives 20 rows; the skill of fairy f at level l sits at
  // position f × 5 + l − 1.
  for (int fairy = 0; fairy < 4; ++fairy) {
    for (int level = 1; level <= 5; ++level) {
      // Cost grows with the square of the level plus 50 per fairy index, so fairy 2 at level 3
      // costs 100 × 9 + 100 = 1000.
      skills.push_back({fairy, level, 100 * level * level + 50 * fairy, skillIconPath(fairy, level, false),
                        skillIconPath(fairy, level, true),
                        formatName("%s 第%d级：效果随等级提升。", kSkillNames[fairy], level)});
    }
  }
  return skills;
}

std::vector<EntityValues> entityValues() {
  struct Row {
    const char* name;
    const char* desc;
    float halfWidth, halfHeight;
  };
  // Type order. The hero (50 × 90 body) and the track (432 × 55) read their
  // sizes from here; the others give half their picture's size.
  static const Row kRows[entity_class_names::kCount] = {
      {"主角", "由玩家操控的小勇。", 25.0f, 45.0f},
      {"出口", "到达这里即可过关。", 48.0f, 64.0f},
      {"地面线", "一条看不见的地面。", 16.0f, 2.0f},
      {"箱子", "可以推动的箱子。", 32.0f, 32.0f},
      {"传送带", "站在上面会被带着走。", 216.0f, 27.5f},
      {"石锤", "上下砸落的石柱。", 32.0f, 64.0f},
      {"梯子", "按上或下即可攀爬。", 24.0f, 64.0f},
      {"豌豆射手", "定时发射豌豆。", 32.0f, 48.0f},
      {"兔子", "会跳跃攻击的兔子。", 48.0f, 48.0f},
      {"风云", "吹出阵风的云朵。", 64.0f, 40.0f},
      {"砖块", "平铺的实心砖块。", 32.0f, 32.0f},
      {"尖刺", "碰到会受伤。", 32.0f, 24.0f},
      {"史莱姆", "来回巡逻，可以踩扁。", 40.0f, 32.0f},
      {"金币", "收集金币获得分数。", 16.0f, 16.0f},
      {"蜘蛛网", "进入后行动变慢。", 48.0f, 48.0f},
      {"火焰花", "定时喷出火焰。", 24.0f, 32.0f},
      {"雨云", "可以站在上面，雨滴让人变慢。", 80.0f, 40.0f},
      {"星星", "收集星星获得高分。", 20.0f, 20.0f},
      {"魔法书", "开合时会伤人。", 32.0f, 40.0f},
      {"加速箭头", "经过时改变速度。", 32.0f, 32.0f},
      {"移动平台", "来回移动的平台。", 96.0f, 16.0f},
      {"虚幻砖块", "有真有假的砖块。", 32.0f, 32.0f},
      {"彩色砖块", "颜色相同时才是实心。", 64.0f, 16.0f},
      {"颜色开关", "切换所有砖块的颜色。", 24.0f, 24.0f},
      {"大炮", "定时发射炮弹。", 48.0f, 32.0f},
      {"草丛", "装饰用的草。", 32.0f, 16.0f},
      {"钥匙", "用来打开门。", 16.0f, 16.0f},
      {"门", "需要钥匙才能打开。", 32.0f, 48.0f},
      {"冰面", "很滑的地面。", 64.0f, 16.0f},
  };
  std::vector<EntityValues> entities;
  // Row order must match the type order of the class name table, because the class name, the icon
  // path and the row are all picked by the same type index.
  for (int type = 0; type < entity_class_names::kCount; ++type) {
    const Row& row = kRows[type];
    entities.push_back({entity_class_names::kNames[type], row.name, row.desc, entityIconPath(type), row.halfWidth,
                        row.halfHeight});
  }
  return entities;
}

std::vector<MainLevel> mainLevels() {
  // Area 1: the first level, the spike gaps it unlocks, and the showcase of
  // every entity class. Area 2 starts locked.
  std::vector<MainLevel> levels = {
      {0, 1, 1, 5, 180, "森林入口", {}},
      {1, 1, -1, 5, 120, "尖刺陷阱", {}},
      {2, 1, 1, 1, 600, "物件展示", {}},
      {3, 2, -1, 8, 200, "冰雪小径", {}},
      {4, 2, -1, 8, 200, "云端城堡", {}},
  };
  // Main level 0 is kept short for the end-to-end run.
  const std::vector<std::vector<std::pair<float, LevelDesign>>> children = {
      {{1600.0f, LevelDesign::ForestStart}, {1600.0f, LevelDesign::ForestKeyAndDoor},
       {1600.0f, LevelDesign::ForestExit}},
      {{2560.0f, LevelDesign::SpikeGaps}},
      {{3840.0f, LevelDesign::Showcase}},
      {{2560.0f, LevelDesign::IcePath}},
      {{3200.0f, LevelDesign::CloudPath}},
  };
  // Child records continue after the last main level. Main level 0's children get 5, 6 and 7, and
  // levels 1 to 4 get 8, 9, 10 and 11. Each child has a height of 720 and takes its width from the
  // table. The children table needs one entry per main level.
  int record = static_cast<int>(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    for (const auto& child : children[i]) levels[i].children.push_back({record++, child.first, 720.0f, child.second});
  }
  return levels;
}

std::vector<ChildLevel> childLevels() {
  std::vector<ChildLevel> all;
  // Rebuilds the main levels, so the records match those from mainLevels: 5 to 11, in order.
  for (const MainLevel& level : mainLevels()) all.insert(all.end(), level.children.begin(), level.children.end());
  return all;
}

std::vector<DialogLine> dialogLines() {
  // Each line gives the level index, then the speaker, then the text.
  return {
      {0, 0, "这里就是森林的入口了。"},
      {0, 1, "小心史莱姆，跳起来踩它！"},
      {0, 0, "好，出发吧！"},
  };
}

}  // namespace respack
