#pragma once
// The plain opaque colours picture tests paint with and look for.
#include "base/Types.h"

namespace picture_colours {

const kite::Color4B kBlack(0, 0, 0, 255);
const kite::Color4B kWhite(255, 255, 255, 255);
const kite::Color4B kGrey(128, 128, 128, 255);
const kite::Color4B kRed(255, 0, 0, 255);
const kite::Color4B kGreen(0, 255, 0, 255);
const kite::Color4B kBlue(0, 0, 255, 255);
const kite::Color4B kYellow(255, 255, 0, 255);
const kite::Color4B kCyan(0, 255, 255, 255);
const kite::Color4B kMagenta(255, 0, 255, 255);

}  // namespace picture_colours
