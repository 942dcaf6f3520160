/*
 * Checks the particle-script keyword table PS_SCRIPT_KEYWORDS by reading it only. It pins chosen
 * slots to their texts and requires every slot below PS_SCRIPT_KEYWORD_COUNT to be filled, with
 * 420 distinct texts among them. Slots from the count up to PS_SCRIPT_KEYWORD_SLOTS must be empty,
 * and lookups must be case-sensitive.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "particle3d/script/PSScriptKeywords.h"

namespace kite {
namespace ps_script_keywords_test {

// The pairs pin the first and last slot of each keyword group. Inserting or removing a keyword
// shifts every later slot and fails here.
TEST(PSScriptKeywordsTest, SlotsHoldTheVocabularyInOrder) {
  // The first and last keyword of each group, and a few slots translators
  // are known to rely on.
  const struct {
    int slot;
    const char* text;
  } slots[] = {
      {0, "group_mask"},        {46, "system"},         {59, "technique"},
      {84, "soft_particles_delta"}, {85, "emitter"},    {96, "emission_rate"},
      {112, "force_emission"},  {113, "affector"},      {120, "observer"},
      {124, "handler"},         {125, "behaviour"},     {127, "attachable_distance_threshold"},
      {128, "control_point"},   {141, "square"},        {142, "camera_dependency"},
      {200, "ribbontrail_colour_change"}, {201, "box_em_width"}, {229, "vertex_em_mesh_name"},
      {230, "align_aff_resize"}, {334, "vortex_aff_speed"}, {335, "count_threshold"},
      {342, "velocity_threshold"}, {343, "force_affector"}, {365, "st_velocity"},
      {366, "physx_shape"},     {379, "Box"},           {381, "Capsule"},
      {418, "dynamic"},         {419, "scene_mesh_name"}, {422, "scene_node_position"},
  };
  for (const auto& s : slots) EXPECT_EQ(PS_SCRIPT_KEYWORDS[s.slot], s.text) << "slot " << s.slot;
}

// Three pairs of slots share a text (40 and 245, 101 and 322, 102 and 323), so the 420 distinct
// texts are fewer than the filled slots.
TEST(PSScriptKeywordsTest, FourHundredTwentyKeywordsThreeOfThemTwice) {
  std::set<std::string_view> distinct;
  for (int slot = 0; slot < PS_SCRIPT_KEYWORD_COUNT; ++slot) {
    EXPECT_FALSE(PS_SCRIPT_KEYWORDS[slot].empty()) << "slot " << slot;
    distinct.insert(PS_SCRIPT_KEYWORDS[slot]);
  }
  EXPECT_EQ(distinct.size(), 420u);
  // The table is sized by PS_SCRIPT_KEYWORD_SLOTS, which exceeds the keyword count, and the
  // padding past the count must read as empty.
  for (int slot = PS_SCRIPT_KEYWORD_COUNT; slot < PS_SCRIPT_KEYWORD_SLOTS; ++slot)
    EXPECT_TRUE(PS_SCRIPT_KEYWORDS[slot].empty()) << "slot " << slot;

  const std::string point = "point";
  EXPECT_EQ(point, PS_SCRIPT_KEYWORDS[40]);
  EXPECT_EQ(point, PS_SCRIPT_KEYWORDS[245]);
  EXPECT_EQ(PS_SCRIPT_KEYWORDS[101], PS_SCRIPT_KEYWORDS[322]);
  EXPECT_EQ(PS_SCRIPT_KEYWORDS[102], PS_SCRIPT_KEYWORDS[323]);
  // A named constant must land on the slot holding its own text.
  EXPECT_EQ(PS_SCRIPT_KEYWORDS[PSK_START_TEXTURE_COORDS_RANGE], "start_texture_coords_range");
}

// Both the case of a keyword and the constant used to look it up matter. The shape constant's text
// is not lowercase "box", while PSK_BOX's is.
TEST(PSScriptKeywordsTest, ComparisonIsCaseSensitive) {
  EXPECT_NE(std::string("System"), PS_SCRIPT_KEYWORDS[PSK_SYSTEM]);
  EXPECT_NE(std::string("box"), PS_SCRIPT_KEYWORDS[PSK_SHAPE_BOX]);
  EXPECT_EQ(std::string("box"), PS_SCRIPT_KEYWORDS[PSK_BOX]);
}

}  // namespace ps_script_keywords_test
}  // namespace kite
