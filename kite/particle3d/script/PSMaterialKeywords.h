/*
 * Lists the words of material scripts as an enumeration of slots and a parallel table of texts.
 * Translators compare a parsed word with the text at a slot.
 */
#pragma once
// The vocabulary of material scripts, addressed by slot like the particle
// script keywords and compared exactly.
#include <string_view>

namespace kite {

enum PSMaterialKeyword : int {
  PSMK_TECHNIQUE = 0,
  PSMK_PASS = 1,
  PSMK_LIGHTING = 2,
  PSMK_AMBIENT = 3,
  PSMK_DIFFUSE = 4,
  PSMK_SPECULAR = 5,
  PSMK_EMISSIVE = 6,
  PSMK_SCENE_BLEND = 7,
  PSMK_DEPTH_CHECK = 8,
  PSMK_DEPTH_WRITE = 9,
  PSMK_TEXTURE_UNIT = 10,
  PSMK_TEXTURE = 11,
  PSMK_TEX_ADDRESS_MODE = 12,
  PSMK_ON = 13,
  PSMK_OFF = 14,
  PSMK_ADD = 15,
  PSMK_ALPHA_BLEND = 16,
  PSMK_COLOUR_BLEND = 17,
  PSMK_MODULATE = 18,
  PSMK_REPLACE = 19,
  PSMK_SRC_COLOUR = 20,
  PSMK_ONE = 21,
  PSMK_ZERO = 22,
  PSMK_DEST_COLOUR = 23,
  PSMK_REPEAT = 24,
  PSMK_CLAMP = 25,
  PSMK_MIRROR = 26,
  // Also sizes the table. A new keyword needs a slot before this count, its text at the same
  // position in the table, and the count raised by one.
  PS_MATERIAL_KEYWORD_COUNT = 27,
};

inline constexpr std::string_view PS_MATERIAL_KEYWORDS[PS_MATERIAL_KEYWORD_COUNT] = {
    "technique",   "pass",         "lighting",    "ambient",     "diffuse",          "specular",
    "emissive",    "scene_blend",  "depth_check", "depth_write", "texture_unit",     "texture",
    "tex_address_mode", "on",      "off",         "add",         "alpha_blend",      "colour_blend",
    "modulate",    "replace",      "src_colour",  "one",         "zero",             "dest_colour",
    "repeat",      "clamp",        "mirror",
};

// Guards against the enumeration and the texts drifting apart.
static_assert(PS_MATERIAL_KEYWORDS[PSMK_TECHNIQUE] == "technique");
// Only the first, one middle and the last slot are checked, so two entries swapped between them
// would not be caught.
static_assert(PS_MATERIAL_KEYWORDS[PSMK_TEX_ADDRESS_MODE] == "tex_address_mode");
static_assert(PS_MATERIAL_KEYWORDS[PSMK_MIRROR] == "mirror");

}  // namespace kite
