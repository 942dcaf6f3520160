/*
 * Appends tab-separated lines to one text buffer, in call order.
 */
#include "Manifest.h"

#include <cstdio>

namespace respack {

void Manifest::addPicture(const std::string& path, int width, int height, unsigned rgb) {
  char details[64];
  // Only the low 24 bits are printed: 0x12abcdef gives #abcdef.
  snprintf(details, sizeof(details), "\t%d\t%d\t#%06x\n", width, height, rgb & 0xffffffu);
  _text += "picture\t" + path + details;
}

void Manifest::addFile(const char* kind, const std::string& path) { _text += std::string(kind) + "\t" + path + "\n"; }

}  // namespace respack
