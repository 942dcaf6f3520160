#pragma once
// The bitmap font of the game's number texts: a text control file and its
// page picture, with the digits, ":", "/", "X", "-" and the space.
#include <string>

namespace respack {

class Manifest;
class StagingFolder;

// The characters the font defines, in the order the control file lists them.
constexpr const char* kFontCharacters = "0123456789:/X- ";

// The control file's text naming its page file, the glyphs where
// `writeBitmapFont` draws them on the page.
std::string bitmapFontText(const std::string& pageFile);

void writeBitmapFont(StagingFolder& folder, Manifest& manifest);

}  // namespace respack
