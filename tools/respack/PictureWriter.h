#pragma once
// Draws the pack's pictures and saves them as PNG through the engine's image
// writer, listing each in the manifest with its size and signature colour.
#include <cstdint>
#include <string>
#include <vector>

#include "PictureCatalogue.h"

namespace respack {

class Manifest;
class StagingFolder;

// Gives every picture without a fixed colour one derived from its path,
// unique among all pictures. False when two fixed colours are the same.
bool assignColours(std::vector<PictureSpec>& pictures, std::string& error);

// The darker colour of a picture's outline.
unsigned outlineColour(unsigned rgb);

// RGBA8888 rows, top row first: the shape filled with its colour inside an
// outline (unless it has none), transparent around it, with its label
// lettered over the fill.
// The centre pixel is always the fill.
std::vector<uint8_t> drawPicture(const PictureSpec& picture);

// Saves RGBA8888 pixels as a PNG with alpha.
bool savePng(StagingFolder& folder, const std::string& name, const std::vector<uint8_t>& rgba, int width, int height);

void writePictures(StagingFolder& folder, Manifest& manifest);

}  // namespace respack
