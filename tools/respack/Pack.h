#pragma once
// The game's resource pack: every file the game loads by name, generated.
#include <string>

namespace respack {

class Manifest;
class StagingFolder;

// One part of the pack, written into the staging folder; failures are
// recorded there.
using PackSection = void (*)(StagingFolder& folder, Manifest& manifest);

// Writes the whole pack as the folder `target` (the game's "res" folder),
// replacing what was there only when every file was written. False with a
// message otherwise.
bool writePack(const std::string& target, std::string& error);

}  // namespace respack
